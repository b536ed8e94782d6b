// The whole campaign played over the built data without a window: every level
// won in order, every mini-game offer taken, the city's and the levels' stories
// run as the scenario engine runs them (the city's commands through the real
// command table, offers, checks and build rules), and what a player must meet
// on the way checked: offers, layouts, tutorials, chapter ends, the game's end.
// The purses and the progression change by the game's own operations.
#include "cells_game/city_model/City.h"
#include "cells_game/city_screen/CityBuildRules.h"
#include "cells_game/city_screen/CityMinigameOffers.h"
#include "cells_game/city_screen/CityScenarioChecks.h"
#include "cells_game/city_screen/CityScenarioCommands.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/player/progression.h"
#include "level_recipes.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/system_tools/text.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace kx {
namespace cells_game {
namespace {
namespace campaign_story {

using Node = std::shared_ptr<xml_parser::XMLNode>;

// The documents, scenes and texts as the game reads them from the built data.
class BuiltData {
public:
    // KX_BIN_DIR is a UTF-8 path fixed by the build, so it is widened before the folder name is
    // joined to it. The tests therefore read the data the build produced, not its sources.
    BuiltData() : archive_(system_tools::from_utf8(KX_BIN_DIR) + L"/data") {}

    // Gives null when the archive cannot open the path, so a caller must test the node before
    // using it. The whole stream is copied into a string first because the parser takes text.
    Node xml(const std::string& path) {
        const auto stream = archive_.open_input_stream(system_tools::from_utf8(path));
        if (!stream) return nullptr;
        const std::string text{std::istreambuf_iterator<char>(*stream), {}};
        return xml_parser::read_xml(text);
    }
    Node common(const std::string& name) { return xml("pc/common/xml/" + name); }

    // A scene that cannot be opened gives an empty set, the same as a scene without items. A test
    // that looks for a name then fails its check and does not crash.
    std::set<std::string> scene_items(const std::string& scene) {
        std::set<std::string> items;
        const auto stream = archive_.open_input_stream(system_tools::from_utf8("pc/en/scenes/" + scene));
        if (!stream) return items;
        base_game::UISceneDescription description;
        description.load(*stream);
        for (const auto& item : description.items()) items.insert(item.name);
        return items;
    }

    // Every dictionary beside the archives, UTF-16 as the game reads it.
    const base_game::Dictionary& texts() {
        // A non-empty dictionary doubles as the "already read" mark, so the folder is read once
        // and later calls return the same object.
        if (texts_.size() > 0) return texts_;
        const std::string folder = std::string(KX_BIN_DIR) + "/data/pc/en/resources";
        // All files of the folder go into one dictionary, and the order in which the directory
        // lists them is unspecified. A missing folder throws from the iterator.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            std::wstring wide;
            // Each pair of bytes is one little-endian unit: 0x41 0x00 becomes 0x0041, the letter
            // A. The casts through uint8_t keep bytes above 0x7F from being sign-extended into the
            // high half. The bound i + 1 < size drops an odd last byte instead of reading past the
            // end.
            for (size_t i = 0; i + 1 < bytes.size(); i += 2)
                wide.push_back(static_cast<wchar_t>(static_cast<uint8_t>(bytes[i]) |
                                                    static_cast<uint8_t>(bytes[i + 1]) << 8));
            // The byte order mark would otherwise become part of the first word the dictionary
            // parser sees.
            if (!wide.empty() && wide.front() == 0xFEFF) wide.erase(0, 1);
            std::wistringstream stream(wide);
            base_game::read_dictionary(stream, texts_);
        }
        return texts_;
    }

private:
    file_system_pc::PCZipFileSystem archive_;
    base_game::Dictionary texts_;
};

// Tells which screen a script runs on. Only Screen::city sends action names to the city command
// table; on a level those names are passed over.
enum class Screen { city, level };
// How a list of actions ended: next means it ran through, skip means a command asked to leave the
// phase, and stop means the game is over and no later phase may run.
enum class Outcome { next, skip, stop };

// These names serve twice: show_dialog looks for them inside page names, and the bonus test uses
// them to filter what was handed out. A new bonus must be added here or neither place will notice
// it.
const std::vector<std::string> kBonuses = {"change_two",        "paint",          "big_explosion",
                                           "missile_explosion", "destroy_stones", "destroy_locks"};

// A player who wins every level at once, takes every offer, accepts every
// announcement and prize, does what every tutorial asks, and builds what the
// story asks for as soon as the build rules let the purse pay, with the houses
// and trees it waits for; nothing else.
class CampaignRun : public CityCommandHandler {
public:
    // Only loads; nothing is played before play(). Hero is built on the same City object that the
    // checks and build rules read, so the city must exist first. Without the "scenarios" node,
    // scenarios_ is null and run_scenario returns at once for each name.
    explicit CampaignRun(BuiltData& data) : data_(data) {
        scenarios_ = data.common("scenario.xml");
        if (scenarios_) scenarios_ = scenarios_->child("scenarios");
        minigames_ = data.common("minigames.xml");
        available_ = data.common("available_buildings.xml");
        // Collects the names of the page layouts. If the document is absent the set stays empty,
        // and each dialog page shown is then reported as having no layout.
        if (const Node rtd = data.xml("pc/en/xml/scenario_rtd.xml"))
            for (const auto& entry : rtd->children()) layouts_.insert(entry->attribute_string("name", ""));
        city_ = std::make_shared<City>(std::make_shared<xml_parser::XMLFile>(data.common("city.xml")));
        hero_ = std::make_unique<Hero>(std::make_shared<xml_parser::XMLFile>(data.common("hero.xml")), city_);
        levels_.load(std::make_shared<xml_parser::XMLFile>(data.common("levels.xml")));
        // The first chapter's clothes count as unlocked from the start. The value is not a level
        // name, so order_of gives -1 for it, which sorts before the first level.
        collections["chapter_1"] = "a new game";
    }

