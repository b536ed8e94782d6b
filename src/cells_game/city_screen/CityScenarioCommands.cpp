/*
 * Turns scenario elements into calls on a CityCommandHandler. run_city_command looks the element's
 * name up in one table and runs the matching entry, which reads the attributes, fills in defaults
 * and calls the handler. The functions keep no state of their own; whatever lasts is held by the
 * handler. The result tells the caller how the step ended: entries that queue something return
 * false, those that act at once return true, and a few checks pass on the handler's own answer.
 */
#include "cells_game/city_screen/CityScenarioCommands.h"

#include <cmath>

namespace kx {
namespace cells_game {

namespace {

using xml_parser::XMLNode;
using Handler = CityCommandHandler;

std::string text(const XMLNode& e, const char* name, const char* fallback = "") {
    return e.attribute_string(name, fallback);
}

// Keeps an absent attribute apart from a written 0, which a plain default could not do.
std::optional<float> optional_float(const XMLNode& e, const char* name) {
    if (!e.find_attribute(name)) {
        return std::nullopt;
    }
    return e.attribute_float(name, 0.0f);
}

bool scroll_city(const XMLNode& e, Handler& h) {
    // "show" names what the view frames, wherever the player has built; a
    // name it does not know leaves the fixed centre to the other attributes.
    const std::string show = text(e, "show");
    // A known view returns here, so cx and cy are not read even when they are present.
    if (show == "town" || show == "festival") {
        const float time = e.attribute_float("time", 1.0f);
        // An infinite or NaN time drops the framing, but the command still returns true.
        if (std::isfinite(time)) h.frame_city(show == "town" ? CityView::town : CityView::festival, time);
        return true;
    }
    const float cx = e.attribute_float("cx", 0.0f);
    const float cy = e.attribute_float("cy", 0.0f);
    const float time = e.attribute_float("time", 1.0f);
    // A scroll to nowhere would leave the ground off the view.
    if (std::isfinite(cx) && std::isfinite(cy) && std::isfinite(time)) {
        h.scroll_city(mathematics::Vector2f(cx, cy), time);
    }
    return true;
}

// A missing value counts as true, so a bare element sets the block and value false lifts it. Names
// other than these two do nothing.
bool block(const XMLNode& e, Handler& h) {
    const std::string name = text(e, "name");
    const bool value = e.attribute_bool("value", true);
    if (name == "play") {
        h.set_play_blocked(value);
    } else if (name == "context_menu") {
        h.set_context_menu_held_open(value);
    }
    return true;
}

// A child without a name still adds an empty string, so the list has one entry per child, in
// document order.
bool gift_bonuses(const XMLNode& e, Handler& h) {
    std::vector<std::string> names;
    for (const auto& child : e.children()) {
        names.push_back(child->attribute_string("name", ""));
    }
    h.gift_bonuses(names);
    return true;
}

// x and y are optional independently, so the handler can receive one without the other.
bool show_character(const XMLNode& e, Handler& h) {
    h.show_character(text(e, "name"), e.attribute_bool("value", true), optional_float(e, "x"),
                     optional_float(e, "y"));
    return true;
}

bool start_minigame(const XMLNode& e, Handler& h) {
    h.queue_minigame_offer(text(e, "name", "puzzle"), 0, 0, "face5");
    return false;
}

// Without an index the effect is queued for the handler's current chapter.
bool chapter_out(const XMLNode& e, Handler& h) {
    h.queue_chapter_out_effect(e.attribute_int("index", h.current_chapter()));
    return false;
}

bool check_for_architect(const XMLNode& e, Handler& h) {
    const std::string building = text(e, "building");
    const int32_t building_level = e.attribute_int("building_level", 0);
    // level falls back to building_level, and that to 0: building_level 2 alone tests level 2,
    // while adding level 3 tests level 3.
    const int32_t level = e.attribute_int("level", building_level);
    // When no prize is due, nothing is recorded or queued and the result is true.
    if (!h.architect_prize_due(building, level)) {
        return true;
    }
    // Records the same level that was just tested. The arguments are in the opposite order to
    // architect_prize_due.
    h.add_architect_prize(level, building);
    const std::vector<ArchitectPrize> prizes = CityScenarioChecks::architect_prizes(e);
    h.queue_architect_dialog(text(e, "resource"), prizes);
    return false;
}

bool set_exclusive_cell(const XMLNode& e, Handler& h) {
    const int32_t x = e.attribute_int("x", -1);
    const int32_t y = e.attribute_int("y", -1);
    // The pair -1, -1, which is also what two missing attributes give, bypasses the grid test
    // because it lifts the restriction to one cell. A single -1, such as x -1 with y 4, must pass
    // the grid test like any other cell; a rejected cell leaves the earlier setting in place.
    if ((x == -1 && y == -1) || h.cell_in_grid(x, y)) {
        h.set_exclusive_cell(x, y);
    }
    return true;
}

bool skip_if(const XMLNode& e, Handler& h) {
    const std::string building = text(e, "building");
    // The phase is skipped only when a building is named and the handler does not have it. A
    // missing or empty name returns true without asking.
    if (!building.empty() && !h.has_building(building)) {
        h.queue_skip_phase();
        return false;
    }
    return true;
}

// In the short entries the comma operator makes the call first and then yields the literal after
// it as the result, so that literal decides between true and false. The three check entries
// without a comma return what the handler answers. The delay entry passes a fixed 1.0 and reads no
// attribute. A new command needs a name not yet in the table, since the lookup stops at the first
// match.
const std::vector<CityCommand> kCommands = {
    {"disable_manual_scroll_city", [](const XMLNode&, Handler& h) { return h.set_manual_scroll_disabled(true), true; }},
    {"enable_manual_scroll_city", [](const XMLNode&, Handler& h) { return h.set_manual_scroll_disabled(false), true; }},
    {"scroll_city", scroll_city},
    {"set_city_play_face", [](const XMLNode& e, Handler& h) { return h.set_play_face(text(e, "name")), true; }},
    {"play_current_level", [](const XMLNode&, Handler& h) { return h.play_current_level(), true; }},
    {"disable_prototype_groups", [](const XMLNode&, Handler& h) { return h.disable_prototype_groups(), true; }},
    {"enable_prototype_groups", [](const XMLNode&, Handler& h) { return h.enable_prototype_groups({}), true; }},
    {"enable_prototype_group",
     [](const XMLNode& e, Handler& h) { return h.enable_prototype_groups(text(e, "name")), true; }},
    {"disable_groups", [](const XMLNode&, Handler& h) { return h.disable_groups(), true; }},
    {"enable_groups", [](const XMLNode&, Handler& h) { return h.enable_groups({}), true; }},
    {"enable_group", [](const XMLNode& e, Handler& h) { return h.enable_groups(text(e, "name")), true; }},
    {"block", block},
    {"show_hero", [](const XMLNode& e, Handler& h) { return h.show_hero(e.attribute_bool("value", true)), true; }},
    {"unlock_collection",
     [](const XMLNode& e, Handler& h) { return h.unlock_collection(text(e, "collection")), true; }},
    {"gift_collection", [](const XMLNode& e, Handler& h) { return h.gift_collection(text(e, "collection")), true; }},
    {"gift_bonuses", gift_bonuses},
    {"show_character", show_character},
    {"show_progress",
     [](const XMLNode& e, Handler& h) { return h.show_progress(e.attribute_bool("value", true)), true; }},
    {"check_for_available_buildings", [](const XMLNode&, Handler& h) { return h.check_available_buildings(); }},
    {"check_for_resources", [](const XMLNode&, Handler& h) { return h.check_resources(); }},
    {"check_for_minigame",
     [](const XMLNode& e, Handler& h) { return h.check_minigame(e.attribute_bool("need_sync", false)); }},
    {"start_minigame", start_minigame},
    {"show_chapter_out_effect", chapter_out},
    {"complete_game", [](const XMLNode&, Handler& h) { return h.queue_complete_game(), false; }},
    {"delay", [](const XMLNode&, Handler& h) { return h.queue_next_step(1.0f), false; }},
    {"check_for_architect", check_for_architect},
    {"set_exclusive_cell", set_exclusive_cell},
    {"set_alowed_building", [](const XMLNode& e, Handler& h) { return h.set_allowed_building(text(e, "name")), true; }},
    {"hide_build_menu", [](const XMLNode&, Handler& h) { return h.hide_build_menu(), true; }},
    {"skip_if", skip_if},
};

} // namespace

// The table is built during static initialization, so initializers in other source files must not
// rely on it being filled.
const std::vector<CityCommand>& city_commands() { return kCommands; }

// Compares whole names, case included, in table order. The pointer refers into the constant table,
// so the caller must not free it; an unknown name gives null.
const CityCommand* find_city_command(const std::string& name) {
    for (const CityCommand& command : kCommands) {
        if (name == command.name) {
            return &command;
        }
    }
    return nullptr;
}

// An element with no matching entry does nothing and returns true, just like a command that
// finished at once.
bool run_city_command(const xml_parser::XMLNode& element, CityCommandHandler& handler) {
    const CityCommand* command = find_city_command(element.name());
    return command ? command->run(element, handler) : true;
}

} // namespace cells_game
} // namespace kx
