// The game's rooms stand in floors (src/cells_game/README.md): a room includes
// only itself and the rooms its floor stands on. These tests hold the source
// tree to that, so a room reaching up fails the tests rather than a review.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Spelled as room_of() returns them, with two parts, since rules is the one folder it splits
// further.
const std::set<std::string> kRulesRooms = {"rules/cells_level", "rules/picture_games", "rules/board_games"};
// No screen room may include another: floor_plan() gives each the floors below but none of its
// neighbours. The cells_level here is a different room from rules/cells_level.
const std::set<std::string> kScreenRooms = {"menus", "city_screen", "cells_level", "minigames", "previews"};

// Takes the set by value, so the rules rooms are added to a copy and the caller's set stays as it
// was.
std::set<std::string> with_rules(std::set<std::string> rooms) {
    rooms.insert(kRulesRooms.begin(), kRulesRooms.end());
    return rooms;
}

// What each room may include besides itself.
const std::map<std::string, std::set<std::string>>& floor_plan() {
    // Built once, on the first call. floor_faults() compares an iterator from one call with end()
    // from another, which is valid only because both calls return this same map.
    static const std::map<std::string, std::set<std::string>> plan = [] {
        std::map<std::string, std::set<std::string>> p;
        // An empty set still matters: without an entry the room would be reported as standing on
        // no floor.
        p["rules/cells_level"] = {};
        // Both kinds of games may use rules/cells_level but not each other.
        p["rules/picture_games"] = {"rules/cells_level"};
        p["rules/board_games"] = {"rules/cells_level"};
        p["screen_kit"] = {};
        p["city_model"] = with_rules({"screen_kit"});
        p["player"] = with_rules({"screen_kit", "city_model"});
        p["city_dialogs"] = with_rules({"screen_kit", "city_model", "player"});
        for (const std::string& screen : kScreenRooms)
            p[screen] = with_rules({"screen_kit", "city_model", "player", "city_dialogs"});
        std::set<std::string> everything = with_rules({"screen_kit", "city_model", "player", "city_dialogs"});
        everything.insert(kScreenRooms.begin(), kScreenRooms.end());
        // The top floor: no other entry lists game_flow, so no other room may include it.
        p["game_flow"] = everything;
        return p;
    }();
    return plan;
}

// "cells_game/rules/board_games/LinesGame.h" -> "rules/board_games"; "" for the engine.
std::string room_of(const std::string& path_below_src) {
    const std::string prefix = "cells_game/";
    if (path_below_src.compare(0, prefix.size(), prefix) != 0) return "";
    const std::string rest = path_below_src.substr(prefix.size());
    const size_t first = rest.find('/');
    // A file directly in cells_game/ gets a room name that is in no plan, so a room that includes
    // it is reported.
    if (first == std::string::npos) return "cells_game";
    const std::string top = rest.substr(0, first);
    // Deeper folders of other rooms do not count: "cells_game/player/x/Y.h" is still "player".
    if (top != "rules") return top;
    const size_t second = rest.find('/', first + 1);
    return second == std::string::npos ? rest : rest.substr(0, second);
}

// Every include that breaks the floors, as "file:line: why".
std::vector<std::string> floor_faults(const std::map<std::string, std::string>& sources_below_src) {
    // Matches quoted includes only, so <vector> and the like pass. The line must begin with the #,
    // apart from spaces, so an include behind // is ignored.
    static const std::regex include_line(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> faults;
    for (const auto& [path, text] : sources_below_src) {
        const std::string room = room_of(path);
        std::istringstream lines(text);
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, include_line)) continue;
            const std::string target = match[1];
            const std::string where = path + ":" + std::to_string(number) + ": ";
            // Must come before room_of(), which expects a path from src:
            // "../city_screen/CityScreen.h" would give "" there and pass as an engine header.
            if (target.find("..") != std::string::npos) {
                faults.push_back(where + "includes by a relative path \"" + target + "\"");
                continue;
            }
            const std::string target_room = room_of(target);
            // Including the engine or the file's own room is allowed from anywhere. Past this line
            // the target is known to be another room of the game.
            if (target_room.empty() || target_room == room) continue;
            // The engine has no entry in the plan, so it is handled before the lookup and gets its
            // own message.
            if (room.empty()) {
                faults.push_back(where + "the engine includes the game's \"" + target + "\"");
                continue;
            }
            const auto allowed = floor_plan().find(room);
            // A new folder is reported at each include of another room until floor_plan() has an
            // entry for it.
            if (allowed == floor_plan().end()) {
                faults.push_back(where + "the room \"" + room + "\" stands on no floor");
                continue;
            }
            // For example, player/Hero.cpp including city_screen/CityScreen.h: the set for player
            // holds the rules, screen_kit and city_model, so city_screen is a fault.
            if (!allowed->second.count(target_room))
                faults.push_back(where + room + " includes " + target_room + ", a room it does not stand on");
        }
    }
    return faults;
}

std::map<std::string, std::string> read_sources(const fs::path& src) {
    std::map<std::string, std::string> sources;
    // Throws if src does not exist, which fails the test that called it.
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // generic_string() writes forward slashes on every platform, and room_of() searches for
        // those.
        sources[fs::relative(entry.path(), src).generic_string()] = text.str();
    }
    return sources;
}