    // A new game played to the end of the story, or of the catalogue.
    void play() {
        // Levels, hero and progress are separate objects, and each has to be put into its starting
        // state before the first scenario runs, since the scenarios already read the purses and
        // the progress.
        levels_.reset();
        hero_->reset();
        start_run(game_);
        // One turn is one level, in this order: city story, building, quest, level story, win,
        // city story again, advance. The bound of 1000 ends the run if the levels kept changing
        // without reaching the end of the game.
        for (int32_t guard = 0; guard < 1000 && !game_over_; ++guard) {
            // A copy, not a reference, so the record still describes the level just won after the
            // game has moved on.
            const LevelRecord level = levels_.current_level();
            // Each record made during this turn is stamped with this name, so it must be set
            // before the first scenario of the level runs.
            level_ = level.name;
            run_scenario("level_in_" + level.name, Screen::city);
            if (game_over_) break;
            // Comes after the "level_in" story, because that story may have just asked for a
            // building, and before the win, so the purse holds only what was earned up to now.
            build_what_was_asked();
            if (levels_.quests.count(levels_.current_index)) play_quest(levels_.current_quest());
            run_scenario("level_" + level.name, Screen::level);
            win(level);
            run_scenario("level_out_" + level.name, Screen::city);
            if (game_over_) break;
            // An unchanged index after the advance means there is nowhere left to go. The run
            // stops there and keeps the level's name, which the first test expects to be empty,
            // because the story should have ended the game earlier.
            const int32_t before = levels_.current_index;
            if (!advance_to_next_level(*hero_, levels_, game_))
                faults.push_back(level.name + ": won, the game does not move on");
            if (levels_.current_index == before) {
                ended_without_complete_game = level.name;
                break;
            }
        }
    }

    // ---- what the test reads afterwards
    std::map<std::string, std::vector<std::string>> offers;      // game -> levels offered at
    // The numbers are the mini-game's own layout indices, counted from 0, not campaign levels.
    // They are compared with the range that entries_of gives.
    std::map<std::string, std::set<int32_t>> played_levels;      // game -> levels started
    // Level -> its first tutorial page that teaches an element: a bonus's page
    // teaches the bonus only.
    std::map<std::string, std::string> element_tutorial;
    std::map<std::string, std::string> bonus_introduced;         // bonus -> level
    std::map<std::string, std::string> bonus_handed;             // bonus -> first level handing it out
    std::map<int32_t, std::string> chapter_outs;                 // chapter -> level it flew at
    std::map<std::string, std::string> collections;             // collection -> level unlocked after
    // Filled with emplace, so a second building of the same kind does not move the level recorded
    // for the first.
    std::map<std::string, std::string> buildings_ready;          // kind -> level it first stood at
    std::map<std::string, std::string> buildings_asked;          // kind -> level the story first asked for it at
    // Problems met while playing are gathered here, not asserted on the spot, because one run
    // serves several tests. The first test requires the list to be empty.
    std::vector<std::string> faults;
    std::string completed_after;
    std::string ended_without_complete_game;
    // Set only by the answer to the command that completes the game. run_list turns it into
    // Outcome::stop, and play() looks at it after each city story.
    bool game_over_ = false;

