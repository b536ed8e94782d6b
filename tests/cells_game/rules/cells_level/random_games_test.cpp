// Seeded games on generated levels played out by a random player who also uses
// the six bonuses. After every step the pictures rebuilt from the listener's
// calls alone must match the board, counters move one way only, and the game
// must end within a bound.
#include "support/Level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <utility>

#ifndef KX_RULES_GAME_SEEDS
// A build may set its own number of seeds. Every fourth game is also replayed, so 400 seeds mean
// 100 replays.
#define KX_RULES_GAME_SEEDS 400
#endif

namespace {

using kx::cells_game::CellRecord;
using kx::cells_game::CellsContainer;
using kx::cells_game::CellsLevelSetup;
using kx::cells_game::CellsPathFinder;
using kx::cells_game::ItemPlacement;
using kx::cells_game::SeededRandomSource;
using kx::cells_game::Vector2l;
using kx::cells_game::WearPlacement;
using kx_test::Level;
namespace ct = kx::cells_game::cell_type;

struct GeneratedLevel {
    CellsLevelSetup setup;
    // Set when the finished board has a frozen or gated cell. Opening a gate checks for no chain,
    // so a group of six may then stay, and check_step() leaves out that one check.
    bool frozen_or_gates = false;
};

// Builds a level from the seed alone, with a generator separate from the one the rules draw from.
// The level depends on the order of the draws, so a draw added or moved here changes the levels of
// all seeds.
GeneratedLevel generate_level(uint32_t seed) {
    std::mt19937 gen(seed);
    auto chance = [&](int32_t percent) { return static_cast<int32_t>(gen() % 100) < percent; };
    // Gives 0 to n - 1; n must be above 0, as it is the divisor.
    auto below = [&](int32_t n) { return static_cast<int32_t>(gen() % static_cast<uint32_t>(n)); };
    GeneratedLevel level;
    CellsLevelSetup& s = level.setup;
    const int32_t colours = 6 + below(3);
    s.colour_names.assign(kx_test::colour_names().begin(), kx_test::colour_names().begin() + colours);
    s.colour_weights.assign(8, 0);
    for (int32_t i = 0; i < colours; ++i) {
        // The first three colours weigh at least 1, so the weights cannot all be 0. The others may
        // weigh 0 and then have no share in the draw.
        s.colour_weights[static_cast<size_t>(i)] = i < 3 ? 1 + below(5) : below(6);
    }
    s.initial_cells = 10 + below(31);
    s.max_new_cells = 1 + below(5);
    s.nervous_percent = chance(60) ? below(70) : 0;
    s.hero_is_male = chance(50);
    s.gold_price = 1 + below(3);

    // Each feature is switched on or off for the whole level before the cells are rolled.
    const bool stones = chance(50), frozen = chance(40), temples = chance(60), gates = chance(35), coins = chance(50),
               pickups = chance(50), field = chance(30), holes = chance(40);
    for (int32_t i = 0; i < 169; ++i) {
        CellRecord& r = s.cells[static_cast<size_t>(i)];
        // One roll picks the content. The limits are tested in turn, so a feature that is off
        // leaves its share to the next one that is on: a roll of 3 is a hole if there are holes,
        // otherwise a stone if there are stones. From 36 on the cell keeps its default.
        const int32_t roll = below(100);
        if (holes && roll < 6) {
            r = {ct::no_cell, 0, 0};
        } else if (stones && roll < 14) {
            r = {ct::stone, below(2), 0};
        } else if (frozen && roll < 20) {
            r = {ct::frozen, below(colours), 0};
        } else if (temples && roll < 23) {
            // Kinds 0 to 14; those that open gates are added below, together with their gates.
            r = {ct::temple, below(15), 0};
        } else if (coins && roll < 27) {
            r = {ct::coin, below(2), 0};
        } else if (field && roll < 30) {
            r = {ct::field_bonus, below(4), 0};
        } else if (roll < 34) {
            r = {ct::simple, below(colours), 0};
        } else if (pickups && roll < 36) {
            r = {ct::pickup, below(2), 0};
        }
    }
    if (gates) {
        // The bound is drawn again at each test of the loop. It is at least 1, so there is a first
        // gate, and at most 4, so the group number stays within the four gates the temples can
        // open.
        for (int32_t group = 1; group <= 1 + below(4); ++group) {
            // Corners run from 0 to 9, so the square of three by three ends at 11 at the latest
            // and stays on the board. Where two squares overlap, the later group wins.
            const int32_t x0 = below(10), y0 = below(10);
            for (int32_t x = x0; x < x0 + 3; ++x) {
                for (int32_t y = y0; y < y0 + 3; ++y) {
                    s.cell(x, y).blocked = group;
                }
            }
            CellRecord& temple = s.cell(below(13), below(13));
            // Group 1 gets kind 15 and group 4 kind 18. The temple replaces whatever was on its
            // cell, gate included, so it is itself open unless a later square covers it.
            temple = {ct::temple, 14 + group, 0};
        }
    }
    if (pickups) {
        for (int32_t k = 0; k < 6; ++k) {
            // Drawing the same cell again replaces the earlier placement, so there may be fewer
            // than six of each. Cells may be occupied or missing, which tests placements that
            // cannot be shown at the start.
            s.wears[Vector2l(below(13), below(13))] = WearPlacement{"wear_m" + std::to_string(k), "wear_f" + std::to_string(k)};
            const char* names[] = {"paint", "change_two", "big_explosion", "hat"};
            // "hat" is not a bonus and the count may be 0, so collecting an item that pays nothing
            // happens too.
            s.items[Vector2l(below(13), below(13))] = ItemPlacement{names[below(4)], below(4)};
        }
    }
    // No group of six to begin with.
    auto board = std::make_shared<CellsContainer>();
    // The finder shares the container, so it sees the cells as they are filled and emptied below.
    CellsPathFinder finder(board);
    for (int32_t i = 0; i < 169; ++i) {
        board->at(i) = s.cells[static_cast<size_t>(i)];
    }
    for (int32_t i = 0; i < 169; ++i) {
        finder.find_group(board->cell_of(i));
        if (finder.result().size() >= 6) {
            // Empties one cell of the group but keeps its gate, in the board and in the setup
            // alike.
            board->at(i) = CellRecord{ct::empty, 0, board->at(i).blocked};
            s.cells[static_cast<size_t>(i)] = board->at(i);
            // Starts again from cell 0, since a cell already passed may belong to a group that is
            // still too large. This ends because each restart has emptied one more cell.
            i = -1;
        }
    }
    // Read after the groups are broken up and the temples placed, so that it describes the board
    // the game starts with.
    for (const CellRecord& r : s.cells) {
        level.frozen_or_gates = level.frozen_or_gates || r.type == ct::frozen || r.blocked != 0;
    }

    // One of the first three colours, whose weight is above 0, so new cells can bring the colour
    // the goals ask for.
    const std::string colour = s.colour_names[static_cast<size_t>(below(3))];
    std::vector<std::string> goals = {colour + " " + std::to_string(10 + below(30)),
                                      "el_" + s.colour_names[3] + " " + std::to_string(5 + below(20)),
                                      "ch_" + colour + " " + std::to_string(6 + below(3)),
                                      "money " + std::to_string(3 + below(10)),
                                      "silver " + std::to_string(3 + below(10))};
    if (coins) {
        goals.push_back("gold 1");
    }
    if (stones) {
        // The 9 is a placeholder: start() replaces it with the number of stones on the board, and
        // likewise for locks.
        goals.push_back("stones 9");
    }
    if (frozen) {
        goals.push_back("locks 9");
    }
    if (pickups) {
        goals.push_back("wear 1");
    }
    std::shuffle(goals.begin(), goals.end(), gen);
    // Keeps at least one goal. Shuffling first varies both which goals remain and their order,
    // which matters because the first five take part.
    goals.resize(static_cast<size_t>(1 + below(static_cast<int32_t>(goals.size()))));
    s.goal_lines = goals;
    return level;
}

// One thing the player or the screen did; replayed in order.
struct Action {
    enum Kind { click, finish, relocate, bonus, force_colour, paint, close_panel, strike, explosion } kind;
    Vector2l cell;
    uint32_t id = 0; // nervous id, bonus id, colour or blast radius
    uint32_t count = 0;
    std::string name;

