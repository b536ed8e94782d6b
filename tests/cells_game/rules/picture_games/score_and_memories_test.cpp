/*
 * Checks the score that a minigame keeps and the card-pairing game that owns one. The score starts
 * at a level value, falls at regular intervals, never goes below zero and is turned into gold and
 * silver by a single finish. The card game is set up by read_level and then deal, after which each
 * click opens a card, completes a pair or counts as a miss, and pairs and fines change the same
 * score object. Finishing that score also closes the board to clicks. Card positions are found by
 * looking at the dealt board, so the scripted plays do not depend on how a seed shuffles it.
 */
#include "cells_game/rules/picture_games/MemoriesGame.h"
#include "cells_game/rules/picture_games/MinigameScore.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

#include <map>

#ifndef KX_MINIGAME_SEEDS
// The build can define another count; the perfect-memory test plays one whole game for each seed
// up to it.
#define KX_MINIGAME_SEEDS 500
#endif

using kx::cells_game::MemoriesGame;
using kx::cells_game::MinigamePayment;
using kx::cells_game::MinigameScore;
using kx::cells_game::SeededRandomSource;

TEST(MinigameScore, PeriodicUpdatesFallToZeroAndPauseForScenarios) {
    // The level defaults: 100 at the start, -1 every 5 s.
    MinigameScore score = MinigameScore::from_level(*kx::xml_parser::read_xml("<layout/>"));
    struct Step {
        float dt;
        bool running;
        bool updated;
        int32_t score;
    };
    // The steps share one running timer, so their order matters. The two paused steps add up to 10
    // s, twice the period, and would cost points if paused time were counted.
    const Step steps[] = {
        {4.9f, true, false, 100}, {0.1f, true, true, 99},   // reaches the period
        {4.0f, false, false, 99}, {6.0f, false, false, 99}, // a scenario runs: paused
        {7.0f, true, true, 98},   {0.5f, true, false, 98},  // excess dropped, timer starts over
    };
    for (const auto& s : steps) {
        // At most one update happens per call, and the return value tells the caller whether the
        // shown score needs refreshing: 7 s takes off one point, not more.
        EXPECT_EQ(score.advance(s.dt, s.running), s.updated);
        EXPECT_EQ(score.score(), s.score);
    }
    // 200 periods would take 200 points from the 98 left, so the score has to stop at 0. Negative
    // amounts given to add below are held at the same limit.
    for (int i = 0; i < 200; ++i) {
        score.advance(5.0f, true);
    }
    EXPECT_EQ(score.score(), 0);
    score.add(-10);
    EXPECT_EQ(score.score(), 0);
}

TEST(MinigameScore, SkipAtTheStartPaysTheStartScoreAndKeysAreRead) {
    MinigamePayment pay;
    // Ending without completion pays the current score alone; the completion bonus and the silver
    // are left out.
    ASSERT_TRUE(MinigameScore::from_level(*kx::xml_parser::read_xml("<layout/>")).finish(false, &pay));
    EXPECT_EQ(pay.gold, 100);
    EXPECT_EQ(pay.silver, 0);
    MinigameScore keyed = MinigameScore::from_level(*kx::xml_parser::read_xml(
        R"(<layout start_scores="50" update_period="2" update_scores="-5" gold="3" silver="4"/>)"));
    EXPECT_TRUE(keyed.advance(2.0f, true));
    EXPECT_EQ(keyed.score(), 45);
    ASSERT_TRUE(keyed.finish(true, &pay));
    // One period takes 50 down to 45, and the completion adds the level's gold of 3.
    EXPECT_EQ(pay.gold, 48);
    EXPECT_EQ(pay.silver, 4);
}

TEST(MinigameScore, FinishPaysOnceByHowTheGameEnded) {
    struct Case {
        bool completed;
        int32_t gold;
        int32_t silver;
    };
    for (const Case c : {Case{false, 100, 0}, Case{true, 110, 7}}) {
        // The arguments are the start score, the period, the change per period, and the gold and
        // silver for completion. Hence 100 + 10 = 110 gold and 7 silver when completed, but 100
        // and 0 when skipped.
        MinigameScore score(100, 5.0f, -1, 10, 7);
        MinigamePayment pay;
        ASSERT_TRUE(score.finish(c.completed, &pay));
        EXPECT_EQ(pay.gold, c.gold);
        EXPECT_EQ(pay.silver, c.silver);
        // A skip in the completion delay (or a completion after a skip) pays nothing more.
        MinigamePayment again{-1, -1};
        EXPECT_FALSE(score.finish(!c.completed, &again));
        EXPECT_EQ(again.gold, -1);
        // 10 s is well past the 5 s period, yet a finished score no longer changes.
        EXPECT_FALSE(score.advance(10.0f, true));
        EXPECT_EQ(score.score(), 100);
    }
}