// Comparing this text with "" makes a failing test print the whole list of faults, one on each
// line, instead of a bare count.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(Floors, EveryRoomOfTheSourceTreeIncludesOnlyTheRoomsBelowIt) {
    const fs::path src = fs::path(KX_TEST_SOURCE_DIR) / ".." / "src";
    const auto sources = read_sources(src);
    // A wrong or nearly empty folder would yield no faults and pass, so the number of files is
    // checked first.
    ASSERT_GT(sources.size(), 100u) << "no source tree at " << src;
    EXPECT_EQ(joined(floor_faults(sources)), "");
}

// Gold, silver and the game phase change only through player/progression.h.
std::vector<std::string> purse_and_phase_writes(const std::map<std::string, std::string>& sources_below_src) {
    // Looks for four things: gold or silver of a hero being set, stepped or changed by += or -=;
    // += or -= on any gold or silver; an assignment to game_phase; a call of set_phase(. The [^=]
    // after = leaves comparisons out, so "hero.gold = 5" matches and "hero.gold == 5" does not.
    static const std::regex write(
        R"(((hero(\(\))?(->|\.)|hero_->)(gold|silver)\s*([-+]?=[^=]|\+\+|--))|\b(gold|silver)\s*[-+]=|game_phase\s*=[^=]|set_phase\()");
    std::vector<std::string> writes;
    for (const auto& [path, text] : sources_below_src) {
        const std::string room = room_of(path);
        // The whole player room may write these values; the engine and the rules rooms are not
        // searched. The rfind() call at position 0 tests whether the name starts with "rules/".
        if (room.empty() || room == "player" || room.rfind("rules/", 0) == 0) continue;
        std::istringstream lines(text);
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number)
            if (std::regex_search(line, write)) writes.push_back(path + ":" + std::to_string(number) + ": " + line);
    }
    return writes;
}

TEST(Floors, NoScreenWritesThePursesOrThePhase) {
    const auto sources = read_sources(fs::path(KX_TEST_SOURCE_DIR) / ".." / "src");
    EXPECT_EQ(joined(purse_and_phase_writes(sources)), "");
    // Shows that the pattern does find writes, since an empty result above could also come from
    // one that matches nothing. The first three samples count; the fourth is the same kind of
    // write but lies in player, hence 3.
    const std::map<std::string, std::string> planted = {
        {"cells_game/city_screen/city_screen_building.cpp", "void f() {\n    game->hero()->gold -= cost.gold;\n}\n"},
        {"cells_game/minigames/QuestLevelScreen.cpp", "    hero.silver += found;\n"},
        {"cells_game/game_flow/GameScreen.cpp", "    progress_.set_phase(GamePhase::level_out);\n"},
        {"cells_game/player/progression.cpp", "    hero.gold += amount;\n"}};
    EXPECT_EQ(purse_and_phase_writes(planted).size(), 3u) << joined(purse_and_phase_writes(planted));
}

TEST(Floors, AnIncludeThatReachesUpOrSidewaysIsFound) {
    struct Case {
        const char* file;
        const char* include;
        bool fault;
    };
    // Nine faults come first: reaching up, sideways between screens or rules rooms, from the
    // engine, from an unknown room and by a relative path. The five allowed cases go down a floor
    // or stay inside one room.
    const Case cases[] = {
        {"cells_game/player/Hero.cpp", "cells_game/game_flow/GameScreen.h", true},
        {"cells_game/player/Hero.cpp", "cells_game/city_screen/CityScreen.h", true},
        {"cells_game/city_screen/CityScreen.cpp", "cells_game/menus/ShopScreen.h", true},
        {"cells_game/screen_kit/menu_support.cpp", "cells_game/player/Hero.h", true},
        {"cells_game/rules/cells_level/CellsLevelRules.cpp", "cells_game/player/Hero.h", true},
        {"cells_game/rules/board_games/LinesGame.cpp", "cells_game/rules/picture_games/PuzzleBoard.h", true},
        {"kx/kx/core/Thing.cpp", "cells_game/player/Hero.h", true},
        {"cells_game/new_room/Thing.cpp", "cells_game/player/Hero.h", true},
        {"cells_game/menus/MainMenu.cpp", "../city_screen/CityScreen.h", true},
        {"cells_game/game_flow/GameScreen.cpp", "cells_game/city_screen/CityScreen.h", false},
        {"cells_game/city_screen/CityScreen.cpp", "cells_game/city_dialogs/Tooltip.h", false},
        {"cells_game/player/LevelsManager.h", "cells_game/rules/board_games/QuestRecord.h", false},
        {"cells_game/rules/board_games/LinesGame.cpp", "cells_game/rules/cells_level/RandomSource.h", false},
        {"cells_game/minigames/LinesLevelScreen.cpp", "cells_game/minigames/support.h", false},
    };
    for (const Case& c : cases) {
        // The include under test is on the third line, after a comment and a system header that
        // must both be ignored, so a fault has to start with the file name and ":3: ".
        const std::map<std::string, std::string> planted = {
            {c.file, "// planted\n#include <vector>\n#include \"" + std::string(c.include) + "\"\n"}};
        const auto faults = floor_faults(planted);
        EXPECT_EQ(faults.size(), c.fault ? 1u : 0u) << c.file << " including " << c.include << "\n" << joined(faults);
        // EXPECT_EQ does not stop the test, so the size is checked again before faults[0] is used.
        if (c.fault && faults.size() == 1) {
            EXPECT_EQ(faults[0].rfind(std::string(c.file) + ":3: ", 0), 0u) << faults[0];
        }
    }
}

}  // namespace