    Action(Kind k, const Vector2l& c = Vector2l(), uint32_t i = 0, uint32_t n = 0, std::string text = {})
        : kind(k), cell(c), id(i), count(n), name(std::move(text)) {}
};

// Both the game and its replay go through here. It draws nothing at random, so the same list of
// actions on the same level and seed has to give the same calls.
void perform(Level& level, const Action& a) {
    switch (a.kind) {
    case Action::click: level.rules.click_cell(a.cell); break;
    case Action::finish: level.rules.finish_move(); break;
    case Action::relocate: level.rules.relocate_nervous_cell(a.id); break;
    case Action::bonus: level.rules.select_bonus(static_cast<int32_t>(a.id)); break;
    case Action::force_colour: level.rules.set_forced_paint_colour(a.name); break;
    case Action::paint: level.rules.apply_paint(static_cast<int32_t>(a.id)); break;
    case Action::close_panel: level.rules.close_paint_panel(); break;
    case Action::strike: level.rules.strike_cell(a.cell); break;
    case Action::explosion: level.rules.explode(a.cell, a.id, a.count); break;
    }
}

// The figures compared before and after a step. placed and vanished are running totals kept by the
// listener, so the difference of two snapshots is what happened in between.
struct Snapshot {
    int32_t simple_and_frozen = 0;
    int32_t frozen = 0;
    int32_t placed = 0;
    int32_t vanished = 0;
    kx::cells_game::CellsLevelCounters counters;
    std::map<std::string, int32_t> goals;
    // Kept beside the map, which would merge two goals of the same name.
    size_t goal_count = 0;

