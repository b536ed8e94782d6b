/*
 * Plays the memories minigame on a board of two columns and two rows and checks fines, pair
 * payments, the delayed result, the tutorial page and the pictures on a card. open() supplies the
 * level text and shows a new screen; pairs() then reads the deal from the game behind the screen,
 * so tests can hit or miss on purpose wherever the symbols lie. Clicks change the score in that
 * game, and the hero is paid when the level ends. Completing the board opens the result after a
 * short delay, whereas skipping opens it at once.
 */
#include "support/MinigameFixture.h"

#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/minigames/BaseMemoriesLevelScreen.h"
#include "cells_game/minigames/minigame_screens.h"
#include "kx/base_game/AnimatedControl.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

using Card = std::pair<int32_t, int32_t>;

// Two columns of two cards: two pairs; every miss is fined.
const char* const kBoard =
    "<memories><level lx='2' ly='2' fail_steps='1' fail_scores='-10' pair_scores='10' gold='7' silver='3'/></memories>";

class MemoriesScreen : public test_support::MinigameFixture {
protected:
    // The base SetUp comes first, as the animation is added to what it prepares.
    void SetUp() override {
        MinigameFixture::SetUp();
        // The card stays fully opaque up to "appear" at 0.2 seconds and fades out only between
        // there and 0.6.
        put_animation("memories_slot", test_support::fade_animation_bytes(
                                           "control", {{0.0f, 1.0f}, {0.2f, 1.0f}, {0.6f, 0.0f}}, {{"appear", 0.2f}}));
    }

    // The screen's kind is "memory" while its document is "memories.xml"; the two names are not
    // interchangeable.
    std::shared_ptr<BaseMemoriesLevelScreen> open(const std::string& file) {
        put_document("memories.xml", file);
        auto screen = std::make_shared<BaseMemoriesLevelScreen>("memory", game.get(), 0);
        screens->switch_screen(screen);
        run(0.6f);
        return screen;
    }

