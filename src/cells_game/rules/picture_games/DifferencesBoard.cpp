/*
 * Turns picture layers into draggable items, follows their drags and scores those dropped close to
 * their targets. read_level resets the whole board, so it has to run before add_items, which fills
 * items_ and raises remaining_ for each item. A drag then goes through start_drag, move and drop,
 * and drop either snaps the item to its target or puts it back at drag_start. remaining_ equals
 * the number of unplaced items, and choose_hint relies on that.
 */
#include "cells_game/rules/picture_games/DifferencesBoard.h"

#include "cells_game/rules/picture_games/random_pick.h"
#include "kx/xml_parser/XMLNode.h"

namespace kx {
namespace cells_game {

std::string DifferencesBoard::read_level(const xml_parser::XMLNode& root, uint32_t level, Level* read) {
    *this = DifferencesBoard();
    *read = Level();
    const auto& children = root.children();
    if (children.empty()) {
        return "no level element";
    }
    // Levels wrap around: with 3 children, level 4 reads child 1.
    const auto& node = children[level % children.size()];
    read->resource = node->attribute_string("resource", "");
    read->direction = node->attribute_string("direction", "-0");
    read->offset = {node->attribute_float("ox", 0.0f), node->attribute_float("oy", 0.0f)};
    read->hint_time = node->attribute_float("hint_time", 10.0f);
    item_points_ = node->attribute_int("item_scores", 2);
    score_ = MinigameScore(0, 5.0f, 0, node->attribute_int("gold", 10), node->attribute_int("silver", 10));
    return {};
}

std::vector<std::string> DifferencesBoard::add_items(const std::vector<DifferencesLayer>& layers,
                                                     const mathematics::Vector2<float>& offset) {
    std::vector<std::string> names;
    for (const auto& layer : layers) {
        if (layer.name.find('!') == std::string::npos) {
            continue;
        }
        // The first character is cut off, so "!cup" looks for a layer named "cup".
        const std::string target = layer.name.substr(1);
        const DifferencesLayer* found = nullptr;
        for (const auto& other : layers) {
            if (other.name == target) {
                found = &other;
                break;
            }
        }
        // A repeated name is skipped because items are looked up by name, and a second one could
        // never be reached or placed.
        if (!found || find(layer.name)) {
            continue;
        }
        DifferencesItem item;
        item.name = layer.name;
        // The offset shifts the target only; the item starts at its own layer's position.
        item.target = {found->x + offset.x, found->y + offset.y};
        item.position = item.drag_start = {layer.x, layer.y};
        items_.push_back(item);
        names.push_back(layer.name);
        ++remaining_;
    }
    return names;
}

DifferencesItem* DifferencesBoard::find(const std::string& name) {
    for (auto& item : items_) {
        if (item.name == name) {
            return &item;
        }
    }
    return nullptr;
}

const DifferencesItem* DifferencesBoard::item(const std::string& name) const {
    // The cast only shares the lookup: find changes nothing, and the result is const again.
    return const_cast<DifferencesBoard*>(this)->find(name);
}

void DifferencesBoard::start_drag(const std::string& name) {
    if (DifferencesItem* item = find(name)) {
        item->drag_start = item->position;
    }
}

void DifferencesBoard::move(const std::string& name, const mathematics::Vector2<float>& position) {
    DifferencesItem* item = find(name);
    // A placed item stays on its target even if further moves arrive for it.
    if (item && !item->placed) {
        item->position = position;
    }
}

bool DifferencesBoard::drop(const std::string& name) {
    DifferencesItem* item = find(name);
    if (!item || item->placed || score_.finished()) {
        return false;
    }
    const float dx = item->target.x - item->position.x;
    const float dy = item->target.y - item->position.y;
    // The limit itself is outside: 18 by 24 pixels gives 900 and sends the item back, 18 by 23
    // gives 853 and places it.
    if (dx * dx + dy * dy >= kPlaceDistanceSquared) {
        item->position = item->drag_start;
        return false;
    }
    item->position = item->target;
    item->placed = true;
    --remaining_;
    score_.add(item_points_);
    return true;
}

std::string DifferencesBoard::choose_hint(RandomSource& random) const {
    // With nothing remaining, pending would be empty and the index below would have no valid
    // entry.
    if (score_.finished() || remaining_ == 0) {
        return {};
    }
    std::vector<const DifferencesItem*> pending;
    for (const auto& item : items_) {
        if (!item.placed) {
            pending.push_back(&item);
        }
    }
    return pending[static_cast<size_t>(random_index(random, pending.size()))]->name;
}

} // namespace cells_game
} // namespace kx
