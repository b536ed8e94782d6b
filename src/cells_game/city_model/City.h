#pragma once

#include "cells_game/city_model/BuildingDescriptionEntry.h"
#include "cells_game/city_model/BuildingLevelCost.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/CityDescriptionEntry.h"
#include "cells_game/city_model/CityMap.h"
#include "cells_game/city_model/CityRoadRecord.h"
#include "kx/mathematics/Vector2.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {

class Building;
class Road;

// The player's city as data: the kinds of "city.xml", the placed buildings,
// the roads and trade roads on the grid, and the building rules. Looking up a
// kind that "city.xml" lacks raises kx::Exception; so does every rule over the
// placed buildings when one of them has such a kind.
class City {
public:
    using Cell = mathematics::Vector2l;
    using BuildingList = std::vector<std::shared_ptr<BuildingState>>;

    // Reads the common document "city.xml"; raises when it is missing or incomplete.
    City();
    // A city of the given description document.
    explicit City(std::shared_ptr<xml_parser::XMLFile> description);

    City(const City&) = delete;
    City& operator=(const City&) = delete;

    // Fills the kinds from the document. Raises kx::Exception naming the
    // document and the fault for a missing top-level element, a kind without
    // its description element or a declared number of levels or orientations
    // outside 1..64.
    void load_description(const std::shared_ptr<xml_parser::XMLFile>& description);
    // A fresh default grid.
    void load_grid();

    // Saved form. load keeps what is sound and drops the rest with a warning.
    void reset();
    void save(xml_parser::XMLNode& element) const;
    void save_short(xml_parser::XMLNode& element) const;
    void load(const xml_parser::XMLNode& element);

    const BuildingDescriptionEntry& building_description_by_name(const std::string& name) const;
    uint32_t building_count(const std::string& name) const;
    bool has_building(const std::string& name) const;
    bool has_building_at_level(const std::string& name, int32_t level) const;
    std::shared_ptr<BuildingState> find_building(const std::string& name) const;
    uint32_t inhabited_building_count() const;
    std::string group_of_building(const std::string& name) const;
    // "" for an index past the groups.
    std::string group_name_at(int32_t index) const;
    // The building a walker kind needs before it walks; "" for none or an index past the kinds.
    std::string human_dependency(int32_t index) const;
    int32_t free_peoples() const;
    int32_t free_trees() const;
    bool dependency_satisfied(const BuildingDependency& dependency) const;
    bool dependencies_met(const std::string& name, int32_t level) const;
    BuildingLevelCost cumulative_level_cost(const std::string& name, int32_t level) const;
    // The state is the view's own: it is told from the other entries by identity.
    bool can_remove_building(const std::shared_ptr<BuildingState>& state) const;
    bool can_remove_building(const Building& view) const;

    // Grid writes are clipped to the grid.
    void mark_footprint(const BuildingState& state);
    void remove_building(const std::shared_ptr<BuildingState>& state);
    void add_road(const Cell& start, const Cell& end, bool is_base);
    void add_trade_road(const Cell& start, const Cell& end);
    // Called while the road still links its points.
    void remove_road(const Road& road);
    void move_road_end(const Cell& start, const Cell& end, const Cell& new_end);
    // The end of the record at the index, for a rebuild that keeps its own index of the records.
    void move_road_end_at(size_t index, const Cell& new_end);
    // The records only; the grid keeps its road cells.
    void clear_road_records() { roads_.clear(); }
    void mark_road_cells(const Cell& start, const Cell& end);
    void clear_road_cells(const Road& road);
    void advance_production();

    const std::shared_ptr<xml_parser::XMLFile>& description() const { return description_; }
    const std::wstring& name() const { return name_; }
    void set_name(const std::wstring& name) { name_ = name; }
    const std::vector<BuildingDescriptionEntry>& building_kinds() const { return building_kinds_; }
    const std::vector<CityDescriptionEntry>& human_kinds() const { return human_kinds_; }
    const std::map<std::string, std::shared_ptr<xml_parser::XMLNode>>& special_human_kinds() const {
        return special_human_kinds_;
    }
    const std::vector<CityDescriptionEntry>& trader_kinds() const { return trader_kinds_; }
    // The city screen appends the buildings the player places.
    BuildingList& buildings() { return buildings_; }
    const BuildingList& buildings() const { return buildings_; }
    const std::vector<CityRoadRecord>& roads() const { return roads_; }
    // The most road records a load takes: one per grid cell.
    size_t road_record_cap() const;
    const std::vector<CityRoadRecord>& trade_roads() const { return trade_roads_; }
    // Where the chapter's festival comes into the town, besides its trade roads: the description's
    // "festival_road" records, cells no building takes, so that a page telling of it sees it beside the town.
    const std::vector<CityRoadRecord>& festival_roads() const { return festival_roads_; }
    const std::shared_ptr<CityMap>& grid() const { return grid_; }
    int32_t base_peoples() const { return base_peoples_; }
    int32_t base_trees() const { return base_trees_; }
    const std::set<std::string>& group_names() const { return group_names_; }

private:
    void clear_stored_state();
    // The roads, trade roads and buildings; full adds the base flags and the production counters.
    void write_lists(xml_parser::XMLNode& element, bool full) const;
    // Sets every grid cell of the footprint (clipped) to value with the building bit set or cleared.
    void write_footprint(const BuildingState& state, bool set);
    // Each grid cell the building covers, clipped to the grid.
    template <typename Fn>
    void for_each_footprint_cell(const BuildingState& state, Fn fn) const;
    bool road_fits_grid(const CityRoadRecord& road) const;
    // The building of an element, or empty (with a warning) when its kind is unknown.
    std::shared_ptr<BuildingState> read_building(const xml_parser::XMLNode& element, bool with_bonus_count) const;
    uint32_t count_at_least(const std::string& name, int32_t level) const;

    std::shared_ptr<xml_parser::XMLFile> description_;
    std::wstring name_ = L"Alexopol";
    std::vector<BuildingDescriptionEntry> building_kinds_;
    std::vector<CityDescriptionEntry> human_kinds_;
    std::map<std::string, std::shared_ptr<xml_parser::XMLNode>> special_human_kinds_;
    std::vector<CityDescriptionEntry> trader_kinds_;
    std::vector<CityRoadRecord> festival_roads_;
    BuildingList buildings_;
    std::vector<CityRoadRecord> roads_;
    std::vector<CityRoadRecord> trade_roads_;
    std::shared_ptr<CityMap> grid_;
    int32_t base_peoples_ = 0;
    int32_t base_trees_ = 0;
    std::set<std::string> group_names_;
};

} // namespace cells_game
} // namespace kx
