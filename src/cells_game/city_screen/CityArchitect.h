#pragma once

#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

class BuildingDescription;
class City;
struct BuildingLevelCost;
class RandomSource;

// What the architect asks of the screen it builds on.
class ArchitectSite {
public:
    virtual ~ArchitectSite() = default;
    // The screen's affordability rule with the hero's purse of now.
    virtual bool can_build(const std::string& kind, int32_t level) = 0;
    // Candidate cells, a cell near the statue, the placement and its payment;
    // false when nothing was placed.
    virtual bool build_near_statue(const std::string& kind, int32_t level) = 0;
};

// The architect's choices: which houses or trees to build for a missing
// amount, and where a building of the architect stands.
class CityArchitect {
public:
    using Cell = mathematics::Vector2l;

    // Houses for "architect_workers", trees for any other key.
    static bool builds_houses(const std::string& key) { return key == "architect_workers"; }

    // The highest house level affordable from 0 up without a gap; 0 when level 0 fails.
    static int32_t house_level(const BuildingDescription& house, ArchitectSite& site);

    struct TreeRecord {
        std::string kind;
        float ratio = 0.0f; // trees per silver; infinite for a free kind
        uint32_t silver = 0;
    };
    // Every tree kind of the City: higher ratio first, then cheaper; an
    // undefined ratio (no trees, no price) last.
    static std::vector<TreeRecord> ranked_trees(const City& city);

    // The runs: each returns what they provided. A run stops at the amount,
    // when nothing more can be afforded, or when a step places nothing or
    // adds nothing; without the kinds it builds nothing.
    static int32_t build_houses(const City& city, ArchitectSite& site, int32_t amount);
    static int32_t build_trees(const City& city, ArchitectSite& site, int32_t amount, RandomSource& random);
    // What the run for the key and amount would pay from the purse: its own
    // choices, each placement taken as made and paid. Trees of one price are
    // alike to it, so the pick among them does not change the sum. provided,
    // when given, receives the trees or people the run would give.
    static BuildingLevelCost quote(const City& city, const std::string& key, int32_t amount, int64_t gold,
                                   int64_t silver, int32_t* provided = nullptr);

    // How high a kind's picture rises above its footprint's top corner on
    // screen, in an orientation and at a level.
    using PictureRise = std::function<float(const BuildingDescription& kind, int32_t orientation, int32_t level)>;
    // The rise read from the kind's scene; 0 for a kind without one.
    static float scene_picture_rise(const BuildingDescription& kind, int32_t orientation, int32_t level);
    // Whether the picture of one building (a footprint rising by its rise)
    // would cover the base of another on screen, beyond shared edges.
    static bool picture_covers_base(const BuildingDescription& kind, int32_t orientation, const Cell& cell, float rise,
                                    const BuildingDescription& other, int32_t other_orientation, const Cell& other_cell);

    // Cells where the kind may stand now, x outer and y inner: near a building
    // (the trees of a run) or clear of buildings (houses, an announced kind).
    static std::vector<Cell> candidate_cells(const City& city, const BuildingDescription& kind, RandomSource& random,
                                             bool near_buildings, const PictureRise& rise = PictureRise());
    // 20 within 4 cells of the statue, then 10, 5, 2 and 1 from 15 cells on.
    static int32_t statue_weight(int32_t distance);
    // The running sums of the weights (every weight 1 without a statue).
    static std::vector<int64_t> statue_weight_sums(const std::vector<Cell>& cells, const City& city);
    // The chosen index among the cells; none for no cells.
    static std::optional<size_t> choose_near_statue(const std::vector<Cell>& cells, const City& city,
                                                    RandomSource& random);
};

} // namespace cells_game
} // namespace kx
