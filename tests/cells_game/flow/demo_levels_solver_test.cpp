// Every demo level is played on the rules by a greedy player: it picks up
// coins and pick-ups, else makes the move that grows the largest group (goal
// colours and cells beside stones, locks and temples first). A level counts as
// winnable when one of a few fixed seeds wins it within the move budget.
#include "cells_game/cells_level/cells_level_setup.h"
#include "cells_game/cells_level/rules/CellsLevelRules.h"
#include "cells_game/flow/LevelsManager.h"
#include "demo_levels.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

namespace kx {
namespace cells_game {
namespace {

namespace ct = cell_type;

const std::vector<std::string>& colours() {
    static const std::vector<std::string> names = {"red", "green", "blue", "yellow", "orange", "magenta", "white", "black"};
    return names;
}

class GreedyPlayer {
public:
    GreedyPlayer(const CellsLevelSetup& setup, uint32_t seed) : random_(seed), rules_(listener_, random_) {
        rules_.start_level(setup);
    }

    // True when the level is won within the budget of moves.
    bool play(int32_t budget) {
        for (int32_t move = 0; move < budget && !rules_.won() && !rules_.lost(); ++move) {
            if (!step()) return false;
            settle();
        }
        return rules_.won();
    }
    std::string goals_left() const {
        std::string text;
        for (const auto& g : rules_.goals()) text += g.name + " " + std::to_string(g.value) + "; ";
        return text + (rules_.lost() ? "lost" : "");
    }

private:
    // What the screen does after a click: the move arrives, calmed trembles end.
    void settle() {
        for (int32_t guard = 0; guard < 100; ++guard) {
            if (rules_.move_under_way()) {
                rules_.finish_move();
                continue;
            }
            bool relocated = false;
            for (const auto& n : rules_.nervous_cells()) {
                if (!n.on) {
                    rules_.relocate_nervous_cell(n.id);
                    relocated = true;
                    break;
                }
            }
            if (!relocated) return;
        }
    }

    std::set<std::string> goal_names() {
        std::set<std::string> names;
        chain_goals_.clear();
        for (const auto& g : rules_.goals()) {
            const std::string& n = g.name;
            if (n.compare(0, 3, "ch_") == 0) chain_goals_[n.substr(3)] = g.value;
            names.insert(n.compare(0, 3, "ch_") == 0 || n.compare(0, 3, "el_") == 0 ? n.substr(3) : n);
        }
        return names;
    }

    // Size of the group of the colour at the target with the source lifted away,
    // plus the value of what a chain there would touch.
    int32_t score(CellsContainer& board, const Vector2l& from, const Vector2l& to, const std::set<std::string>& goals) {
        const CellRecord moved = board.at(from);
        board.at(from) = CellRecord{ct::empty, 0, moved.blocked};
        board.at(to) = CellRecord{ct::simple, moved.colour, 0};
        rules_.finder().find_group(to);
        const std::vector<Vector2l> group = rules_.finder().result();
        int32_t extra = 0;
        if (group.size() >= static_cast<size_t>(CellsLevelRules::min_chain)) {
            std::vector<Vector2l> near;
            for (const Vector2l& g : group) {
                Vector2l n[6];
                const int32_t count = hex_neighbours(g.x, g.y, board.width(), board.height(), n);
                for (int32_t k = 0; k < count; ++k) {
                    const int32_t type = board.at(n[k]).type;
                    extra += type == ct::stone || type == ct::temple ? 3 : 0;
                }
                extra += board.at(g).type == ct::frozen ? 3 : 0;
            }
            extra += 20;
        }
        board.at(to) = CellRecord{ct::empty, 0, 0};
        board.at(from) = moved;
        const int32_t size = static_cast<int32_t>(group.size());
        // A short chain of a chain goal's colour would spend the cells it needs.
        const auto chain = chain_goals_.find(rules_.colour_name(moved.colour));
        if (chain != chain_goals_.end() && size >= CellsLevelRules::min_chain && size < chain->second) return 0;
        return size * (goals.count(rules_.colour_name(moved.colour)) ? 4 : 2) + extra;
    }

    bool step() {
        CellsContainer& board = rules_.board();
        for (int32_t i = 0; i < board.width() * board.height(); ++i) {
            const CellRecord& r = board.at(i);
            if (r.blocked == 0 && (r.type == ct::coin || r.type == ct::pickup)) {
                return rules_.click_cell(board.cell_of(i));
            }
        }
        const std::set<std::string> goals = goal_names();
        int32_t best = -1;
        Vector2l best_from, best_to;
        const std::vector<Vector2l> free = board.free_cells();
        for (int32_t i = 0; i < board.width() * board.height(); ++i) {
            const Vector2l from = board.cell_of(i);
            if (board.at(i).type != ct::simple || board.at(i).blocked != 0) continue;
            for (const Vector2l& to : free) {
                const int32_t s = score(board, from, to, goals);
                if (s > best && rules_.finder().find_path(from, to)) {
                    best = s;
                    best_from = from;
                    best_to = to;
                }
            }
        }
        if (best < 0) return false;
        rules_.click_cell(best_from);
        return rules_.click_cell(best_to) && rules_.move_under_way();
    }

    std::map<std::string, int32_t> chain_goals_;
    CellsLevelListener listener_;
    SeededRandomSource random_;
    CellsLevelRules rules_;
};

// Through the text the archive holds, as the game reads it.
CellsLevelSetup setup_of(const CellsLevelDescription& board, const LevelRecord& record) {
    CellsLevelDescription description;
    std::istringstream text(write_cells_level_description(board));
    description.load(text);
    return make_cells_level_setup(&description, record, colours(), true, 1, 1);
}

TEST(DemoLevels, EveryLevelIsWonByTheGreedyPlayerWithAFixedSeed) {
    std::ifstream in(std::string(KX_TEST_SOURCE_DIR) + "/../data_src/xml/common/levels.xml", std::ios::binary);
    LevelsManager levels;
    levels.load(std::make_shared<xml_parser::XMLFile>(xml_parser::read_xml(std::string(std::istreambuf_iterator<char>(in), {}))));
    const auto boards = demo_level_descriptions();
    ASSERT_GE(levels.level_count(), 12);
    for (const LevelRecord& record : levels.levels) {
        SCOPED_TRACE(record.name);
        const auto board = boards.find(record.name);
        ASSERT_NE(board, boards.end());
        const CellsLevelSetup setup = setup_of(board->second, record);
        ASSERT_FALSE(setup.goal_lines.empty());
        bool won = false;
        for (uint32_t seed = 1; seed <= 4 && !won; ++seed) {
            GreedyPlayer player(setup, seed);
            won = player.play(150);
            if (!won) std::cerr << record.name << " seed " << seed << ": " << player.goals_left() << "\n";
        }
        EXPECT_TRUE(won);
    }

    // The player does not win what cannot be won: a goal colour that never appears.
    CellsLevelDescription hopeless = boards.at("1_2");
    hopeless.goals = {"black 6"};
    const CellsLevelSetup setup = setup_of(hopeless, levels.levels.front());
    ASSERT_EQ(setup.goal_lines, std::vector<std::string>{"black 6"});
    EXPECT_FALSE(GreedyPlayer(setup, 1).play(150));
}

} // namespace
} // namespace cells_game
} // namespace kx