    // The two pairs of the deal, each as two cards.
    static std::vector<std::pair<Card, Card>> pairs(const BaseMemoriesLevelScreen& screen) {
        // Needs a playable 2 by 2 board, because each card is dereferenced without a null check.
        std::vector<std::pair<Card, Card>> found;
        const Card cards[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
        for (int i = 0; i < 4; ++i) {
            // Starting j after i compares two cards once and no card with itself. With symbols A,
            // B, B, A in the order above, the result is (0,0) with (1,1), then (0,1) with (1,0).
            for (int j = i + 1; j < 4; ++j) {
                if (screen.game().card(cards[i].first, cards[i].second)->symbol ==
                    screen.game().card(cards[j].first, cards[j].second)->symbol) {
                    found.push_back({cards[i], cards[j]});
                }
            }
        }
        return found;
    }

    // One call turns one card, so a pair takes two clicks.
    static void click(BaseMemoriesLevelScreen& screen, const Card& card) { screen.on_pair(card.first, card.second); }
};

TEST_F(MemoriesScreen, MissIsFinedPairsPayAndTheResultComesOnceAfterTheDelay) {
    auto screen = open(kBoard);
    ASSERT_EQ(screen->error(), "");
    EXPECT_EQ(screen->card(1, 1)->name(), "container");
    const auto found = pairs(*screen);
    // The indexing below relies on exactly two pairs.
    ASSERT_EQ(found.size(), 2u);
    click(*screen, found[0].first);
    click(*screen, found[0].first);  // the same card again: nothing
    // The first cards of two different pairs cannot match, so this is a sure miss: 100 - 10 = 90.
    click(*screen, found[1].first);  // a miss, fined at once
    EXPECT_EQ(screen->game().score().score(), 90);
    // The label's target is compared, not its text, so the check does not depend on how far the
    // shown number has come.
    EXPECT_EQ(screen->scores_text()->target_value(), 90);
    // Gives the missed cards time to turn back before they are clicked again.
    run(1.0f);
    for (const auto& pair : found) {
        click(*screen, pair.first);
        click(*screen, pair.second);
    }
    // Two pairs at 10 each lift 90 to 110. They follow each other without a miss, which makes the
    // streak 2.
    EXPECT_EQ(screen->game().score().score(), 110);
    EXPECT_EQ(screen->game().best_streak(), 2);
    EXPECT_EQ(screen->effect_moves().size(), 2u);
    // Skip in the completion delay pays nothing more.
    screen->on_skip_clicked();
    // Neither the last pair nor the skip opens the result at once; it is there after a further
    // 0.25 seconds.
    EXPECT_EQ(result(), nullptr);
    screens->update(0.1f);
    screens->update(0.15f);
    ASSERT_NE(result(), nullptr);
    EXPECT_FALSE(test_support::label_left_on(*screen)) << "a pair's label rises under the result";
    // The 110 points plus the level's 7 gold; the skip during the delay has not cost the player
    // the completion reward.
    EXPECT_EQ(game->hero()->gold, gold_before + 117);
    EXPECT_EQ(game->hero()->silver, silver_before + 3);
    EXPECT_TRUE(result()->scene()->find("data_0")->is_visible()) << "the best streak";
}

// The result's shade stops the board: the last pair, still showing its faces
// then, would stand under it for good.
TEST_F(MemoriesScreen, TheLastPairHasVanishedUnderTheResult) {
    auto screen = open(kBoard);
    ASSERT_EQ(screen->error(), "");
    for (const auto& pair : pairs(*screen)) {
        click(*screen, pair.first);
        click(*screen, pair.second);
    }
    // Only 0.25 seconds pass, less than the 0.6 the animation needs to fade out by itself. Full
    // transparency below therefore means that the cards were brought to their end before the
    // result covered them.
    screens->update(0.1f);
    screens->update(0.15f);
    ASSERT_NE(result(), nullptr);
    for (const Card& card : {Card{0, 0}, Card{0, 1}, Card{1, 0}, Card{1, 1}}) {
        // The first child of a card is the animated slot, whose alpha carries the fade.
        const auto& slot = screen->card(card.first, card.second)->children().front();
        EXPECT_FLOAT_EQ(slot->colour().a, 0.0f) << "card " << card.first << "," << card.second << " still shows";
    }
}

// After a skip the deal can still be read, but turning a matching pair earns nothing: the hero
// keeps the 100 points, without the level's 7 gold and 3 silver.
TEST_F(MemoriesScreen, SkipPaysTheScoreAloneAndStopsTheCards) {
    auto screen = open(kBoard);
    screen->on_skip_clicked();
    ASSERT_NE(result(), nullptr);
    const auto found = pairs(*screen);
    click(*screen, found[0].first);
    click(*screen, found[0].second);
    EXPECT_EQ(game->hero()->gold, gold_before + 100);
    EXPECT_EQ(game->hero()->silver, silver_before);
}

TEST_F(MemoriesScreen, UnplayableBoardsLeaveOnlySkip) {
    // No level at all, then three cards, which cannot form pairs, then sixteen. The last count is
    // even, so an odd number of cards is not the only ground for refusal.
    for (const char* file : {"<memories/>", "<memories><level lx='3' ly='1'/></memories>",
                             "<memories><level lx='4' ly='4'/></memories>"}) {
        auto screen = open(file);
        EXPECT_NE(screen->error(), "") << file;
        EXPECT_EQ(screen->card(0, 0), nullptr);
        EXPECT_EQ(screen->game().score().score(), 0);
        screen->on_skip_clicked();
        ASSERT_NE(result(), nullptr);
        // Closes the dialog and lets it go, so that the next board starts with no result on show.
        result()->on_close_click();
        run(0.6f);
    }
    // Checked once after the loop, as three skips at a score of 0 must leave the purse as it was.
    EXPECT_EQ(game->hero()->gold, gold_before);
}

// A page left open (the player quit) comes back on the next play; once closed
// by a click the cards take clicks and no later play shows it.
TEST_F(MemoriesScreen, TheTutorialPageComesBackUntilClosedThenTheCardsPlay) {
    use_shipped_tutorials();
    // Opens the level and abandons it with the page still up, which must not count as having seen
    // it.
    ASSERT_NE(tutorial_page(*open(kBoard)), nullptr);
    auto screen = open(kBoard);
    ASSERT_NE(tutorial_page(*screen), nullptr);
    close_tutorial(*screen);
    // The search starts at (0,0), and that card has a partner on a full board, so this is card
    // (0,0).
    const Card card = pairs(*screen)[0].first;
    // Goes through the screen position, so the click would not reach the card if the page still
    // lay above it.
    click_at(screen->card_centre(card.first, card.second));
    EXPECT_EQ(screen->game().first_card().x, card.first);
    EXPECT_EQ(screen->game().first_card().y, card.second);

    EXPECT_EQ(tutorial_page(*open(kBoard)), nullptr);
}

// What the card (0, 0) holds face down ("slot") and turned ("symbol"): the
// first two letters of each picture's name.
std::vector<std::vector<std::string>> memory_card_parts(const BaseMemoriesLevelScreen& screen) {
    // One inner list per part of the card, in child order, so the expected values also fix what
    // lies beneath what.
    std::vector<std::vector<std::string>> parts;
    for (const auto& part : screen.card(0, 0)->children()) {
        parts.emplace_back();
        for (const auto& child : part->children()) parts.back().push_back(child->name().substr(0, 2));
    }
    return parts;
}

TEST_F(MemoriesScreen, ACardShowsTheDrawnBackFaceDownAndItsSymbolOnTheFaceTurned) {
    // Set before open(), because the cards are built from this scene. Here "ca" is the start of
    // "card_back", and the face "-0" comes before the symbol when turned.
    put_scene("bricks", {{"-0", 0, 0, 46, 66}, {"-1", 0, 0, 46, 66}, {"card_back", 0, 0, 46, 66}}, 46, 66);
    auto screen = open(kBoard);
    ASSERT_EQ(screen->error(), "");
    EXPECT_EQ(memory_card_parts(*screen), (std::vector<std::vector<std::string>>{{"ca"}, {"-0", "s0"}}));
}

// With no "card_back" in the scene, "-0" moves to the face-down part and the turned part holds the
// symbol alone.
TEST_F(MemoriesScreen, WithoutADrawnBackTheFaceIsTheBack) {
    auto screen = open(kBoard);
    ASSERT_EQ(screen->error(), "");
    EXPECT_EQ(memory_card_parts(*screen), (std::vector<std::vector<std::string>>{{"-0"}, {"s0"}}));
}

TEST_F(MemoriesScreen, GameFlowBuildsTheMemoryKind) {
    put_document("memories.xml", kBoard);
    // The cast checks the type of the screen built, which a plain null check would not.
    EXPECT_NE(std::dynamic_pointer_cast<BaseMemoriesLevelScreen>(build_minigame_screen("memory", game.get(), 0)),
              nullptr);
}

} // namespace
} // namespace cells_game
} // namespace kx
