/*
 * Builds cities for tests from short XML strings. A test fills a CityText, its parts are joined
 * into one document, parsed and handed to a City, and buildings are then put straight into the
 * city's list. Two scope objects replace process-wide state, the resource manager and the warning
 * sink, and put the former value back when they end, so scopes of one kind must end in the reverse
 * order of their start.
 */
#pragma once

#include "../../../kx/kx/resource_manager/support/MemoryStreamManager.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityMapResourceContext.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "cells_game/city_model/city_errors.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace cells_game {
namespace test {

// Parts of a small description document; each kind is "name:group".
struct CityText {
    // This part carries its own element, so a test can give it attributes and children; the others
    // hold what goes between their section's tags.
    std::string common = "<common peoples='10' trees='4'/>";
    std::string humans;
    std::string human_descs;
    std::string buildings;
    std::string building_descs;
    std::string special_humans;
    std::string special_human_descs;

    std::string document() const {
        return "<city>" + common + "<humans>" + humans + "</humans><special_humans>" + special_humans +
               "</special_humans><traders></traders><buildings>" + buildings + "</buildings><human_descs>" +
               human_descs + "</human_descs><special_human_descs>" + special_human_descs +
               "</special_human_descs><trader_descs></trader_descs><building_descs>" + building_descs +
               "</building_descs></city>";
    }
};

inline std::shared_ptr<xml_parser::XMLFile> xml_document(const std::string& text) {
    std::shared_ptr<xml_parser::XMLNode> root = xml_parser::read_xml(text);
    return std::make_shared<xml_parser::XMLFile>(root);
}

inline std::unique_ptr<City> make_city(const CityText& text) {
    return std::make_unique<City>(xml_document(text.document()));
}

// The kinds of the rule tests.
inline CityText rules_city() {
    CityText text;
    // The well stands at level 3 with orientation 9, though its description below has two levels
    // and one orientation, so this city also covers values out of range.
    text.common = "<common peoples='10' trees='4'>"
                  "<base_road start_x='0' start_y='5' end_x='4' end_y='5'/>"
                  "<trade_road start_x='0' start_y='0' end_x='0' end_y='9'/>"
                  "<building name='well' x='7' y='7' level='3' orientation='9' step_index='2'/>"
                  "</common>";
    text.buildings = "<b name='house' group='homes'/><b name='well' group='public'/><b name='mill' group='work'/>"
                     "<b name='tree_palm' group='trees'/><b name='statue' group='public'/><b name='farm'/>";
    // Each level states what it adds to those below it: a house at level 2 has 5 + 3 + 2 = 10
    // peoples and costs 2 + 3 = 5 gold.
    text.building_descs =
        "<house levels='3' orientations='2'>"
        "<level_0 peoples='5' deptrees='1'/>"
        "<level_1 peoples='3' gold='2'><r name='well' level='0' count='1'/></level_1>"
        "<level_2 peoples='2' gold='3'><r name='well' level='1' count='2'/><r name='well' level='0' count='1'/></level_2>"
        "<orientation_0 dimensions_x='2' dimensions_y='1'/><orientation_1 dimensions_x='1' dimensions_y='2'/>"
        "</house>"
        "<well levels='2'><level_0 silver='5'/><level_1 silver='7'/><orientation_0/></well>"
        "<mill levels='2'>"
        "<level_0 workers='4' bonus_value='silver' bonus_step='3' bonus_count='10'/>"
        "<level_1 workers='1' bonus_value='silver' bonus_step='1' bonus_count='2'/>"
        "<orientation_0 dimensions_x='2' dimensions_y='2' origin_x='1' origin_y='1'/>"
        "</mill>"
        "<tree_palm><level_0 trees='2'/><orientation_0/></tree_palm>"
        "<statue><level_0 deptrees='3'/><orientation_0/></statue>"
        "<farm levels='2'><level_0 bonus_value='gold' bonus_step='0' bonus_count='1'/><level_1/>"
        "<orientation_0/></farm>";
    text.humans = "<h name='walker'/><h name='seller'/>";
    text.human_descs = "<walker/><seller dependency='mill'/>";
    return text;
}

// Appends a building without checking rules, cost or free ground, and without marking the cells it
// stands on; a caller who needs them occupied passes the result to mark_footprint. City and caller
// share the state, so later changes to it are seen by both.
inline std::shared_ptr<BuildingState> place(City& city, const std::string& name, int32_t level, int32_t x = 0,
                                            int32_t y = 0, int32_t orientation = 0) {
    auto state = std::make_shared<BuildingState>(name);
    state->level = level;
    state->x = x;
    state->y = y;
    state->orientation = orientation;
    city.buildings().push_back(state);
    return state;
}

// The full text of a kx::Exception.
inline std::string exception_text(const std::function<void()>& action) {
    // Other exception types pass through; an action that throws nothing gives a fixed text, which
    // then shows up in a failed comparison.
    try {
        action();
    } catch (const Exception& e) {
        return e.message().to_string();
    }
    return "<no exception>";
}

// A process-wide resource manager over files in memory, with the city grid context, while it lives.
class CityResourceScope {
public:
    // The former manager is saved while the members are initialised, before the body installs the
    // new one. The grid context is registered before that, so code that fetches the manager finds
    // it ready.
    CityResourceScope() : previous_(resource_manager::resource_context_manager()) {
        register_city_map_context(*manager);
        resource_manager::set_resource_context_manager(manager);
    }
    ~CityResourceScope() { resource_manager::set_resource_context_manager(previous_); }

    std::shared_ptr<test_support::MemoryStreamManager> files = std::make_shared<test_support::MemoryStreamManager>();
    std::shared_ptr<resource_manager::ResourceContextManager> manager =
        std::make_shared<resource_manager::ResourceContextManager>(files);

private:
    std::shared_ptr<resource_manager::ResourceContextManager> previous_;
};

// Collects the city's warnings while it lives.
class WarningCapture {
public:
    // The sink captures this object's address, so the object must stay where it was built until
    // the destructor has put the old sink back.
    WarningCapture() {
        previous_ = set_city_warning_sink([this](const std::string& text) { warnings.push_back(text); });
    }
    ~WarningCapture() { set_city_warning_sink(previous_); }

    std::vector<std::string> warnings;

private:
    CityWarningSink previous_;
};

} // namespace test
} // namespace cells_game
} // namespace kx
