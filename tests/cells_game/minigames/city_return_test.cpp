/*
 * Follows a city screen's scenario through a minigame and back, to see when the way back moves the
 * scenario on. The fixture keeps a city alive whose scenario stops at its first action, while a
 * shared trace collects the name of each action the city is asked to run. A test may accept an
 * offer through the city's offers, then plays a mahjong game to its end and reads the trace. A
 * second entry means that the scenario went on.
 */
#include "../game_flow/support/ScreenFlowFixtures.h"

#include "cells_game/city_screen/CityMinigameOffers.h"
#include "cells_game/screen_kit/BaseGameLevelScreen.h"
#include "cells_game/screen_kit/BaseScreenWithScenario.h"
#include "cells_game/screen_kit/KeptCityScreen.h"
#include "cells_game/minigames/BaseMahjongLevelScreen.h"
#include "cells_game/minigames/minigame_screens.h"
#include "kx/xml_parser/XMLNode.h"

#include <gtest/gtest.h>

#include <set>

namespace kx {
namespace cells_game {
namespace {

// A kept city whose scenario waits on its "offer" action.
class WaitingCity : public BaseScreenWithScenario, public KeptCityScreen {
public:
    WaitingCity(GameScreen* game, std::vector<std::string>* trace) : BaseScreenWithScenario("city", game), trace_(trace) {}
    // The answer decides whether the scenario moves on: false holds it at this action, true lets
    // it take the next one. An action without the attribute answers true.
    bool on_scenario_action(const Element& action) override {
        trace_->push_back(action->name());
        return action->attribute_bool("answer", true);
    }
    void on_level_in() override {}
    void on_level_out() override {}
    void on_level_retry() override {}
    void rebuild_from_city() override {}
    mathematics::Vector2f build_panel_item_position(const std::string&) const override { return {}; }
    // Joins the offers to the way back: the accepted offer lives in the offers object, so a return
    // without one has nothing to continue.
    bool take_minigame_return() override { return offers.take_return(); }

    CityMinigameOffers offers;

private:
    // Not owned: it points at the fixture's vector, which has to outlive the city.
    std::vector<std::string>* trace_;
};

class CityReturn : public test_support::MinigameFlowFixture {
protected:
    void SetUp() override {
        MinigameFlowFixture::SetUp();
        put_animation("mahjong_slot", test_support::fade_animation_bytes("control", {{0.0f, 1.0f}, {0.6f, 0.0f}}));
        put_document("mahjong.xml", "<mahjong><groups/><layout lx='2' ly='1' lz='1'><layer><column data='1'/>"
                     "<column data='1'/></layer></layout></mahjong>");
        // The offer holds the scenario, while "after" carries no answer and passes. "after" in the
        // trace therefore proves that the offer was left behind.
        put_document("scenario.xml",
                     "<root><scenarios><s><phases><a><offer answer='false'/><after/></a></phases></s></scenarios></root>");
        city = std::make_shared<WaitingCity>(game.get(), &trace);
        game->kept_city_screen = city;
        city->create_scenario_layer();
        // Starting runs the offer at once: the tests find it in the trace before any time has run.
        city->start_scenario("s", false);
    }
    void TearDown() override {
        // Both references go before the base fixture tears down, as the city was built on a raw
        // pointer to the game.
        game->kept_city_screen.reset();
        city.reset();
        MinigameFlowFixture::TearDown();
    }

    // A mahjong game skipped and its result closed: the way back runs.
    void play_mahjong() {
        auto screen = std::make_shared<BaseMahjongLevelScreen>("mahjong", game.get(), 0);
        screens->switch_screen(screen);
        run(0.6f);
        screen->on_skip_clicked();
        ASSERT_NE(result(), nullptr);
        result()->on_close_click();
        run(1.0f);
    }

    std::vector<std::string> trace;
    std::shared_ptr<WaitingCity> city;
};

TEST_F(CityReturn, AnAcceptedOfferContinuesTheCityScenarioOnce) {
    ASSERT_EQ(trace, std::vector<std::string>{"offer"});
    CityMinigameOffers::Progress progress;
    // The launch is only checked here; play_mahjong builds its own screen. What links that game to
    // the scenario is the state this call leaves in the city's offers.
    const auto answer = city->offers.answer(progress, {"mahjong", "face5", 0, 0}, true, true);
    ASSERT_TRUE(answer.launch);
    play_mahjong();
    EXPECT_EQ(trace, (std::vector<std::string>{"offer", "after"}));
    EXPECT_EQ(screens->stack().back().screen, city) << "back on the city";
    // A second game with no new answer: the accepted offer was used up by the first return, so the
    // trace stays as it was.
    play_mahjong();
    EXPECT_EQ(trace, (std::vector<std::string>{"offer", "after"}));
}

TEST_F(CityReturn, TheDevelopersChooserContinuesNothing) {
    play_mahjong();
    EXPECT_EQ(trace, std::vector<std::string>{"offer"}) << "the scenario still waits on its own offer";
    EXPECT_EQ(screens->stack().back().screen, city);
}

TEST_F(CityReturn, TheOfferedKindsWithAScreenAreTheOnesBuiltEachWithItsOwnClassNumber) {
    // Starting with the base class's number also catches a screen that merely inherits type_id()
    // and never gives its own.
    std::set<int32_t> numbers = {BaseGameLevelScreen::s_type_id};
    for (const char* kind : {"puzzle", "memory", "differences", "mahjong", "hog", "chess", ""}) {
        const auto screen = build_minigame_screen(kind, game.get(), 0);
        EXPECT_EQ(screen != nullptr, minigame_kind_has_screen(kind)) << kind;
        if (screen) {
            EXPECT_TRUE(numbers.insert(screen->type_id()).second) << kind << " answers another class's number";
        }
    }
}

} // namespace
} // namespace cells_game
} // namespace kx