    // ---- CityCommandHandler
    void set_manual_scroll_disabled(bool) override {}
    // The empty overrides around here concern what only a window would show, so the run keeps no
    // state for them.
    void scroll_city(const mathematics::Vector2f&, float) override {}
    void frame_city(CityView, float) override {}
    void set_play_face(const std::string&) override {}
    // Must stay empty: play() walks through the levels itself, and starting one from a command
    // would win it twice.
    void play_current_level() override {}
    void disable_prototype_groups() override {}
    void enable_prototype_groups(const std::optional<std::string>&) override {}
    void disable_groups() override {}
    void enable_groups(const std::optional<std::string>&) override {}
    void set_play_blocked(bool) override {}
    void set_context_menu_held_open(bool) override {}
    void show_hero(bool) override {}
    // The first unlock wins. A later gift of the same collection leaves the recorded level alone,
    // so the shop test sees the earliest one.
    void unlock_collection(const std::string& collection) override { collections.emplace(collection, level_); }
    void gift_collection(const std::string& collection) override { collections.emplace(collection, level_); }
    void gift_bonuses(const std::vector<std::string>& bonuses) override {
        for (const std::string& b : bonuses) handed_out(b);
    }
    void show_character(const std::string&, bool, std::optional<float>, std::optional<float>) override {}
    void show_progress(bool) override {}
    // Like the other checks below, it returns true when there is nothing to ask. Otherwise it
    // leaves the player's answer in pending_ and returns false, and run_list carries the answer
    // out.
    bool check_available_buildings() override {
        const CityScenarioChecks checks(*city_, hero_->gold, hero_->silver);
        const std::string kind = CityScenarioChecks::choose_available_building(checks.available_buildings(available_), 0);
        if (kind.empty()) return true;
        // An announcement asks for its kind too; accepted, the architect builds it.
        pending_ = [this, kind] {
            buildings_asked.emplace(kind, level_);
            // build() asks the build rules again, so a kind the purse cannot pay for is still
            // counted as asked for, but does not stand afterwards.
            build(kind, 0);
        };
        return false;
    }
    bool check_resources() override {
        const CityScenarioChecks::Shortage shortage =
            CityScenarioChecks(*city_, hero_->gold, hero_->silver).missing_resources(available_);
        if (shortage.key.empty() || shortage.amount <= 0) return true;
        // The shortage is captured by value because this answer runs after the method has
        // returned. The free workers or trees are counted again on each turn, since each new
        // building changes them. The loop ends when the amount is covered, when nothing more can
        // be built, or after 20 buildings.
        pending_ = [this, shortage] {
            // The architect builds houses or trees until the amount is covered or the purse is empty.
            for (int32_t i = 0; i < 20 && (shortage.key == "architect_workers" ? city_->free_peoples() < shortage.amount
                                                                                 : city_->free_trees() < shortage.amount);
                 ++i)
                if (!(shortage.key == "architect_workers" ? build_if_possible("house") : build_a_tree())) break;
        };
        return false;
    }
    // Returns true in two cases: the offer still has to wait by the count of levels since the last
    // mini-game, or no game fits the city and the progress. Only a real offer holds the story up.
    bool check_minigame(bool need_sync) override {
        if (CityMinigameOffers::offer_waits(need_sync, game_.levels_since_minigame)) return true;
        const auto offer = CityMinigameOffers::choose(minigames_, *city_, game_.minigame_progress);
        if (!offer) return true;
        queue_minigame_offer(offer->name, offer->step, offer->level, offer->face);
        return false;
    }
    // The order changes here: the arguments come as name, step, level, face, while Offer is filled
    // as name, face, step, level. Mixing up step and level would compile, as both are int32_t.
    void queue_minigame_offer(const std::string& name, int32_t step, int32_t level, const std::string& face) override {
        pending_ = [this, name, step, level, face] { take_offer({name, face, step, level}); };
    }
    int32_t current_chapter() const override { return levels_.current_chapter(); }
    // emplace fails for a chapter already recorded, which is how a second festival for the same
    // chapter shows up as a fault.
    void queue_chapter_out_effect(int32_t chapter) override {
        pending_ = [this, chapter] {
            if (!chapter_outs.emplace(chapter, level_).second) faults.push_back("chapter " + std::to_string(chapter) + " ends twice");
        };
    }
    // The end is recorded when the answer runs, not when the command is issued. run_list checks
    // game_over_ straight after the answer, so no later action of the scenario is carried out.
    void queue_complete_game() override {
        pending_ = [this] {
            completed_after = level_;
            game_over_ = true;
        };
    }
    // An empty lambda, not a null function: run_list reads a null pending_ as a command that waits
    // with nothing to answer and records a fault.
    void queue_next_step(float) override { pending_ = [] {}; }
    bool architect_prize_due(const std::string& building, int32_t level) const override {
        return CityScenarioChecks::architect_prize_due(*city_, game_.architect_prizes, building, level);
    }
    void add_architect_prize(int32_t level, const std::string& building) override {
        record_architect_prize(game_, level, building);
    }
    // Accepting the dialog hands out its bonuses, so each counts as needed from this level on in
    // the bonus test.
    void queue_architect_dialog(const std::string&, const std::vector<ArchitectPrize>& prizes) override {
        pending_ = [this, prizes] {
            for (const ArchitectPrize& p : prizes) handed_out(p.bonus);
        };
    }
    // Accepts any cell, because the run gives its buildings a kind and a level but no position.
    bool cell_in_grid(int32_t, int32_t) const override { return true; }
    void set_exclusive_cell(int32_t, int32_t) override {}
    void set_allowed_building(const std::string&) override {}
    void hide_build_menu() override {}
    bool has_building(const std::string& name) const override { return city_->has_building(name); }
    // Only raises a flag. run_list clears it before each city command and reads it right after, so
    // it cannot leak into the next command.
    void queue_skip_phase() override { skip_ = true; }

