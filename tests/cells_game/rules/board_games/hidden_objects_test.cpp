// Choosing the objects of a hidden-object picture and the climbing error sound.
#include "cells_game/rules/board_games/HiddenObjects.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using kx::cells_game::HiddenObjectErrors;
using kx::cells_game::HiddenObjectLayer;
using kx::cells_game::SeededRandomSource;
using kx::cells_game::choose_hidden_objects;
using kx::cells_game::hidden_object_base_name;
using kx::cells_game::is_hidden_object_candidate;

TEST(HiddenObjectNames, BaseNamesAndCandidates) {
    // A tail that starts with " -" goes first, then the digits and spaces at the end: "old key 12
    // -s" becomes "old key 12" and then "old key". A name made of nothing else ends up empty.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"cup 2", "cup"}, {"cup3", "cup"}, {"cup -x", "cup"}, {"cup", "cup"}, {"old key 12 -s", "old key"},
        {"42", ""},       {"1 2 ", ""},    {"", ""},         {" -x", ""}};
    for (const auto& n : names) {
        EXPECT_EQ(hidden_object_base_name(n.first), n.second) << n.first;
    }
    const std::vector<std::string> exclusions = {"$", "@"};
    EXPECT_TRUE(is_hidden_object_candidate("vase", exclusions));
    // This name holds neither "$" nor "@"; the " -" tail alone rules it out. The exclusions count
    // at the start of a name as well as inside it.
    EXPECT_FALSE(is_hidden_object_candidate("vase -shadow", exclusions));
    EXPECT_FALSE(is_hidden_object_candidate("$flowers", exclusions));
    EXPECT_FALSE(is_hidden_object_candidate("wall @2", exclusions));
    EXPECT_FALSE(is_hidden_object_candidate("17", exclusions)); // digits only: no object
}

// The results below are positions in this list. "cup1" and "cup2" share the base name "cup", and
// with "$" excluded the candidates are 0, 1, 2 and 5.
std::vector<HiddenObjectLayer> picture() {
    return {{"cup1", true}, {"vase", true}, {"cup2", false}, {"cup1 -shadow", true}, {"$back", true}, {"lamp", true}};
}

TEST(HiddenObjectChoice, TakeAllVisitsEveryLayerOnce) {
    SeededRandomSource random(1);
    // A count of -1 means all. The second cup follows the first directly, ahead of the vase,
    // because copies are taken together with their object.
    EXPECT_EQ(choose_hidden_objects(picture(), {"$"}, -1, random), (std::vector<int32_t>{0, 2, 1, 5}));
}

TEST(HiddenObjectChoice, RandomPicksBringTheirCopies) {
    for (uint32_t seed = 1; seed <= 50; ++seed) {
        SeededRandomSource random(seed);
        // The count is in objects, not layers, so one pick can return two layers.
        const auto taken = choose_hidden_objects(picture(), {"$"}, 1, random);
        const std::set<int32_t> got(taken.begin(), taken.end());
        // One pick: either the cup with its hidden copy, the vase, or the lamp.
        EXPECT_TRUE(got == std::set<int32_t>({0, 2}) || got == std::set<int32_t>({1}) || got == std::set<int32_t>({5}))
            << "seed " << seed;
    }
}

TEST(HiddenObjectChoice, CountAboveTheCandidatesTakesThemAll) {
    SeededRandomSource random(3);
    const auto taken = choose_hidden_objects(picture(), {"$"}, 9, random);
    // There are three distinct objects, so a count of 9 runs out of names and must stop there.
    EXPECT_EQ(std::set<int32_t>(taken.begin(), taken.end()), (std::set<int32_t>{0, 1, 2, 5}));
    EXPECT_TRUE(choose_hidden_objects({}, {}, 3, random).empty());
    // The one layer is excluded, so the choice has to cope with having nothing to draw from.
    EXPECT_TRUE(choose_hidden_objects({{"$a", true}}, {"$"}, 2, random).empty());
}

TEST(HiddenObjectErrorSounds, ClimbStartOverAndFall) {
    HiddenObjectErrors errors;
    std::vector<int32_t> sounds;
    for (int i = 0; i < 7; ++i) {
        sounds.push_back(errors.miss());
    }
    // The sound is the whole part of the level before the miss raises it by 1. The level is capped
    // at 5.999, which keeps the sound at 5 from the sixth miss on.
    EXPECT_EQ(sounds, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 5}));
    EXPECT_FLOAT_EQ(errors.level(), 5.999f);
    errors.found();
    EXPECT_EQ(errors.miss(), 0);
    errors.miss();
    errors.update(1.0f); // 2 -> 1.5
    // The whole part of 1.5 is 1. This miss lifts the level to 2.5, and the long update that
    // follows would take off far more, so the level stops at 0.
    EXPECT_EQ(errors.miss(), 1);
    errors.update(100.0f);
    EXPECT_FLOAT_EQ(errors.level(), 0.0f);
}

} // namespace