namespace {

// Makes names such as "s01-pic0", where the number after the s is the group. Names are added group
// by group, so a symbol's index divided by the members per group identifies its group.
std::vector<std::string> symbols_in_groups(int groups, int members) {
    std::vector<std::string> names;
    for (int g = 1; g <= groups; ++g) {
        for (int m = 0; m < members; ++m) {
            names.push_back("s" + std::string(g < 10 ? "0" : "") + std::to_string(g) + "-pic" + std::to_string(m));
        }
    }
    return names;
}

MemoriesGame game_from(const std::string& level, const std::vector<std::string>& symbols, uint32_t seed = 1) {
    MemoriesGame game;
    const auto root = kx::xml_parser::read_xml("<root>" + level + "</root>");
    // A function that returns a value cannot use Google Test's ASSERT macros, so a failure here is
    // recorded and the game is returned anyway. The level has to be read before the deal, which
    // needs the board's size.
    EXPECT_EQ(game.read_level(*root, 0), "");
    SeededRandomSource random(seed);
    EXPECT_EQ(game.deal(symbols, random), "");
    return game;
}

} // namespace

TEST(MemoriesDeal, DefaultBoardIsFiveByFourFromTenGroupsCentred) {
    const auto names = symbols_in_groups(12, 3);
    const MemoriesGame game = game_from("<level/>", names);
    ASSERT_EQ(game.lx(), 5);
    ASSERT_EQ(game.ly(), 4);
    std::map<int32_t, int> counts;
    std::map<int32_t, int> per_group;
    for (int c = 0; c < 5; ++c) {
        for (int r = 0; r < 4; ++r) {
            const int32_t symbol = game.card(c, r)->symbol;
            ++counts[symbol];
            // With three names per group, indices 0 to 2 are the first group, 3 to 5 the second,
            // and so on.
            ++per_group[symbol / 3];
        }
    }
    // 5 x 4 is 20 cards, so 10 pairs: ten different symbols, each lying twice.
    EXPECT_EQ(counts.size(), 10u);
    for (const auto& entry : counts) {
        EXPECT_EQ(entry.second, 2);
    }
    EXPECT_EQ(per_group.size(), 10u);  // no two pairs from one group
    const auto origin = MemoriesGame::card_position(0, 0, 5, 4);
    EXPECT_EQ(origin.x, 372.0f);
    EXPECT_EQ(origin.y, 234.0f);
    const auto last = MemoriesGame::card_position(4, 3, 5, 4);
    // Four steps of 60 across and, below, three steps of 80 down. The midpoint between the first
    // and last card is (492, 354).
    EXPECT_EQ(last.x, 372.0f + 240.0f);
    EXPECT_EQ(last.y, 234.0f + 240.0f);
    // Groups are keyed by the number in the name, so "s07" and "s07-x" both land under 7 and the
    // x12 name does not.
    EXPECT_EQ(MemoriesGame::symbol_groups({"s07", "s07-x", "x12-y"}).at(7).size(), 2u);
}

TEST(MemoriesDeal, UnplayableBoardsAreRefused) {
    struct Case {
        const char* name;
        const char* file;
        int groups;
    };
    // The group counts keep each case to one cause: 10 x 8 needs 40 pairs and 60 groups are on
    // offer, so only the size can refuse it. The huge sides multiply to ten billion, more than 32
    // bits can hold. The last case needs 8 pairs but has 7 groups.
    const Case cases[] = {
        {"no level element", "<root/>", 20},
        {"odd", R"(<root><l lx="3" ly="3"/></root>)", 20},
        {"empty", R"(<root><l lx="0" ly="4"/></root>)", 20},
        {"over 64 cards", R"(<root><l lx="10" ly="8"/></root>)", 60},
        {"huge sides", R"(<root><l lx="100000" ly="100000"/></root>)", 60},
        {"more pairs than symbol groups", R"(<root><l lx="4" ly="4"/></root>)", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoriesGame game;
        const auto root = kx::xml_parser::read_xml(c.file);
        SeededRandomSource random(1);
        // A board may be refused while the level is read or only at the deal, where the symbols
        // are known; either way no card may exist afterwards.
        std::string error = game.read_level(*root, 0);
        if (error.empty()) {
            error = game.deal(symbols_in_groups(c.groups, 2), random);
        }
        EXPECT_NE(error, "");
        EXPECT_EQ(game.card(0, 0), nullptr);
    }
}

TEST(MemoriesPlay, MissesFinesAndStreaks) {
    // Two cards of each symbol: find where they lie, then play scripted attempts.
    MemoriesGame game = game_from(R"(<l lx="4" ly="2" fail_steps="3" fail_scores="-7" pair_scores="5" start_scores="20"/>)",
                                  symbols_in_groups(4, 1));
    std::map<int32_t, std::vector<std::pair<int, int>>> where;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 2; ++r) {
            where[game.card(c, r)->symbol].push_back({c, r});
        }
    }
    // The map is ordered by symbol index, so a and b are the two cards of the first and of the
    // second symbol, wherever the deal put them.
    const auto a = where.begin()->second;
    const auto b = std::next(where.begin())->second;
    using Turn = MemoriesGame::Turn;
    struct Step {
        std::pair<int, int> card;
        Turn turn;
        bool fined;
        int32_t score, misses_left, streak, best;
    };
    // Each row holds the state after its click. The fine takes 20 to 13, then each pair adds 5,
    // giving 18 and 23. After a miss both cards are closed again, so the same two can be clicked
    // once more.
    const Step steps[] = {
        {a[0], Turn::first, false, 20, 3, 0, 0},
        {a[0], Turn::ignored, false, 20, 3, 0, 0},  // the same card again
        {b[0], Turn::miss, false, 20, 2, 0, 0},
        {a[0], Turn::first, false, 20, 2, 0, 0},
        {b[0], Turn::miss, false, 20, 1, 0, 0},
        {a[0], Turn::first, false, 20, 1, 0, 0},
        {b[0], Turn::miss, true, 13, 3, 0, 0},  // third miss: fined, count starts again
        {a[0], Turn::first, false, 13, 3, 0, 0},
        {b[0], Turn::miss, false, 13, 2, 0, 0},
        {a[0], Turn::first, false, 13, 2, 0, 0},
        {a[1], Turn::pair, false, 18, 3, 1, 1},  // a pair resets the misses
        {a[0], Turn::ignored, false, 18, 3, 1, 1},  // matched cards take no clicks
        {b[0], Turn::first, false, 18, 3, 1, 1},
        {b[1], Turn::pair, false, 23, 3, 2, 2},
    };
    for (const auto& s : steps) {
        const auto click = game.click(s.card.first, s.card.second);
        EXPECT_EQ(click.turn, s.turn);
        EXPECT_EQ(click.fined, s.fined);
        // The board has four pairs and the script finds two, so the game is never complete.
        EXPECT_FALSE(click.completed);
        EXPECT_EQ(game.score().score(), s.score);
        EXPECT_EQ(game.misses_left(), s.misses_left);
        EXPECT_EQ(game.streak(), s.streak);
        EXPECT_EQ(game.best_streak(), s.best);
    }
}