    explicit Snapshot(const Level& level) {
        simple_and_frozen = level.count(ct::simple) + level.count(ct::frozen);
        frozen = level.count(ct::frozen);
        placed = level.listener.placed;
        vanished = level.listener.vanished;
        counters = level.rules.counters();
        goal_count = level.rules.goals().size();
        for (const auto& g : level.rules.goals()) {
            goals[g.name] = g.value;
        }
    }
};

// Checks what must hold after every step; returns a description of the first breach.
std::string check_step(Level& level, const Snapshot& before, bool frozen_or_gates) {
    if (!level.listener.faults.empty()) {
        return "listener: " + level.listener.faults.front();
    }
    const std::string views = level.listener.compare_with(level.rules.board());
    if (!views.empty()) {
        return "views differ from the board:\n" + views;
    }
    const Snapshot after(level);
    // Coloured cells may neither be lost nor doubled: with 20 before, 3 placed and 6 vanished,
    // there must be 17 after. Thawing turns a frozen cell into a simple one and leaves the sum as
    // it was.
    if (after.simple_and_frozen - before.simple_and_frozen !=
        (after.placed - before.placed) - (after.vanished - before.vanished)) {
        return "cells changed by more than the placed and vanished ones";
    }
    if (after.frozen > before.frozen) {
        return "frozen cells grew";
    }
    const auto& a = after.counters;
    const auto& b = before.counters;
    // The current combo is left out, as it may fall; its best value may not.
    if (a.moves < b.moves || a.longest_chain < b.longest_chain || a.best_combo < b.best_combo ||
        a.collected_gold < b.collected_gold || a.collected_silver < b.collected_silver ||
        a.coins_collected < b.coins_collected) {
        return "a counter fell";
    }
    if (after.goal_count > before.goal_count) {
        return "goals grew";
    }
    for (const auto& g : after.goals) {
        const auto old = before.goals.find(g.first);
        // A goal that is gone is not looked at, as it was completed. "stones" and "locks" follow
        // the board, and a temple may put new stones there, so they may rise.
        if (old != before.goals.end() && g.first != "stones" && g.first != "locks" && g.first.compare(0, 3, "ch_") != 0 &&
            g.second > old->second) {
            return "goal " + g.first + " rose";
        }
    }
    if (!frozen_or_gates && level.largest_group() >= 6) {
        return "a group of six stayed";
    }
    return "";
}

// The cells a random player could click: collectables and simple cells that have a free neighbour.
bool any_legal_action(Level& level) {
    const auto& board = level.rules.board();
    for (int32_t i = 0; i < 169; ++i) {
        const CellRecord& r = board.at(i);
        if (r.blocked != 0) {
            continue;
        }
        if (r.type == ct::coin || r.type == ct::pickup) {
            return true;
        }
        if (r.type == ct::simple) {
            Vector2l near[6];
            const Vector2l c = board.cell_of(i);
            // Fills near and returns how many neighbours there are; a cell at the edge has fewer
            // than six, so the entries after n are not read.
            const int32_t n = kx::cells_game::hex_neighbours(c.x, c.y, 13, 13, near);
            for (int32_t k = 0; k < n; ++k) {
                if (board.is_free(near[k])) {
                    return true;
                }
            }
        }
    }
    return false;
}

// none stands for a breach or for reaching the step bound, and the test accepts neither; being
// stuck is a proper end.
enum class Ending { none, won, lost, stuck };

// Plays one game; the actions taken are appended to `script`.
Ending play(Level& level, uint32_t seed, bool frozen_or_gates, std::vector<Action>& script, std::string& breach) {
    // The player has a generator of its own, so its choices use up none of the draws of the rules,
    // and a replay can do without the player.
    std::mt19937 player(seed * 7919u + 1u);
    auto below = [&](int32_t n) { return static_cast<int32_t>(player() % static_cast<uint32_t>(n)); };
    // Records the action before performing it. All changes to the game go through here, as one
    // made directly would be absent from the replay.
    auto act = [&](const Action& a) {
        script.push_back(a);
        perform(level, a);
    };
    int32_t bonuses_left = 12;
    for (int32_t step = 0; step < 3000; ++step) {
        if (level.rules.won()) {
            return Ending::won;
        }
        if (level.rules.lost()) {
            return Ending::lost;
        }
        if (!any_legal_action(level)) {
            return Ending::stuck;
        }
        const Snapshot before(level);
        const auto& board = level.rules.board();
        // A cell with x of 0 or more means the colour panel is open, and the player deals with it
        // before anything else.
        if (level.rules.paint_cell().x >= 0) {
            // The colour panel: a forced colour must be on offer, else nothing could leave the panel.
            const std::vector<int32_t> colours = level.rules.paint_colours(level.rules.paint_cell());
            const std::string& forced = level.rules.forced_paint_colour();
            if (!forced.empty()) {
                const auto c = std::find_if(colours.begin(), colours.end(),
                                            [&](int32_t k) { return level.rules.colour_name(k) == forced; });
                // The forced colour is the one way on here, so if it is not on offer the game
                // would hang; this is reported as a breach at once.
                if (c == colours.end()) {
                    breach = "step " + std::to_string(step) + ": the paint panel is held open by " + forced;
                    return Ending::none;
                }
                act({Action::paint, Vector2l(), static_cast<uint32_t>(*c)});
            } else if (colours.empty() || below(4) == 0) {
                act({Action::close_panel, Vector2l()});
            } else {
                const int32_t pick = colours[static_cast<size_t>(below(static_cast<int32_t>(colours.size())))];
                act({Action::paint, Vector2l(), static_cast<uint32_t>(pick)});
            }
        } else if ((bonuses_left > 0 || level.rules.bonus_mode() >= 0) && below(12) == 0) {
            // A stock like a hero's, so blasts do not keep the board empty for ever; an
            // aimed bonus may always be replaced (a forced colour no cell offers keeps
            // the paint aimed until then).
            bonuses_left = std::max(bonuses_left - 1, 0);
            if (below(4) == 0) {
                act({Action::force_colour, Vector2l(), 0, 0, kx_test::colour_names()[static_cast<size_t>(below(8))]});
            }
            act({Action::bonus, Vector2l(), static_cast<uint32_t>(below(6))});
        } else if (below(10) == 0) {
            // May hit holes, closed gates or stones, so that clicks that should do nothing are
            // tried as well.
            act({Action::click, Vector2l(below(13), below(13))}); // any cell at all
        } else {
            // A collectable now and then, otherwise a move of a random cell to a random reachable free cell.
            std::vector<Vector2l> sources, targets, collect;
            for (int32_t i = 0; i < 169; ++i) {
                const CellRecord& r = board.at(i);
                if (r.blocked == 0 && r.type == ct::simple) {
                    sources.push_back(board.cell_of(i));
                } else if (r.blocked == 0 && (r.type == ct::coin || r.type == ct::pickup)) {
                    collect.push_back(board.cell_of(i));
                }
            }
            board.free_cells(targets);
            bool moved = false;
            if (!collect.empty() && below(4) == 0) {
                act({Action::click, collect[static_cast<size_t>(below(static_cast<int32_t>(collect.size())))]});
                moved = true;
            }
            // Both cells are picked at random and may have no path between them, so up to 40 pairs
            // are tried; if none fits, the first collectable is taken instead.
            for (int32_t attempt = 0; attempt < 40 && !moved && !sources.empty() && !targets.empty(); ++attempt) {
                const Vector2l from = sources[static_cast<size_t>(below(static_cast<int32_t>(sources.size())))];
                const Vector2l to = targets[static_cast<size_t>(below(static_cast<int32_t>(targets.size())))];
                if (!level.rules.finder().find_path(from, to)) {
                    continue;
                }
                // The first click selects the cell and the second names its target. Both belong to
                // one step, so the board is checked after the move.
                act({Action::click, from});
                act({Action::click, to});
                moved = true;
            }
            if (!moved && !collect.empty()) {
                act({Action::click, collect[0]});
            }
        }
        if (level.rules.move_under_way()) {
            // A calmed tremble fades before the move arrives.
            const std::set<uint32_t> calmed = level.listener.calmed;
            for (uint32_t id : calmed) {
                act({Action::relocate, Vector2l(), id});
            }
            act({Action::finish, Vector2l()});
        }
        // The screen's delayed calls: strikes and further blasts.
        auto& listener = level.listener;
        // A strike or a blast may queue more of either, so this goes on until both lists are
        // empty, with strikes first.
        while (!listener.queued_strikes.empty() || !listener.queued_explosions.empty()) {
            if (!listener.queued_strikes.empty()) {
                // Copied before the erase, which would leave a reference to the front element
                // dangling.
                const Vector2l c = listener.queued_strikes.front();
                listener.queued_strikes.erase(listener.queued_strikes.begin());
                act({Action::strike, c});
            } else {
                const auto e = listener.queued_explosions.front();
                listener.queued_explosions.erase(listener.queued_explosions.begin());
                act({Action::explosion, e.centre, e.radius, e.count});
            }
        }
        // The step is checked when the move has arrived and the queues are empty; the states in
        // between are not compared.
        breach = check_step(level, before, frozen_or_gates);
        if (!breach.empty()) {
            breach = "step " + std::to_string(step) + ": " + breach;
            return Ending::none;
        }
    }
    return Ending::none;
}

TEST(RandomGames, PlayedOutWithoutLosingOrDuplicatingCells) {
    std::map<Ending, int32_t> endings;
    int32_t bonus_uses = 0;
    for (uint32_t seed = 1; seed <= KX_RULES_GAME_SEEDS; ++seed) {
        const GeneratedLevel generated = generate_level(seed);
        SeededRandomSource random(seed);
        Level level(random);
        level.setup = generated.setup;
        level.start();
        std::vector<Action> script;
        // Checks the board right after start(). The snapshot is of the same moment, so the
        // differences are all 0 and what counts is the views, the faults and the groups of six.
        std::string breach = check_step(level, Snapshot(level), generated.frozen_or_gates);
        Ending ending = Ending::none;
        if (breach.empty()) {
            ending = play(level, seed, generated.frozen_or_gates, script, breach);
        }
        ASSERT_EQ(breach, "") << "seed " << seed;
        // Reached without a breach, so none here means that 3000 steps were not enough; the bonus
        // mode and the forced colour show what the game was waiting for.
        ASSERT_NE(ending, Ending::none) << "seed " << seed << ": no end within the bound (bonus mode " << level.rules.bonus_mode() << ", forced '" << level.rules.forced_paint_colour() << "')";
        ++endings[ending];
        for (const auto& used : level.rules.bonuses_used()) {
            bonus_uses += used.second;
        }

        if (seed % 4 == 0) {
            // A new source with the same seed gives the rules the same draws, and the script takes
            // the place of the player.
            SeededRandomSource replay_random(seed);
            Level replay(replay_random);
            replay.setup = generated.setup;
            replay.start();
            for (const Action& a : script) {
                perform(replay, a);
            }
            // The complete logs must agree, so an extra, missing or reordered call shows up even
            // if both games end with the same board.
            ASSERT_EQ(replay.listener.log, level.listener.log) << "seed " << seed << " replays differently";
        }
    }
    // The player both wins and loses some games, so both ends are exercised.
    EXPECT_GT(endings[Ending::won], 0);
    EXPECT_GT(endings[Ending::lost], 0);
    // Makes sure the bonuses really were used, as the checks above would also pass if the player
    // never used one.
    EXPECT_GT(bonus_uses, 0);
}

} // namespace
