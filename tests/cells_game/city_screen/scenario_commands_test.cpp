/*
 * Runs single scenario elements through run_city_command and compares both its answer and the
 * exact calls it makes on the city. RecordingHandler stands in for the city: it turns calls into
 * text in one log and answers queries from its fields. The tables pair an element with the
 * expected answer and log, and expect_cases plays each row on a new handler. An answer of true
 * lets the scenario go on at once, false makes it wait. A last test checks the command table
 * itself.
 */
#include "cells_game/city_screen/CityScenarioCommands.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace kx {
namespace cells_game {
namespace {

// Writes every call as one line; answers from its fields.
class RecordingHandler : public CityCommandHandler {
public:
    // One log for all calls, so a row also fails on an extra call or a changed order. Bools print
    // as 1 or 0, and whole floats without a decimal point, which is why a time of 1.0 reads as 1.
    std::ostringstream calls;
    // Shared by the three check_ methods; the architect's check depends on prize_due instead.
    bool check_answer = true;
    bool prize_due = false;
    std::set<std::string> buildings{"house"};

    void set_manual_scroll_disabled(bool disabled) override { calls << "manual_scroll_disabled " << disabled << ";"; }
    void scroll_city(const mathematics::Vector2f& c, float time) override {
        calls << "scroll " << c.x << " " << c.y << " " << time << ";";
    }
    // Anything but town prints as festival, so a further CityView value would need its own word
    // here.
    void frame_city(CityView view, float time) override {
        calls << "frame " << (view == CityView::town ? "town" : "festival") << " " << time << ";";
    }
    void set_play_face(const std::string& face) override { calls << "face " << face << ";"; }
    void play_current_level() override { calls << "play;"; }
    void disable_prototype_groups() override { calls << "disable_items;"; }
    // No value prints as a star and an empty name as nothing, which keeps two cases apart: the
    // plural command enables everything and ignores its name, while the singular one without a
    // name passes on an empty string.
    void enable_prototype_groups(const std::optional<std::string>& only) override {
        calls << "enable_items " << only.value_or("*") << ";";
    }
    void disable_groups() override { calls << "disable_groups;"; }
    void enable_groups(const std::optional<std::string>& only) override {
        calls << "enable_groups " << only.value_or("*") << ";";
    }
    void set_play_blocked(bool blocked) override { calls << "play_blocked " << blocked << ";"; }
    void set_context_menu_held_open(bool held) override { calls << "menu_held " << held << ";"; }
    void show_hero(bool forward) override { calls << "hero " << forward << ";"; }
    void unlock_collection(const std::string& c) override { calls << "unlock " << c << ";"; }
    void gift_collection(const std::string& c) override { calls << "gift " << c << ";"; }
    // The brackets make an empty name visible and show that blanks and duplicates are passed on in
    // order, as in [magnet] [] [magnet].
    void gift_bonuses(const std::vector<std::string>& bonuses) override {
        calls << "bonuses";
        for (const auto& b : bonuses) calls << " [" << b << "]";
        calls << ";";
    }
    // A dash marks a coordinate the element did not give, so x='5' alone logs 5 and a dash, not 5
    // and 0.
    void show_character(const std::string& name, bool show, std::optional<float> x, std::optional<float> y) override {
        calls << "character " << name << " " << show << " " << (x ? std::to_string(int(*x)) : "-") << " "
              << (y ? std::to_string(int(*y)) : "-") << ";";
    }
    void show_progress(bool visible) override { calls << "progress " << visible << ";"; }
    // The comma operator writes the log entry first and then returns check_answer.
    bool check_available_buildings() override { return calls << "check_available;", check_answer; }
    bool check_resources() override { return calls << "check_resources;", check_answer; }
    bool check_minigame(bool need_sync) override { return calls << "check_minigame " << need_sync << ";", check_answer; }
    void queue_minigame_offer(const std::string& name, int32_t step, int32_t level, const std::string& face) override {
        calls << "offer " << name << " " << step << " " << level << " " << face << ";";
    }
    // Not logged. It shows up only as the default chapter: without an index the effect gets 2,
    // with index='1' it gets 1.
    int32_t current_chapter() const override { return 2; }
    void queue_chapter_out_effect(int32_t chapter) override { calls << "chapter_out " << chapter << ";"; }
    void queue_complete_game() override { calls << "complete;"; }
    void queue_next_step(float delay) override { calls << "next_step " << delay << ";"; }
    // The query is const but must appear in the same log, so that its place before the prize and
    // the dialog can be checked. The cast is well defined because expect_cases creates the handler
    // as a non-const object.
    bool architect_prize_due(const std::string& building, int32_t level) const override {
        const_cast<RecordingHandler*>(this)->calls << "due? " << building << " " << level << ";";
        return prize_due;
    }
    void add_architect_prize(int32_t level, const std::string& building) override {
        calls << "prize " << level << " " << building << ";";
    }
    void queue_architect_dialog(const std::string& resource, const std::vector<ArchitectPrize>& prizes) override {
        calls << "architect [" << resource << "]";
        for (const auto& p : prizes) calls << " " << p.count << "x" << p.bonus;
        calls << ";";
    }
    // Valid cells run from 0 to 59 on both axes, so 59 is accepted and 60 refused. The pair -1, -1
    // lies outside, yet a set_exclusive_cell without coordinates still passes it on.
    bool cell_in_grid(int32_t x, int32_t y) const override { return x >= 0 && y >= 0 && x < 60 && y < 60; }
    void set_exclusive_cell(int32_t x, int32_t y) override { calls << "exclusive " << x << " " << y << ";"; }
    void set_allowed_building(const std::string& name) override { calls << "allowed " << name << ";"; }
    void hide_build_menu() override { calls << "hide_build_menu;"; }
    // Decides skip_if: the house is standing, so the phase goes on; the palace is not, so the
    // phase is skipped and the command answers false.
    bool has_building(const std::string& name) const override { return buildings.count(name) != 0; }
    void queue_skip_phase() override { calls << "skip_phase;"; }
};

struct Case {
    const char* element;
    bool result;
    const char* calls;
};

// The defaults describe a city where the checks pass and no prize is due.
void expect_cases(const std::vector<Case>& cases, bool check_answer = true, bool prize_due = false) {
    for (const Case& c : cases) {
        // A new handler for each row keeps the log of one element out of the next.
        RecordingHandler handler;
        handler.check_answer = check_answer;
        handler.prize_due = prize_due;
        const auto element = xml_parser::read_xml(c.element);
        // A fatal failure leaves only this function: the remaining rows are not run, but the
        // calling test continues.
        ASSERT_TRUE(element) << c.element;
        EXPECT_EQ(run_city_command(*element, handler), c.result) << c.element;
        EXPECT_EQ(handler.calls.str(), c.calls) << c.element;
    }
}

TEST(CityScenarioCommandsTest, EveryCommandWithItsDefaultsAndArguments) {
    // Some rows pin down less obvious rules. A known show value wins over cx and cy, while an
    // unknown one falls back to them. Held menus take only the word true, so yes counts as false.
    // Names match exactly, including case and the spelling set_alowed_building; any other element
    // makes no call and lets the scenario go on.
    expect_cases({
        {"<disable_manual_scroll_city/>", true, "manual_scroll_disabled 1;"},
        {"<enable_manual_scroll_city/>", true, "manual_scroll_disabled 0;"},
        {"<scroll_city/>", true, "scroll 0 0 1;"},
        {"<scroll_city cx='120.5' cy='-30' time='2'/>", true, "scroll 120.5 -30 2;"},
        {"<scroll_city show='town'/>", true, "frame town 1;"},
        {"<scroll_city show='festival' cx='5' cy='5' time='2'/>", true, "frame festival 2;"},
        {"<scroll_city show='harbour' cx='5' cy='6'/>", true, "scroll 5 6 1;"},
        {"<set_city_play_face/>", true, "face ;"},
        {"<set_city_play_face name='face3'/>", true, "face face3;"},
        {"<play_current_level/>", true, "play;"},
        {"<disable_prototype_groups/>", true, "disable_items;"},
        {"<enable_prototype_groups name='house'/>", true, "enable_items *;"},
        {"<enable_prototype_group name='house'/>", true, "enable_items house;"},
        {"<enable_prototype_group/>", true, "enable_items ;"},
        {"<disable_groups/>", true, "disable_groups;"},
        {"<enable_groups/>", true, "enable_groups *;"},
        {"<enable_group name='group_1'/>", true, "enable_groups group_1;"},
        {"<block name='play'/>", true, "play_blocked 1;"},
        {"<block name='play' value='false'/>", true, "play_blocked 0;"},
        {"<block name='context_menu' value='true'/>", true, "menu_held 1;"},
        {"<block name='context_menu' value='yes'/>", true, "menu_held 0;"},
        {"<block name='build'/>", true, ""},
        {"<block/>", true, ""},
        {"<show_hero/>", true, "hero 1;"},
        {"<show_hero value='false'/>", true, "hero 0;"},
        {"<unlock_collection collection='hats'/>", true, "unlock hats;"},
        {"<gift_collection collection='capes'/>", true, "gift capes;"},
        {"<gift_bonuses><b name='magnet'/><b/><b name='magnet'/></gift_bonuses>", true,
         "bonuses [magnet] [] [magnet];"},
        {"<gift_bonuses/>", true, "bonuses;"},
        {"<show_character name='stylist'/>", true, "character stylist 1 - -;"},
        {"<show_character name='architect' value='false' x='10' y='20'/>", true, "character architect 0 10 20;"},
        {"<show_character name='stylist' x='5'/>", true, "character stylist 1 5 -;"},
        {"<show_progress value='false'/>", true, "progress 0;"},
        {"<start_minigame/>", false, "offer puzzle 0 0 face5;"},
        {"<start_minigame name='mahjong'/>", false, "offer mahjong 0 0 face5;"},
        {"<show_chapter_out_effect/>", false, "chapter_out 2;"},
        {"<show_chapter_out_effect index='1'/>", false, "chapter_out 1;"},
        {"<complete_game/>", false, "complete;"},
        {"<delay time='5'/>", false, "next_step 1;"},
        {"<set_exclusive_cell x='4' y='59'/>", true, "exclusive 4 59;"},
        {"<set_exclusive_cell/>", true, "exclusive -1 -1;"},
        {"<set_alowed_building name='house'/>", true, "allowed house;"},
        {"<hide_build_menu/>", true, "hide_build_menu;"},
        {"<skip_if/>", true, ""},
        {"<skip_if building='house'/>", true, ""},
        {"<skip_if building='palace'/>", false, "skip_phase;"},
        // Names that are no command go on at once.
        {"<shake/>", true, ""},
        {"<Delay/>", true, ""},
        {"<set_allowed_building name='house'/>", true, ""},
    });
}

TEST(CityScenarioCommandsTest, ChecksAnswerForTheScenario) {
    // The level asked about is level if given, else building_level, else 0: with
    // building_level='2' and level='3' the query is for 3. With no prize due the command makes no
    // further call and goes on.
    const std::vector<Case> go_on{
        {"<check_for_available_buildings/>", true, "check_available;"},
        {"<check_for_resources/>", true, "check_resources;"},
        {"<check_for_minigame/>", true, "check_minigame 0;"},
        {"<check_for_minigame need_sync='true'/>", true, "check_minigame 1;"},
        {"<check_for_architect building='house'/>", true, "due? house 0;"},
        {"<check_for_architect building='house' building_level='2'/>", true, "due? house 2;"},
        {"<check_for_architect building='house' building_level='2' level='3'/>", true, "due? house 3;"},
    };
    expect_cases(go_on);
    // A failed check makes the scenario wait. The value 1 for need_sync is not the word true, so
    // it is passed on as 0.
    expect_cases({
        {"<check_for_available_buildings/>", false, "check_available;"},
        {"<check_for_resources/>", false, "check_resources;"},
        {"<check_for_minigame need_sync='1'/>", false, "check_minigame 0;"},
    }, false);
    // The checks would pass here, so the answer of false comes from the prize being due. The prize
    // is entered before the dialog is queued, and the hammer without a count is listed with 0.
    expect_cases({
        {"<check_for_architect building='mill' building_level='1' resource='architect_mill'>"
         "<p name='magnet' count='2'/><p name='hammer'/></check_for_architect>",
         false, "due? mill 1;prize 1 mill;architect [architect_mill] 2xmagnet 0xhammer;"},
    }, true, true);
}

TEST(CityScenarioCommandsTest, UnsafeArgumentsAreIgnored) {
    // A refused element makes no call at all but still answers true, so the story does not stall
    // on it. One bad number is enough: a time of nan drops the scroll even when show names the
    // town. A cell with only one coordinate at -1 is refused too, since just the full pair -1, -1
    // has a meaning of its own.
    expect_cases({
        {"<scroll_city cx='nan' cy='3'/>", true, ""},
        {"<scroll_city cx='1' cy='inf'/>", true, ""},
        {"<scroll_city time='-inf'/>", true, ""},
        {"<scroll_city show='town' time='nan'/>", true, ""},
        {"<set_exclusive_cell x='60' y='3'/>", true, ""},
        {"<set_exclusive_cell x='-1' y='3'/>", true, ""},
        {"<set_exclusive_cell x='3'/>", true, ""},
        {"<set_exclusive_cell x='-2147483648' y='-1'/>", true, ""},
    });
}

TEST(CityScenarioCommandsTest, TheTableHoldsTheThirtyCommandsOnce) {
    std::set<std::string> names;
    for (const CityCommand& command : city_commands()) {
        // The insert reports false for a name already seen, which exposes a duplicate in the
        // table.
        EXPECT_TRUE(names.insert(command.name).second) << command.name;
        // Compares addresses, so the lookup must return the table's own entry and not a copy.
        EXPECT_EQ(find_city_command(command.name), &command);
    }
    // Adding or removing a command means changing this count as well.
    EXPECT_EQ(names.size(), 30u);
    EXPECT_EQ(find_city_command("shake"), nullptr);
}

} // namespace
} // namespace cells_game
} // namespace kx