    const City& city() const { return *city_; }
    const LevelsManager& levels() const { return levels_; }

private:
    // ---- the scenario engine's walk over phases and actions
    void run_scenario(const std::string& name, Screen screen) {
        // A level without a story under this name is normal and is not a fault.
        const Node scenario = scenarios_ ? scenarios_->child(name) : nullptr;
        if (!scenario) return;
        // The "default" list runs each time, before the phases. Only a stop matters here; a skip
        // raised in it does not skip any phase.
        if (run_list(scenario->child("default"), screen, name) == Outcome::stop) return;
        const Node phases = scenario->child("phases");
        if (!phases) return;
        const auto& list = phases->children();
        // A scenario run again resumes at the phase it last began, found by name. With no record,
        // or a name no longer in the list, it starts from the first phase.
        size_t i = 0;
        if (const auto kept = phase_.find(name); kept != phase_.end())
            for (size_t k = 0; k < list.size(); ++k)
                if (list[k]->name() == kept->second) i = k;
        while (i < list.size()) {
            // Noted before the phase runs, so the place is kept even when the game ends inside it.
            phase_[name] = list[i]->name();
            // A phase named "build_KIND" asks the player for a building of that kind.
            const std::string& phase = list[i]->name();
            // The 6 is the length of "build_": a phase called "build_house" asks for "house". The
            // request is queued before the phase's own actions run.
            if (screen == Screen::city && phase.rfind("build_", 0) == 0) ask_for(phase.substr(6));
            const Outcome outcome = run_list(list[i], screen, name);
            if (outcome == Outcome::stop) return;
            ++i;
            // A skip passes over the skipable phases that directly follow. With phases A, B and C
            // skipable, and D not, a skip raised in A goes on at D.
            if (outcome == Outcome::skip)
                while (i < list.size() && list[i]->attribute_bool("skipable", false)) ++i;
        }
    }

    Outcome run_list(const Node& list, Screen screen, const std::string& scenario) {
        if (!list) return Outcome::next;
        // Events are gathered until "wait_for_events" and then carried out in the order they were
        // added. Those still gathered when the list ends are dropped, as nobody waited for them.
        std::vector<std::string> awaited;
        for (const Node& action : list->children()) {
            const std::string& name = action->name();
            if (name == "show_dialog") {
                show_dialog(*action, screen, scenario);
            } else if (name == "add_event" || name == "add_male_event") {
                awaited.push_back(action->attribute_string("name", ""));
            } else if (name == "wait_for_events") {
                for (const std::string& event : awaited) player_does(event);
                awaited.clear();
            } else if (name == "reset_bonus_timer") {
                // Making a bonus usable counts as introducing it, on either screen. The branch
                // stands before the command table lookup, so this name does not reach the table.
                bonus_introduced.emplace(action->attribute_string("name", ""), level_);
            } else if (screen == Screen::city && find_city_command(name)) {
                // Clears what an earlier command may have left, so that an old answer cannot be
                // mistaken for this command's.
                pending_ = nullptr;
                skip_ = false;
                const bool go_on = run_city_command(*action, *this);
                // Tested before the answer: when a command asks for a skip, the rest of the list
                // and any answer it queued are left undone.
                if (skip_) return Outcome::skip;
                if (!go_on) {
                    if (!pending_) {
                        faults.push_back(scenario + ": \"" + name + "\" waits with nothing to answer");
                        continue;
                    }
                    // The answer is copied out and pending_ cleared before the call, so the
                    // function being run is not the one a handler method might overwrite.
                    const auto answer = pending_;
                    pending_ = nullptr;
                    answer();
                    if (game_over_) return Outcome::stop;
                }
            }
        }
        return Outcome::next;
    }

