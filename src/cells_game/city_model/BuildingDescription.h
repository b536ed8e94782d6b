#pragma once

#include "cells_game/city_model/BuildingBindCell.h"
#include "cells_game/city_model/BuildingLevelCost.h"
#include "cells_game/city_model/BuildingParticle.h"
#include "cells_game/city_model/BuildingStandPoint.h"
#include "kx/mathematics/Vector2.h"
#include "kx/xml_parser/XMLNode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

// One building kind of the city description; shared by the city and the views.
class BuildingDescription {
public:
    // Bounds on the declared numbers of levels and orientations.
    static constexpr int32_t kMaxLevels = 64;
    static constexpr int32_t kMaxOrientations = 64;

    BuildingDescription() = default;

    // Reads one kind from its description element. Declared numbers of levels or
    // orientations outside 1..64 raise kx::Exception naming the kind.
    void load(const std::shared_ptr<xml_parser::XMLNode>& element);

    // Sums over the levels 0..level; the level is clamped to the kind's levels.
    int32_t peoples_up_to(int32_t level) const;
    int32_t trees_up_to(int32_t level) const;

    // Costs of the levels 0..level added up, requirements merged (level clamped).
    BuildingLevelCost cost_up_to(int32_t level) const;

    // The level or orientation moved into the kind's tables (0 when it has none).
    int32_t clamp_level(int32_t level) const;
    int32_t clamp_orientation(int32_t orientation) const;

    int32_t orientations = 0;
    int32_t levels = 0;
    int32_t count = 0; // 0: unlimited
    bool is_single = false;
    std::shared_ptr<xml_parser::XMLNode> node;
    std::vector<std::vector<BuildingBindCell>> bind_cells;
    std::vector<mathematics::Vector2l> origins;
    std::vector<mathematics::Vector2l> dimensions;
    std::vector<int32_t> peoples;
    std::vector<int32_t> trees;
    std::vector<BuildingLevelCost> costs;
    int32_t native_cell = 1;
    bool has_orientations = false;
    std::string name;
    bool destroyable = true;
    bool buildable = true;
    bool visitable = false;
    std::vector<std::string> bonus_values;
    std::vector<int32_t> bonus_steps;
    std::vector<int32_t> bonus_counts;
    std::vector<std::vector<BuildingStandPoint>> stand_points;
    std::vector<std::vector<BuildingParticle>> particles;

private:
    int32_t sum_up_to(const std::vector<int32_t>& values, int32_t level) const;
};

} // namespace cells_game
} // namespace kx
