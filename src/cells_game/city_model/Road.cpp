/*
 * Keeps the neighbour lists of two points in step with the road that joins them: link() adds one
 * entry on each side and unlink() takes one away, so every change of an end runs between the two.
 */
#include "cells_game/city_model/Road.h"

#include <utility>

namespace kx {
namespace cells_game {

Road::Road(Point start, Point end, const mathematics::Vector2l& start_cell_, const mathematics::Vector2l& end_cell_,
           bool is_base_)
    : start_point(std::move(start)), end_point(std::move(end)), start_cell(start_cell_), end_cell(end_cell_),
      is_base(is_base_) {
    link();
}

Road::~Road() { unlink(); }

void Road::link() {
    if (start_point && end_point) {
        start_point->neighbours.push_back(end_point.get());
        end_point->neighbours.push_back(start_point.get());
    }
}

void Road::unlink() {
    if (start_point && end_point) {
        start_point->remove_neighbour(end_point.get());
        end_point->remove_neighbour(start_point.get());
    }
}

void Road::set_start(Point point, const mathematics::Vector2l& cell) {
    // This must come before the pointers change, since unlink() finds the entries to remove
    // through the old pair of points.
    unlink();
    start_cell = cell;
    start_point = std::move(point);
    link();
}

void Road::set_end(Point point, const mathematics::Vector2l& cell) {
    unlink();
    end_cell = cell;
    end_point = std::move(point);
    link();
}

void Road::detach() {
    set_start(nullptr, mathematics::Vector2l(0, 0));
    set_end(nullptr, mathematics::Vector2l(0, 0));
}

} // namespace cells_game
} // namespace kx
