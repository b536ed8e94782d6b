/*
 * Turns one building kind's description element into per-level and per-orientation tables, and
 * answers cumulative questions from them. load must run first: it sizes each table from the
 * declared numbers of levels and orientations, then overwrites the defaults with whatever the
 * element supplies. The sums clamp the requested level before indexing, add in 64 bits and
 * saturate the result to 32 bits.
 */
#include "cells_game/city_model/BuildingDescription.h"

#include "cells_game/city_model/city_errors.h"

#include <algorithm>

namespace kx {
namespace cells_game {

namespace {

// A missing attribute reads as 1, so a kind that declares nothing gets one level and one
// orientation. The number becomes a table size in load, so it is checked before any allocation: a
// levels value of 0 or 65 throws with the kind's name, while 64 passes.
int32_t declared_number(const xml_parser::XMLNode& element, const char* attribute, int32_t limit,
                        const std::string& kind) {
    const int32_t value = element.attribute_int(attribute, 1);
    if (value < 1 || value > limit) {
        throw city_description_error("building \"" + kind + "\" declares " + std::to_string(value) + " " +
                                     attribute + " (1 to " + std::to_string(limit) + " allowed)");
    }
    return value;
}

} // namespace

void BuildingDescription::load(const std::shared_ptr<xml_parser::XMLNode>& element) {
    node = element;
    name = element->name();
    orientations = declared_number(*element, "orientations", kMaxOrientations, name);
    levels = declared_number(*element, "levels", kMaxLevels, name);
    count = element->attribute_int("count", 0);
    is_single = element->attribute_bool("is_single", false);
    destroyable = element->attribute_bool("destroyable", true);
    buildable = element->attribute_bool("buildable", true);
    visitable = element->attribute_bool("visitable", false);
    native_cell = element->attribute_int("native_cell", 1);

    // Every table gets its full size with defaults here, so an absent level_N or orientation_N
    // element still leaves a valid entry. A kind without orientation elements therefore covers one
    // cell, 1 by 1 with origin (0, 0).
    const size_t o = static_cast<size_t>(orientations);
    bind_cells.assign(o, {});
    origins.assign(o, mathematics::Vector2l(0, 0));
    dimensions.assign(o, mathematics::Vector2l(1, 1));
    stand_points.assign(o, {});
    particles.assign(o, {});
    const size_t l = static_cast<size_t>(levels);
    peoples.assign(l, 0);
    trees.assign(l, 0);
    costs.assign(l, BuildingLevelCost());
    bonus_values.assign(l, std::string());
    bonus_steps.assign(l, 0);
    bonus_counts.assign(l, 0);

    for (size_t n = 0; n < l; ++n) {
        // A missing level element leaves the level's defaults.
        std::shared_ptr<xml_parser::XMLNode> level = element->child("level_" + std::to_string(n));
        if (!level) {
            continue;
        }
        BuildingLevelCost& cost = costs[n];
        cost.gold = level->attribute_int("gold", 0);
        cost.silver = level->attribute_int("silver", 0);
        cost.workers = level->attribute_int("workers", 0);
        cost.deptrees = level->attribute_int("deptrees", 0);
        peoples[n] = level->attribute_int("peoples", 0);
        trees[n] = level->attribute_int("trees", 0);
        // An empty bonus_value marks a level that produces nothing; City::advance_production skips
        // it whatever bonus_step and bonus_count hold.
        bonus_values[n] = level->attribute_string("bonus_value", "");
        bonus_steps[n] = level->attribute_int("bonus_step", 0);
        bonus_counts[n] = level->attribute_int("bonus_count", 0);
        // Each child of a level counts as a requirement whatever its element name, unlike the
        // orientation children below, which are told apart by name.
        for (const auto& child : level->children()) {
            BuildingDependency dependency;
            dependency.name = child->attribute_string("name", "");
            dependency.level = child->attribute_int("level", 0);
            dependency.count = child->attribute_int("count", 1);
            cost.add_dependency(dependency);
        }
    }

    for (size_t i = 0; i < o; ++i) {
        std::shared_ptr<xml_parser::XMLNode> orientation = element->child("orientation_" + std::to_string(i));
        if (!orientation) {
            continue;
        }
        // Set as soon as one orientation element exists, even if others are absent and keep their
        // defaults.
        has_orientations = true;
        dimensions[i] = mathematics::Vector2l(orientation->attribute_int("dimensions_x", 1),
                                              orientation->attribute_int("dimensions_y", 1));
        origins[i] = mathematics::Vector2l(orientation->attribute_int("origin_x", 0),
                                           orientation->attribute_int("origin_y", 0));
        for (const auto& child : orientation->children()) {
            // Children of any other name are ignored.
            const std::string& kind = child->name();
            if (kind == "bind") {
                BuildingBindCell bind;
                bind.x = child->attribute_int("x", 0);
                bind.y = child->attribute_int("y", 0);
                bind.cell = child->attribute_int("cell", 4);
                bind_cells[i].push_back(bind);
            } else if (kind == "point") {
                BuildingStandPoint point;
                point.name = child->attribute_string("name", "");
                point.x = child->attribute_int("x", 0);
                point.y = child->attribute_int("y", 0);
                point.ox = child->attribute_float("ox", 0.0f);
                point.oy = child->attribute_float("oy", 0.0f);
                point.weight = child->attribute_int("weight", 100);
                point.is_pair = child->attribute_bool("is_pair", false);
                point.orientation = child->attribute_int("orientation", -1);
                point.radius = child->attribute_float("radius", 0.0f);
                stand_points[i].push_back(point);
            } else if (kind == "particles") {
                BuildingParticle particle;
                particle.resource = child->attribute_string("resource", "");
                particle.x = child->attribute_float("x", 0.0f);
                particle.y = child->attribute_float("y", 0.0f);
                particles[i].push_back(particle);
            }
        }
    }
}

// With 3 levels, 5 becomes 2 and -1 becomes 0. The test for no levels covers a description that
// was never loaded, where levels - 1 would be -1.
int32_t BuildingDescription::clamp_level(int32_t level) const {
    return levels < 1 ? 0 : std::min(std::max(level, 0), levels - 1);
}

// An orientation out of range falls back to 0 and not to the nearest one: with 4 orientations, 4
// becomes 0, not 3.
int32_t BuildingDescription::clamp_orientation(int32_t orientation) const {
    return orientation >= 0 && orientation < orientations ? orientation : 0;
}

// For values 2, 3, 5, level 1 gives 5, and level 9 is clamped to 2 and gives 10. An empty table
// gives 0.
int32_t BuildingDescription::sum_up_to(const std::vector<int32_t>& values, int32_t level) const {
    if (values.empty()) {
        return 0;
    }
    const size_t last = static_cast<size_t>(clamp_level(level));
    int64_t sum = 0;
    for (size_t n = 0; n <= last && n < values.size(); ++n) {
        sum += values[n];
    }
    return saturate_int32(sum);
}

BuildingLevelCost BuildingDescription::cost_up_to(int32_t level) const {
    BuildingLevelCost total;
    if (costs.empty()) {
        return total;
    }
    const size_t last = static_cast<size_t>(clamp_level(level));
    for (size_t n = 0; n <= last && n < costs.size(); ++n) {
        const BuildingLevelCost& cost = costs[n];
        // The left operand is widened first, so the addition itself cannot overflow before it is
        // saturated.
        total.gold = saturate_int32(int64_t{total.gold} + cost.gold);
        total.silver = saturate_int32(int64_t{total.silver} + cost.silver);
        total.workers = saturate_int32(int64_t{total.workers} + cost.workers);
        total.deptrees = saturate_int32(int64_t{total.deptrees} + cost.deptrees);
        for (const auto& dependency : cost.dependencies) {
            // Requirements for the same name and level merge into one entry with summed counts;
            // the same name at another level stays a separate entry.
            total.add_dependency(dependency.second);
        }
    }
    return total;
}

int32_t BuildingDescription::peoples_up_to(int32_t level) const { return sum_up_to(peoples, level); }

int32_t BuildingDescription::trees_up_to(int32_t level) const { return sum_up_to(trees, level); }

} // namespace cells_game
} // namespace kx