TEST(MemoriesPlay, FinesNeverTakeTheScoreBelowZero) {
    MemoriesGame game = game_from(R"(<l lx="2" ly="2" fail_steps="1" fail_scores="-30" start_scores="20"/>)",
                                  symbols_in_groups(2, 1));
    const int32_t s0 = game.card(0, 0)->symbol;
    // Each symbol lies on two cards, so if (0, 1) matches (0, 0), then (1, 0) cannot. This picks a
    // card that is sure to give a miss.
    std::pair<int, int> other = game.card(0, 1)->symbol != s0 ? std::pair{0, 1} : std::pair{1, 0};
    if (game.card(other.first, other.second)->symbol == s0) {
        other = {1, 1};
    }
    // With fail_steps at 1 every miss is fined. The first would take 20 to -10 and is held at 0;
    // the second starts from 0 and stays there.
    for (int i = 0; i < 2; ++i) {
        game.click(0, 0);
        EXPECT_TRUE(game.click(other.first, other.second).fined);
    }
    EXPECT_EQ(game.score().score(), 0);
}

TEST(MemoriesPlay, PerfectMemoryGamesPayScoreAndGold) {
    for (uint32_t seed = 1; seed <= KX_MINIGAME_SEEDS; ++seed) {
        SCOPED_TRACE(seed);
        MemoriesGame game = game_from(R"(<l lx="6" ly="4" gold="15" silver="4"/>)", symbols_in_groups(14, 2), seed);
        std::map<int32_t, std::vector<std::pair<int, int>>> where;
        for (int c = 0; c < 6; ++c) {
            for (int r = 0; r < 4; ++r) {
                where[game.card(c, r)->symbol].push_back({c, r});
            }
        }
        ASSERT_EQ(where.size(), 12u);
        size_t done = 0;
        for (const auto& entry : where) {
            ASSERT_EQ(entry.second.size(), 2u);
            EXPECT_EQ(game.click(entry.second[0].first, entry.second[0].second).turn, MemoriesGame::Turn::first);
            const auto click = game.click(entry.second[1].first, entry.second[1].second);
            EXPECT_EQ(click.turn, MemoriesGame::Turn::pair);
            // Only the twelfth pair completes the game. Google Test evaluates each argument once,
            // so the increment inside the check is counted once.
            EXPECT_EQ(click.completed, ++done == where.size());
        }
        EXPECT_EQ(game.best_streak(), 12);
        MinigamePayment pay;
        ASSERT_TRUE(game.score().finish(true, &pay));
        // The start score of 100, twelve pairs at 10 each and the level's gold of 15 make 235. No
        // time is advanced here, so nothing is taken off.
        EXPECT_EQ(pay.gold, 100 + 12 * 10 + 15);
        EXPECT_EQ(pay.silver, 4);
        // Once finished, the board takes no more clicks.
        EXPECT_EQ(game.click(0, 0).turn, MemoriesGame::Turn::ignored);
    }
}
