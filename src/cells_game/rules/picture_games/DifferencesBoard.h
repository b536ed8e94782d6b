#pragma once

#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/rules/picture_games/MinigameScore.h"
#include "kx/mathematics/Vector2.h"

#include <string>
#include <vector>

namespace kx {
namespace xml_parser {
class XMLNode;
}
namespace cells_game {

// A layer of the picture scene as the board needs it (scene order).
struct DifferencesLayer {
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
};

struct DifferencesItem {
    std::string name;  // "!" + the target layer's name
    mathematics::Vector2<float> target;  // the target layer's position plus the level offset
    mathematics::Vector2<float> position;
    mathematics::Vector2<float> drag_start;
    bool placed = false;
};

// The spot-the-difference rules: items dragged onto their targets (closer
// than 30 pixels places them), the hint's choice and the score.
class DifferencesBoard {
public:
    static constexpr float kPlaceDistanceSquared = 900.0f;

    struct Level {
        std::string resource;
        std::string direction = "-0";
        mathematics::Vector2<float> offset;
        float hint_time = 10.0f;
    };
    // Reads the level (child level mod children, unsigned) and its keys; an
    // error text when the file has no level.
    std::string read_level(const xml_parser::XMLNode& root, uint32_t level, Level* read);
    // Makes an item of every "!" layer whose target layer exists; an item
    // without target stays scenery. Returns the item names in scene order.
    std::vector<std::string> add_items(const std::vector<DifferencesLayer>& layers,
                                       const mathematics::Vector2<float>& offset);

    void start_drag(const std::string& item);
    void move(const std::string& item, const mathematics::Vector2<float>& position);
    // Places the item when it lies within 30 pixels of its target point (it
    // snaps there and pays the item points), else it returns to where the drag
    // began. True when placed; nothing happens once the game has finished.
    bool drop(const std::string& item);
    // The item the hint moves onto its target, drawn among the unplaced items
    // in scene order; empty when none is left or the game has finished.
    std::string choose_hint(RandomSource& random) const;

    const DifferencesItem* item(const std::string& name) const;
    int32_t remaining() const { return remaining_; }
    int32_t item_points() const { return item_points_; }
    MinigameScore& score() { return score_; }
    const MinigameScore& score() const { return score_; }

private:
    DifferencesItem* find(const std::string& name);

    std::vector<DifferencesItem> items_;
    int32_t remaining_ = 0;
    int32_t item_points_ = 2;
    MinigameScore score_{0, 5.0f, 0, 10, 10};
};

} // namespace cells_game
} // namespace kx
