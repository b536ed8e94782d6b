/*
 * Checks how the city picks a minigame to offer and what an answer to the offer leaves behind.
 * choose draws on the game list, the standing buildings and the progress kept by name, and the
 * offer it gives carries that game's step and level. answer writes the new step and level into
 * progress and tells whether to launch the game or go on with the scenario. A launch holds the
 * scenario back until take_return is called.
 */
#include "../city_model/support/city_fixtures.h"
#include "cells_game/city_screen/CityMinigameOffers.h"
#include "cells_game/minigames/minigame_screens.h"
#include "kx/xml_parser/xml_syntax.h"

#include <gtest/gtest.h>

namespace kx {
namespace cells_game {
namespace {

test::CityText offers_city() {
    test::CityText text;
    text.buildings = "<b name='house'/><b name='well'/><b name='mill'/>";
    text.building_descs = "<house><level_0/><orientation_0/></house><well><level_0/><orientation_0/></well>"
                          "<mill><level_0/><orientation_0/></mill>";
    return text;
}

struct MinigameOffersTest : ::testing::Test {
    std::unique_ptr<City> city = test::make_city(offers_city());
    // The puzzle heads the list, yet it stays out of the choice until a mill is placed; order in
    // the list matters only between games of equal step.
    std::shared_ptr<xml_parser::XMLNode> games = xml_parser::read_xml(
        "<root><game building='mill' name='puzzle' face='face2'/>"
        "<game building='house' name='mahjong' face='face5'/>"
        "<game building='well' name='memory'/></root>");
    CityMinigameOffers::Progress progress;
    CityMinigameOffers offers;

    std::string offered() {
        const auto offer = CityMinigameOffers::choose(games, *city, progress);
        return offer ? offer->name : "<none>";
    }
};

TEST_F(MinigameOffersTest, TheLeastOfferedGameOfAStandingBuildingComesFirst) {
    EXPECT_EQ(offered(), "<none>");
    test::place(*city, "house", 0);
    test::place(*city, "well", 0);
    const auto first = CityMinigameOffers::choose(games, *city, progress);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "mahjong");
    EXPECT_EQ(first->face, "face5");
    // Declined once, the tie goes to the next game of equal step.
    offers.answer(progress, *first, false, true);
    // mahjong now has step 1, while memory has no entry yet and counts as 0.
    EXPECT_EQ(offered(), "memory");
    progress["memory"] = {1, 0};
    EXPECT_EQ(offered(), "mahjong") << "both offered once: the earlier one";
    test::place(*city, "mill", 0);
    // With the mill standing, puzzle enters at step 0 against 1 and 1.
    EXPECT_EQ(offered(), "puzzle");
    EXPECT_FALSE(CityMinigameOffers::choose(nullptr, *city, progress));
}

TEST_F(MinigameOffersTest, AnswersRecordStepsAndLevels) {
    test::place(*city, "house", 0);
    auto offer = CityMinigameOffers::choose(games, *city, progress);
    ASSERT_TRUE(offer);
    EXPECT_TRUE(offers.answer(progress, *offer, false, true).continue_scenario);
    // The offer is chosen afresh before each answer, because answer counts on from the step inside
    // the offer: the first one, used again, would record step 1 twice.
    offer = CityMinigameOffers::choose(games, *city, progress);
    offers.answer(progress, *offer, false, true);
    EXPECT_EQ(progress["mahjong"].step, 2);
    EXPECT_EQ(progress["mahjong"].level, 0);
    EXPECT_FALSE(offers.awaiting_return());
    offer = CityMinigameOffers::choose(games, *city, progress);
    const CityMinigameOffers::Answer played = offers.answer(progress, *offer, true, true);
    EXPECT_TRUE(played.launch);
    EXPECT_FALSE(played.continue_scenario);
    EXPECT_EQ(played.level, 0) << "the level before the raise";
    EXPECT_EQ(progress["mahjong"].step, 3);
    EXPECT_EQ(progress["mahjong"].level, 1);
    // The way back continues the scenario once.
    EXPECT_TRUE(offers.take_return());
    EXPECT_FALSE(offers.take_return());
}

TEST_F(MinigameOffersTest, APlayedGameWithoutAScreenIsTakenAsClose) {
    // Built by hand, with no entry in progress: step 4 becomes 5 from the offer alone, and level 2
    // stays, since only a launch raises it.
    const CityMinigameOffers::Offer offer{"chess", "face2", 4, 2};
    const CityMinigameOffers::Answer answer =
        offers.answer(progress, offer, true, minigame_kind_has_screen(offer.name));
    EXPECT_FALSE(answer.launch);
    EXPECT_TRUE(answer.continue_scenario);
    EXPECT_EQ(progress["chess"].step, 5);
    EXPECT_EQ(progress["chess"].level, 2);
    EXPECT_FALSE(offers.take_return()) << "nothing waits for a game that never started";
}

TEST_F(MinigameOffersTest, NeedSyncWaitsForTwoWonLevels) {
    EXPECT_TRUE(CityMinigameOffers::offer_waits(true, 0));
    // One won level still waits and two do not; without the flag even zero levels hold nothing
    // back.
    EXPECT_TRUE(CityMinigameOffers::offer_waits(true, 1));
    EXPECT_FALSE(CityMinigameOffers::offer_waits(true, 2));
    EXPECT_FALSE(CityMinigameOffers::offer_waits(false, 0));
}

} // namespace
} // namespace cells_game
} // namespace kx