    void show_dialog(const xml_parser::XMLNode& dialog, Screen screen, const std::string& scenario) {
        // Only receives what find() writes; the checks below use its result, not the entry.
        base_game::DictionaryEntry entry;
        for (const auto& page : dialog.children()) {
            if (page->name() != "page") continue;
            const std::string resource = page->attribute_string("resource", "");
            if (!data_.texts().find(resource, entry))
                faults.push_back(scenario + ": the page \"" + resource + "\" has no text");
            // A page that falls back on the layout named "default" is treated like one with no
            // layout at all.
            if (!layouts_.count(resource) || resource == "default")
                faults.push_back(scenario + ": the page \"" + resource + "\" has no layout of its own");
            // A level's tutorial: on its board, or in the city just before it.
            if (dialog.attribute_bool("tutorial", false) &&
                (screen == Screen::level || scenario == "level_in_" + level_)) {
                // One page may name several bonuses, and each is then introduced at this level. A
                // page naming none becomes the level's element tutorial, and only the first such
                // page is kept.
                bool bonus_page = false;
                for (const std::string& bonus : kBonuses) {
                    if (resource.find(bonus) == std::string::npos) continue;
                    bonus_introduced.emplace(bonus, level_);
                    bonus_page = true;
                }
                if (!bonus_page) element_tutorial.emplace(level_, resource);
            }
        }
    }

    // What a tutorial asks for, done.
    void player_does(const std::string& event) {
        // "on_build_house_0" is cut at its last underscore: the prefix takes 9 characters, the
        // kind is "house" and the level 0. Cutting at the last one lets a kind contain underscores
        // itself. Events with another prefix, or a kind the city does not know, do nothing.
        const std::string prefix = "on_build_";
        if (event.compare(0, prefix.size(), prefix) != 0) return;
        const size_t cut = event.rfind('_');
        const std::string kind = event.substr(prefix.size(), cut - prefix.size());
        for (const auto& entry : city_->building_kinds()) {
            if (entry.name != kind) continue;
            buildings_asked.emplace(kind, level_);
            place(kind, std::atoi(event.c_str() + cut + 1));
        }
    }
    void ask_for(const std::string& kind) {
        // Queued only the first time. A kind already asked for by an announcement or a tutorial is
        // not added, because both write to the same map.
        if (buildings_asked.emplace(kind, level_).second) asked_.push_back(kind);
    }

    // ---- the city
    void place(const std::string& kind, int32_t level) {
        // The cost is cumulative, so a building placed directly at a higher level is charged for
        // the levels below it as well.
        const BuildingLevelCost cost = city_->cumulative_level_cost(kind, level);
        // A tutorial's building stands even when the purses cannot pay it, as on the city screen.
        pay(*hero_, Money{cost.gold, cost.silver});
        auto state = std::make_shared<BuildingState>(kind);
        state->level = level;
        // This is what the rest of the run sees: the build rules, the dependency checks and the
        // mini-game offers all read the same city.
        city_->buildings().push_back(state);
        buildings_ready.emplace(kind, level_);
    }
    void build(const std::string& kind, int32_t level) {
        // Does nothing when the rules refuse, and tells nobody. Use build_if_possible where the
        // caller has to know.
        if (CityBuildRules(*city_).can_build(kind, level, hero_->gold, hero_->silver)) place(kind, level);
    }
    // The loops that build houses and trees rely on the false result to stop, since trying again
    // with the same purse would change nothing.
    bool build_if_possible(const std::string& kind) {
        if (!CityBuildRules(*city_).can_build(kind, 0, hero_->gold, hero_->silver)) return false;
        place(kind, 0);
        return true;
    }
    bool build_a_tree() {
        // Takes the first kind of tree, in the order of the city's catalogue, that the build rules
        // allow.
        for (const auto& entry : city_->building_kinds())
            if (CityBuildRules::is_tree(entry.name) && build_if_possible(entry.name)) return true;
        return false;
    }
    // Each building the story asked for, with the houses and trees it waits for.
    void build_what_was_asked() {
        for (const std::string& kind : asked_) {
            // Each turn tries the building, and if it is refused adds one house or one tree for
            // what is short, then tries again. If neither helps, as when the purse is too small,
            // it gives up for now. Kinds are not removed from asked_, so an unbuilt one gets
            // another chance at the next level, and one that stands is passed over by
            // has_building.
            for (int32_t i = 0; i < 8 && !city_->has_building(kind) && city_->dependencies_met(kind, 0); ++i) {
                if (build_if_possible(kind)) break;
                const BuildingLevelCost cost = city_->cumulative_level_cost(kind, 0);
                if (cost.workers > city_->free_peoples() && build_if_possible("house")) continue;
                if (cost.deptrees > city_->free_trees() && build_a_tree()) continue;
                break;
            }
        }
    }

    // ---- levels, quests and mini-games
    void handed_out(const std::string& bonus) { bonus_handed.emplace(bonus, level_); }

    void win(const LevelRecord& level) {
        // Uses the game's own win operation, with the level's full gold, silver and collection as
        // the reward.
        win_level(*hero_, game_, LevelWin{Money{level.gold, level.silver}, {}, {}, {}, level.collection});
        if (!level.collection.empty()) collections.emplace(level.collection, level.name);
        // Each item the level holds counts as handed out, since this player is taken to collect
        // them all.
        for (const auto& item : level.items) handed_out(item.second.name);
    }

