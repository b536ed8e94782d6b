/*
 * Measures how hard a campaign's levels are by letting the greedy player play them, then looks for
 * faults in the resulting curve and in what the levels hold. Measuring gives one set of figures
 * per level in campaign order; the curve check relies on that order, since it pairs figures with
 * levels by index and compares neighbours. The content check plays no games, but it too walks the
 * levels in order, to know which elements came earlier. Both return their faults as text, and the
 * table prints the same figures the curve check reads.
 */
#include "level_check.h"

#include "greedy_player.h"

#include "cells_game/player/LevelsManager.h"
#include "cells_game/rules/cells_level/CellsContainer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <sstream>
#include <thread>

namespace kx {
namespace cells_game {

namespace {

constexpr int32_t kBoardSide = CellsContainer::board_size;

// Bounds the search: a level still unwon after this many games is reported as not won, which does
// not prove that it cannot be.
constexpr int32_t kSearchGames = 100;
// The greedy player's patience, the same for every level: a level that needs
// more moves is harder. The search may take longer, as a player may.
constexpr int32_t kPatience = 60;
// Played on this long, a game ends only when the board fills: the danger of a
// level, where the patience above measures its length.
constexpr int32_t kLongPatience = 300;

LevelFigures measure(const BuiltLevel& level, int32_t seeds) {
    LevelFigures f;
    f.name = level.name;
    f.seeds = seeds;
    const CellsLevelSetup setup = setup_of(level);
    for (int32_t seed = 1; seed <= seeds; ++seed) {
        GreedyPlayer player(setup, static_cast<uint32_t>(seed));
        if (player.play(kPatience)) {
            ++f.greedy_wins;
            continue;
        }
        // The same game goes on for 240 more moves, 300 in all. The result of the call is dropped:
        // only a lost game is counted, and a late win changes no figure.
        player.play(kLongPatience - kPatience);
        if (player.rules().lost()) ++f.full_board_losses;
    }
    f.winnable = f.greedy_wins > 0;
    // Seeds continue after the measured ones, so no game repeats a seed already tried. The wander
    // runs through 3, 4, 5, 6, 2 and round again, and each game gets 240 moves instead of 60.
    for (int32_t game = 1; !f.winnable && game <= kSearchGames; ++game) {
        f.search_tries = game;
        f.winnable = GreedyPlayer(setup, static_cast<uint32_t>(seeds + game), 2 + game % 5).play(kPatience * 4);
    }
    return f;
}

// Whole percent, rounded down: 7 wins in 12 games give 58. Without games the share is 0, which
// avoids a division by zero.
int32_t share(const LevelFigures& f) { return f.seeds ? f.greedy_wins * 100 / f.seeds : 0; }
int32_t losses(const LevelFigures& f) { return f.seeds ? f.full_board_losses * 100 / f.seeds : 0; }

// Words of a level's name and the element each one promises.
const std::vector<std::pair<std::string, std::vector<std::string>>>& name_words() {
    // One element of a row is enough to keep the word's promise. The words are searched for inside
    // the lowercased title, so they must be lowercase here and also match within longer words.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
        {"stone", {"stones", "double_stones"}},
        {"boulder", {"double_stones"}},
        {"lock", {"locks"}},
        {"frozen", {"locks"}},
        {"ice", {"locks"}},
        {"coin", {"silver_coins", "gold_coins"}},
        {"silver", {"silver_coins", "temple_silver"}},
        {"gold", {"gold_coins", "temple_gold"}},
        {"temple", {"temple_red", "temple_green", "temple_blue", "temple_yellow", "temple_orange", "temple_magenta",
                    "temple_white", "temple_black", "temple_black_white", "temple_chameleon", "temple_all_cells",
                    "temple_stone", "temple_double_stone", "temple_silver", "temple_gold"}},
        {"shrine", {"temple_red", "temple_green", "temple_blue", "temple_yellow", "temple_orange", "temple_magenta",
                    "temple_white", "temple_black", "temple_black_white", "temple_chameleon", "temple_all_cells",
                    "temple_stone", "temple_double_stone", "temple_silver", "temple_gold"}},
        {"gate", {"gates"}},
        {"nervous", {"nervous"}},
        {"restless", {"nervous"}},
        {"hole", {"holes"}},
        {"gap", {"holes"}},
        {"field", {"fields"}},
        {"hidden", {"hidden_pickups"}},
        {"white", {"white", "temple_white", "temple_black_white"}},
        {"black", {"black", "temple_black", "temple_black_white"}},
        {"chameleon", {"temple_chameleon"}},
        {"chain", {"chains"}},
    };
    return table;
}

// Words of a level's name that promise more than one cell of a kind.
const std::vector<std::pair<std::string, int32_t>>& plural_words() {
    // Each word is tied to one cell type, and the board needs at least two cells of exactly that
    // type.
    static const std::vector<std::pair<std::string, int32_t>> table = {
        {"locks", cell_type::frozen}, {"coins", cell_type::coin}, {"holes", cell_type::no_cell},
        {"fields", cell_type::field_bonus}};
    return table;
}

std::string lower(std::string s) {
    // The inner cast matters: tolower is undefined for negative values other than EOF, and a plain
    // char can be negative.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::vector<LevelFigures> measure_campaign(const Campaign& campaign, int32_t seeds, int32_t threads) {
    std::vector<LevelFigures> figures(campaign.levels.size());
    std::atomic<size_t> next{0};
    // Workers draw the next level from a shared counter, so a slow level does not hold up the
    // others. Each index goes to one worker and the vector has its full size beforehand, so the
    // writes need no lock.
    auto work = [&] {
        for (size_t i = next++; i < campaign.levels.size(); i = next++) figures[i] = measure(campaign.levels[i], seeds);
    };
    std::vector<std::thread> pool;
    // The calling thread works too, so the pool holds one less; with threads at 1 or below,
    // everything runs here.
    for (int32_t t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    return figures;
}

std::vector<std::string> curve_faults(const Campaign& campaign, const std::vector<LevelFigures>& figures) {
    std::vector<std::string> faults;
    std::map<int32_t, int32_t> hardest; // chapter -> lowest share
    std::map<int32_t, std::pair<int32_t, int32_t>> lost; // chapter -> full-board losses, games
    for (size_t i = 0; i < figures.size() && i < campaign.levels.size(); ++i) {
        const BuiltLevel& l = campaign.levels[i];
        const int32_t s = share(figures[i]);
        if (!figures[i].winnable) faults.push_back(l.name + ": not won by any game of the search");
        auto it = hardest.find(l.chapter);
        hardest[l.chapter] = it == hardest.end() ? s : std::min(it->second, s);
        lost[l.chapter].first += figures[i].full_board_losses;
        lost[l.chapter].second += figures[i].seeds;
        // The first level has nothing to be compared with, but its figures are already in the
        // chapter totals.
        if (i == 0) continue;
        const BuiltLevel& before = campaign.levels[i - 1];
        const int32_t s0 = share(figures[i - 1]);
        const std::string after = std::to_string(s) + "% after " + std::to_string(s0) + "%";
        if (before.chapter == l.chapter) {
            // A level that brings something new may be easier, but not so
            // much that the chapter starts over.
            if (s > s0 + 10) faults.push_back(l.name + ": " + after);
            else if (s < s0 - 20) faults.push_back(l.name + ": falls to " + after);
        } else if (s < s0) {
            // A new chapter may open easier by any amount, since only a drop in the share is
            // tested here.
            faults.push_back(l.name + ": opens its chapter at " + std::to_string(s) + "%, below the last level's " +
                             std::to_string(s0) + "%");
        }
    }
    // Each chapter is compared with the one numbered one lower; where there is none, as for the
    // first, nothing is checked. Equal shares pass.
    for (const auto& h : hardest) {
        const auto before = hardest.find(h.first - 1);
        if (before != hardest.end() && h.second > before->second) {
            faults.push_back("chapter " + std::to_string(h.first) + ": hardest level at " + std::to_string(h.second) +
                             "%, easier than chapter " + std::to_string(before->first) + "'s " +
                             std::to_string(before->second) + "%");
        }
    }
    // Taken over the pooled games of a chapter, not averaged over its levels; a chapter without
    // games counts as 0.
    const auto percent = [](const std::pair<int32_t, int32_t>& p) { return p.second ? p.first * 100 / p.second : 0; };
    for (const auto& c : lost) {
        const auto before = lost.find(c.first - 1);
        if (before != lost.end() && percent(c.second) < percent(before->second)) {
            faults.push_back("chapter " + std::to_string(c.first) + ": " + std::to_string(percent(c.second)) +
                             "% of games lost with a full board, fewer than chapter " +
                             std::to_string(before->first) + "'s " + std::to_string(percent(before->second)) + "%");
        }
    }
    return faults;
}

std::vector<std::string> content_faults(const Campaign& campaign) {
    std::vector<std::string> faults;
    std::set<std::string> seen;
    for (const BuiltLevel& l : campaign.levels) {
        const std::set<std::string> holds = elements_of(l);
        const std::string title = lower(l.title);
        for (const auto& word : name_words()) {
            if (title.find(word.first) == std::string::npos) continue;
            const bool held = std::any_of(word.second.begin(), word.second.end(),
                                          [&](const std::string& e) { return holds.count(e) > 0; });
            if (!held) faults.push_back(l.name + ": \"" + l.title + "\" names " + word.first + " the board lacks");
        }
        for (const auto& plural : plural_words()) {
            if (title.find(plural.first) == std::string::npos) continue;
            const auto n = std::count_if(l.board.cells.begin(), l.board.cells.end(),
                                         [&](const CellsLevelDescription::Cell& c) { return c.type == plural.second; });
            if (n < 2) {
                faults.push_back(l.name + ": \"" + l.title + "\" names " + plural.first + ", the board holds " +
                                 std::to_string(n));
            }
        }
        for (const std::string& e : l.introduces) {
            if (!holds.count(e)) faults.push_back(l.name + ": brings " + e + " but does not hold it");
            if (seen.count(e)) faults.push_back(l.name + ": brings " + e + ", held before");
        }
        // An element held before any level brought it arrives unexplained.
        for (const std::string& e : holds) {
            // Elements that start with the 8 characters "colours_", and "pickups", may turn up
            // without a level bringing them.
            if (e.compare(0, 8, "colours_") == 0 || e == "pickups") continue;
            if (!seen.count(e) && std::find(l.introduces.begin(), l.introduces.end(), e) == l.introduces.end()) {
                faults.push_back(l.name + ": holds " + e + " before a level brought it");
            }
        }
        // Added after the checks, or the level's own elements would count as held before. An
        // element that arrived unannounced joins as well, so it is reported once and not again at
        // each later level.
        seen.insert(holds.begin(), holds.end());
        // A thing placed after its gate wipes the bars from its cell: it
        // stands open among shut ones and looks reachable.
        CellsLevelSetup start = setup_of(l);
        for (const GateArea& gate : l.gates) {
            for (int32_t y = 0; y < kBoardSide; ++y) {
                for (int32_t x = 0; x < kBoardSide; ++x) {
                    const CellRecord& c = start.cell(x, y);
                    // Positions without a cell are exempt; any other cell in the gate's area has
                    // to be blocked when the level starts.
                    if (!gate.holds(x, y) || c.type == cell_type::no_cell || c.blocked != 0) continue;
                    faults.push_back(l.name + ": cell " + std::to_string(x) + "," + std::to_string(y) + " inside gate " +
                                     std::to_string(gate.group) + " stands open");
                }
            }
        }
    }
    // The city lights one sign a board, each carrying the next letter: a short
    // word leaves won boards blank, a long one never shows its end.
    std::map<int32_t, size_t> boards;
    // Chapters come from the level's name here, not from the chapter field the curve check uses.
    for (const BuiltLevel& l : campaign.levels) ++boards[LevelsManager::chapter_of(l.name)];
    for (size_t c = 0; c < campaign.chapter_words.size(); ++c) {
        const std::string& word = campaign.chapter_words[c];
        // Words are stored from 0 while chapters count from 1. A chapter without boards reads as 0
        // here, so a word given for it is reported; an empty word is passed over.
        const size_t n = boards[static_cast<int32_t>(c + 1)];
        if (!word.empty() && word.size() != n) {
            faults.push_back("chapter " + std::to_string(c + 1) + ": the word " + word + " has " +
                             std::to_string(word.size()) + " letters for " + std::to_string(n) + " boards");
        }
    }
    return faults;
}

std::string figures_table(const std::vector<LevelFigures>& figures) {
    std::ostringstream out;
    out << "level  greedy wins  share  full board  search\n";
    for (const LevelFigures& f : figures) {
        const std::string wins = std::to_string(f.greedy_wins) + "/" + std::to_string(f.seeds);
        const std::string won = std::to_string(share(f)) + "%";
        const std::string lost = std::to_string(losses(f)) + "%";
        // Padding brings the columns to their headings' widths of 7, 13, 7 and 12 and leaves at
        // least one space after a longer value: "60/100" gets 7 spaces. The last column shows a
        // dash when the greedy player won and no search was needed.
        out << f.name << std::string(f.name.size() < 7 ? 7 - f.name.size() : 1, ' ') << wins
            << std::string(wins.size() < 13 ? 13 - wins.size() : 1, ' ') << won
            << std::string(won.size() < 7 ? 7 - won.size() : 1, ' ') << lost
            << std::string(lost.size() < 12 ? 12 - lost.size() : 1, ' ')
            << (f.winnable ? (f.search_tries ? "won after " + std::to_string(f.search_tries) : "-") : "NOT WON") << "\n";
    }
    return out.str();
}

} // namespace cells_game
} // namespace kx