    // The quest is not played: its reward is paid and it is marked complete. Its items count for
    // the level about to be started, because level_ is already set.
    void play_quest(const QuestRecord& quest) {
        earn(*hero_, Money{quest.gold, quest.silver});
        complete_quest(game_);
        for (const auto& item : quest.items) handed_out(item.name);
    }

    void take_offer(const CityMinigameOffers::Offer& offer) {
        // Noted before the answer, so an offer that launches nothing still counts as made, while
        // played_levels grows only when a game starts.
        offers[offer.name].push_back(level_);
        const CityMinigameOffers::Answer answer = offer_answers_.answer(game_.minigame_progress, offer, true, true);
        if (!answer.launch) return;
        start_minigame(game_);
        played_levels[offer.name].insert(answer.level);
        // A launched mini-game must lead back to the city; take_return() has to report that return
        // once the game has been started.
        if (!offer_answers_.take_return()) faults.push_back(level_ + ": the mini-game " + offer.name + " does not return");
    }

    BuiltData& data_;
    Node scenarios_, minigames_, available_;
    std::set<std::string> layouts_;
    std::shared_ptr<City> city_;
    std::unique_ptr<Hero> hero_;
    LevelsManager levels_;
    GameProgress game_;
    CityMinigameOffers offer_answers_;
    std::vector<std::string> asked_;
    // Scenario name to the phase last begun in it, read when the same scenario runs again.
    std::map<std::string, std::string> phase_;
    // The player's answer to the command now waiting. A handler method sets it, run_list takes it,
    // and null means there is none.
    std::function<void()> pending_;
    bool skip_ = false;
    std::string level_;
};

// The number of layouts, boards, pictures or rooms a mini-game's level index runs over.
size_t entries_of(BuiltData& data, const std::string& game) {
    static const std::map<std::string, std::string> files = {{"puzzle", "puzzles.xml"},   {"memory", "memories.xml"},
                                                             {"differences", "differences.xml"},
                                                             {"mahjong", "mahjong.xml"}, {"hog", "hogs.xml"}};
    // A game not in the table, or one whose document is absent, gives 0, which fails the test's
    // demand for at least three layouts.
    const auto file = files.find(game);
    if (file == files.end()) return 0;
    const Node root = data.common(file->second);
    if (!root) return 0;
    // Mahjong's first element names the symbol groups.
    return root->children().size() - (game == "mahjong" ? 1 : 0);
}

// Levels are compared by their place in the catalogue, because as text "1_10" would sort before
// "1_2". An unknown name gives -1 and so counts as earlier than any level.
int32_t order_of(const LevelsManager& levels, const std::string& name) {
    for (size_t i = 0; i < levels.levels.size(); ++i)
        if (levels.levels[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

struct CampaignPlaythrough : ::testing::Test {
    // Built on the first call and shared by the tests, so the archive and the dictionaries are
    // opened once.
    static BuiltData& data() {
        static BuiltData built;
        return built;
    }
    static CampaignRun& run() {
        // The campaign is played on first use, whichever test comes first, and the tests share the
        // result. The object is not deleted, so it lives until the process ends. Tests should only
        // read from it, as a change would be seen by those that follow.
        static CampaignRun* played = [] {
            auto* r = new CampaignRun(data());
            r->play();
            return r;
        }();
        return *played;
    }
};

TEST_F(CampaignPlaythrough, ANewGameWonLevelByLevelReachesTheEndAfterTheLastLevel) {
    CampaignRun& r = run();
    // front() on an empty vector is no danger here: the message is evaluated only when the check
    // fails, and then there is at least one fault.
    EXPECT_TRUE(r.faults.empty()) << r.faults.size() << " faults, the first: " << r.faults.front();
    EXPECT_EQ(r.ended_without_complete_game, "") << "the catalogue ran out without \"complete_game\"";
    EXPECT_EQ(r.completed_after, r.levels().levels.back().name) << "the game ends after the last level, with the credits";
}

TEST_F(CampaignPlaythrough, EveryMinigameIsOfferedTwiceAndEveryLayoutIsPlayed) {
    CampaignRun& r = run();
    const Node minigames = data().common("minigames.xml");
    ASSERT_NE(minigames, nullptr);
    const Node available = data().common("available_buildings.xml");
    for (const auto& entry : minigames->children()) {
        const std::string game = entry->attribute_string("name", "");
        const std::string building = entry->attribute_string("building", "");
        SCOPED_TRACE(game);
        // The subscript creates an empty list for a game that was not offered, so the size check
        // below fails cleanly. An ASSERT leaves the whole test, so the games after the failing one
        // are not examined.
        const std::vector<std::string>& at = r.offers[game];
        ASSERT_GE(at.size(), 2u);
        // The story can announce the building, asks for it, and it stood when the game was first offered.
        EXPECT_TRUE(available && available->child(building)) << building << " is never announced";
        ASSERT_TRUE(r.buildings_asked.count(building)) << "the story never asks for " << building;
        ASSERT_TRUE(r.buildings_ready.count(building)) << building << " is never built";
        // An equal place is allowed, since one level's story can ask for the building, have it
        // built and offer the game.
        EXPECT_LE(order_of(r.levels(), r.buildings_asked[building]), order_of(r.levels(), at.front()))
            << "the story asks for the " << building << " only after the first offer of " << game;
        EXPECT_LE(order_of(r.levels(), r.buildings_ready[building]), order_of(r.levels(), at.front()))
            << building << " stands only after the first offer of " << game;
        // Offers come at rising levels.
        EXPECT_LT(order_of(r.levels(), at.front()), order_of(r.levels(), at.back()));
        const size_t entries = entries_of(data(), game);
        EXPECT_GE(entries, 3u) << "each game keeps at least three layouts";
        // Indices run from 0. A mahjong document with five children has four layouts, so 0 to 3
        // must all have been started.
        for (size_t i = 0; i < entries; ++i)
            EXPECT_TRUE(r.played_levels[game].count(static_cast<int32_t>(i))) << "layout " << i << " is never played";
    }
}

TEST_F(CampaignPlaythrough, EveryElementIsIntroducedBeforeALevelNeedsIt) {
    CampaignRun& r = run();
    // Read from the level sources, not from the built archive, because the recipes state which
    // elements a level introduces and holds.
    const Campaign campaign = read_campaign(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/levels");
    // Element -> the first level that brings it, which must show a tutorial page.
    std::map<std::string, std::string> taught;
    for (const BuiltLevel& level : campaign.levels) {
        if (level.introduces.empty()) continue;
        EXPECT_TRUE(r.element_tutorial.count(level.name))
            << level.name << " brings " << level.introduces.front() << " without a tutorial page";
        for (const std::string& e : level.introduces) taught.emplace(e, level.name);
    }
    // The same level counts as "before", because a level's tutorial is shown as part of that
    // level's own story.
    const auto before = [&](const std::string& a, const std::string& b) {
        return order_of(r.levels(), a) <= order_of(r.levels(), b);
    };
    std::set<std::string> reported;
    for (const BuiltLevel& level : campaign.levels) {
        for (const std::string& e : elements_of(level)) {
            // Pick-ups and colour counts need no tutorial here; 8 is the length of "colours_". An
            // element already reported is passed over, so one missing tutorial gives one failure
            // and not one per level.
            if (e == "pickups" || e.compare(0, 8, "colours_") == 0 || reported.count(e)) continue;
            const auto t = taught.find(e);
            if (t == taught.end() || !before(t->second, level.name)) {
                ADD_FAILURE() << level.name << " holds " << e << " before its tutorial"
                              << (t == taught.end() ? std::string(" (none)") : " (at " + t->second + ")");
                reported.insert(e);
            }
        }
    }
}

TEST_F(CampaignPlaythrough, EveryBonusIsIntroducedBeforeALevelNeedsIt) {
    CampaignRun& r = run();
    const Campaign campaign = read_campaign(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/levels");
    const auto before = [&](const std::string& a, const std::string& b) {
        return order_of(r.levels(), a) <= order_of(r.levels(), b);
    };
    // A bonus is needed from the first level that hands it out (a pick-up, a
    // quest, a gift, a prize); the stone and lock breakers also from the first
    // board with stones or locks. Its tutorial makes it usable at once on a
    // level ("reset_bonus_timer") or names it in its page.
    std::map<std::string, std::string> needed = r.bonus_handed;
    // Keeps the earliest level for each bonus. If "destroy_stones" was first handed out at 3_2 and
    // a board with stones comes at 2_5, the entry moves to 2_5. The binding holds an iterator, so
    // the assignment changes the map itself.
    const auto need = [&](const std::string& bonus, const std::string& level) {
        const auto [at, added] = needed.emplace(bonus, level);
        if (!added && before(level, at->second)) at->second = level;
    };
    for (const BuiltLevel& level : campaign.levels) {
        const std::set<std::string> e = elements_of(level);
        if (e.count("stones") || e.count("double_stones")) need("destroy_stones", level.name);
        if (e.count("locks")) need("destroy_locks", level.name);
    }
    for (const auto& [bonus, level] : needed) {
        // Other things are handed out too, since handed_out() takes any item name. Only the
        // bonuses listed in kBonuses have to be introduced.
        if (std::find(kBonuses.begin(), kBonuses.end(), bonus) == kBonuses.end()) continue;
        const auto t = r.bonus_introduced.find(bonus);
        EXPECT_TRUE(t != r.bonus_introduced.end() && before(t->second, level))
            << "the bonus " << bonus << " is needed at " << level << " and "
            << (t == r.bonus_introduced.end() ? std::string("never introduced") : "introduced only at " + t->second);
    }
}

TEST_F(CampaignPlaythrough, EveryChapterEndsWithItsFestivalSignAndArtefact) {
    CampaignRun& r = run();
    const std::set<std::string> signs = data().scene_items("chapters_signs");
    const std::set<std::string> trophies = data().scene_items("trophies");
    const Node chapters = data().common("chapters.xml");
    ASSERT_TRUE(chapters && chapters->child("chapters"));
    const auto& chapter_list = chapters->child("chapters")->children();
    // Ordered by chapter, with chapter c at index c - 1. The map scene's item is this name
    // followed by " -n".
    const char* const places[10] = {"ankh",   "horus_eye", "white_crown", "isis",    "sphinx",
                                    "wisdom", "red_crown", "ramses",      "chariot", "great_crown"};
    const std::set<std::string> map = data().scene_items("tarvo_interactive_map_done");
    std::set<std::string> sign_names;
    for (int32_t c = 1; c <= 10; ++c) {
        SCOPED_TRACE("chapter " + std::to_string(c));
        // The chapter's end must have come at its tenth level, so chapter 3 is expected at "3_10".
        // A chapter that did not end gives an empty string and fails here.
        EXPECT_EQ(r.chapter_outs[c], std::to_string(c) + "_10") << "the chapter-out festival and flying sign";
        // Guards the two subscripts with c - 1 below; a list that is too short ends the test
        // before it is read out of range.
        ASSERT_GE(chapter_list.size(), static_cast<size_t>(c));
        const std::string sign = chapter_list[static_cast<size_t>(c - 1)]->attribute_string("sign", "1");
        EXPECT_TRUE(signs.count(sign)) << "sign " << sign;
        sign_names.insert(sign);
        EXPECT_TRUE(signs.count(std::to_string(c))) << "the result dialog's sign of the chapter";
        // The artefact: its trophy, its page and its place on the chapter map.
        EXPECT_TRUE(trophies.count(std::to_string(c)));
        EXPECT_FALSE(data().scene_items("artefact_descr_" + std::to_string(c)).empty());
        EXPECT_TRUE(map.count(std::string(places[c - 1]) + " -n"));
        base_game::DictionaryEntry entry;
        // The two text keys count differently: chapter 3 has its name under "chapter_name_2" but
        // its artefact under "artifact_3".
        EXPECT_TRUE(data().texts().find("chapter_name_" + std::to_string(c - 1), entry));
        EXPECT_TRUE(data().texts().find("artifact_" + std::to_string(c), entry));
        const std::string word = chapter_list[static_cast<size_t>(c - 1)]->attribute_string("progress_text_resource", "");
        EXPECT_TRUE(data().texts().find(word, entry)) << "the word over the level signs, " << word;
    }
    // The set drops repeats, so fewer than ten names means that two chapters share a sign.
    EXPECT_EQ(sign_names.size(), 10u) << "each chapter has a sign of its own";
}

TEST_F(CampaignPlaythrough, TheShopsCollectionsUnlockChapterByChapter) {
    CampaignRun& r = run();
    const Node hero = data().common("hero.xml");
    ASSERT_NE(hero, nullptr);
    std::set<std::string> collections;
    // A std::function, because the lambda calls itself to go down the tree and needs a name it can
    // capture. It gathers each "collection" attribute at any depth.
    std::function<void(const Node&)> walk = [&](const Node& node) {
        const std::string c = node->attribute_string("collection", "");
        if (!c.empty()) collections.insert(c);
        for (const auto& child : node->children()) walk(child);
    };
    walk(hero);
    // Each chapter brings clothes of its own to the shop.
    const int32_t chapters = std::atoi(r.levels().levels.back().name.c_str());
    // The number of chapters comes from the last level's name: atoi stops at the underscore, so
    // "10_10" gives 10.
    ASSERT_GE(chapters, 2);
    for (int32_t k = 1; k <= chapters; ++k) EXPECT_TRUE(collections.count("chapter_" + std::to_string(k))) << k;
    for (const std::string& c : collections) {
        SCOPED_TRACE(c);
        ASSERT_TRUE(r.collections.count(c)) << "never unlocked";
        // "chapter_<k>" is in the shop by the time chapter k begins.
        const int32_t k = std::atoi(c.c_str() + c.rfind('_') + 1);
        // The first chapter's collection is there from the start, and a name without a number
        // gives 0; both need only be unlocked at all. For the rest the comparison is strict:
        // "chapter_3" must be unlocked at a level before "3_1", at the latest the one just ahead
        // of it.
        if (k > 1) {
            EXPECT_LT(order_of(r.levels(), r.collections[c]), order_of(r.levels(), std::to_string(k) + "_1"));
        }
    }
}

} // namespace campaign_story
} // namespace
} // namespace cells_game
} // namespace kx
