#include "../menus/support/MenuFixture.h"

#include "cells_game/screen_kit/money_effect.h"
#include "cells_game/screen_kit/NumericTextControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/MoveControlModifier.h"

#include "kx/render_system/TrueTypeFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace kx {
namespace cells_game {
namespace {

using mathematics::Vector2f;

class MoneyEffect : public test_support::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        put_scene("building_money", {{"price_back", 0, 0, 120, 40}, {"plus", 0, 0, 20, 40, true},
                                     {"price", 0, 0, 80, 40, true}, {"gold", 80, 0, 40, 40, true},
                                     {"silver", 80, 0, 40, 40, true}}, 120, 40);
        put_animation("building_money", test_support::fade_animation_bytes(
                                            "control", {{0.0f, 1.0f}, {1.0f, 0.0f}}, {{"default_end", 1.0f}}));
        screen = std::make_shared<base_game::BaseScreenControl>(&ui, "screen");
    }

    std::vector<std::shared_ptr<user_interface::BaseControl>> effects() const {
        std::vector<std::shared_ptr<user_interface::BaseControl>> found;
        for (const auto& child : screen->children()) {
            if (child->name() == "money effect") found.push_back(child);
        }
        return found;
    }

    // The plate hugs the amount and the coin: the same margin at either end.
    static float hugging_width(const NumericTextControl& text, bool plus) {
        const float digits = text.font ? std::ceil(text.font->text_width(text.text())) : 0.0f;
        return 11.0f + (plus ? 23.0f : 0.0f) + digits + 6.0f + 40.0f + 16.0f;
    }
    static const NumericTextControl* amount_of(const user_interface::BaseControl& effect) {
        for (const auto& layer : effect.children())
            if (layer->name() == "price" && !layer->children().empty())
                return dynamic_cast<const NumericTextControl*>(layer->children().front().get());
        return nullptr;
    }

    std::shared_ptr<base_game::BaseScreenControl> screen;
    RunningMovers movers;
};

TEST_F(MoneyEffect, ShowsSignedAmountAndIconCentredOnThePoint) {
    // A gain carries its plus sign (a layer of its own left of the digits); a cost its minus.
    const struct {
        int32_t amount;
        const char* currency;
        const wchar_t* text;
        bool plus;
    } cases[] = {{-120, "gold", L"-120", false}, {0, "gold", L"0", false}, {35, "silver", L"35", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        screen = std::make_shared<base_game::BaseScreenControl>(&ui, "screen");
        spawn_money_effect(*screen, movers, c.amount, c.currency, Vector2f(500.4f, 300.0f));
        ASSERT_EQ(effects().size(), 1u);
        const auto effect = effects().back();
        EXPECT_FALSE(effect->is_enabled());
        const NumericTextControl* text = amount_of(*effect);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), c.text);
        // The plate hugs the amount and the coin, and the label is centred on its point.
        const float width = hugging_width(*text, c.plus);
        EXPECT_EQ(effect->size(), Vector2f(width, 40));
        EXPECT_EQ(control_position(*effect), Vector2f(std::round(500.4f - width / 2), 280));
        bool icon_shown = false, other_shown = false;
        const user_interface::BaseControl *plus = nullptr, *price = nullptr, *coin = nullptr, *plate = nullptr;
        for (const auto& layer : effect->children()) {
            if (layer->name() == "plus") plus = layer.get();
            else if (layer->name() == "price") price = layer.get();
            else if (layer->name() == "price_back") plate = layer.get();
            else if (layer->name() == c.currency) icon_shown = layer->is_visible(), coin = layer.get();
            else other_shown = other_shown || layer->is_visible();
        }
        ASSERT_TRUE(plus && price && coin && plate);
        EXPECT_EQ(plus->is_visible(), c.plus);
        // Right against the digits, which fill the price box; the coin just after them.
        if (c.plus) {
            EXPECT_FLOAT_EQ(control_position(*plus).x + plus->size().x, control_position(*price).x);
        }
        EXPECT_FLOAT_EQ(control_position(*price).x + price->size().x + 6.0f, control_position(*coin).x);
        EXPECT_FLOAT_EQ(width - (control_position(*coin).x + coin->size().x), 16.0f);
        EXPECT_FLOAT_EQ(plate->size().x, width);
        EXPECT_TRUE(icon_shown) << c.currency;
        EXPECT_FALSE(other_shown) << c.currency;
    }
}

// A plate cut in three keeps its rounded ends as drawn and stretches only its
// straight middle: a long amount ("+100000") must not thicken the rim.
TEST_F(MoneyEffect, ThePlatesEndsKeepTheirWidthHoweverLongTheAmount) {
    put_scene("building_money", {{"price_back", 0, 0, 18, 40}, {"price_back_middle", 18, 0, 84, 40},
                                 {"price_back_end", 102, 0, 18, 40}, {"plus", 0, 0, 20, 40, true},
                                 {"price", 0, 0, 80, 40, true}, {"gold", 80, 0, 40, 40, true},
                                 {"silver", 80, 0, 40, 40, true}}, 120, 40);
    for (const int32_t amount : {-5, -1000, 100000, 999999}) {
        SCOPED_TRACE(amount);
        screen = std::make_shared<base_game::BaseScreenControl>(&ui, "screen");
        spawn_money_effect(*screen, movers, amount, "gold", Vector2f(500, 300));
        ASSERT_EQ(effects().size(), 1u);
        const auto effect = effects().back();
        std::map<std::string, const user_interface::BaseControl*> plate;
        for (const auto& layer : effect->children()) plate[layer->name()] = layer.get();
        const auto *start = plate["price_back"], *middle = plate["price_back_middle"], *end = plate["price_back_end"];
        ASSERT_TRUE(start && middle && end);
        const float width = effect->size().x;
        EXPECT_EQ(start->size().x, 18.0f) << "the left end is stretched";
        EXPECT_EQ(end->size().x, 18.0f) << "the right end is stretched";
        EXPECT_EQ(control_position(*start).x, 0.0f);
        EXPECT_EQ(control_position(*middle).x, 18.0f);
        EXPECT_EQ(middle->size().x, width - 36.0f) << "a gap or an overlap in the plate";
        EXPECT_EQ(control_position(*end).x, width - 18.0f);
    }
}

// A label never starts over one of the screen's buttons, where it would read
// as the button's price: it starts just above it.
TEST_F(MoneyEffect, ALabelStartsAboveAButtonItWouldCover) {
    screen->set_size(Vector2f(1024, 768));
    const std::vector<ScreenArea> buttons = {{{124, 674}, {72, 72}}, {{852, 642}, {160, 114}}};
    const struct {
        Vector2f point;
        float bottom;
    } cases[] = {{{140, 690}, 674}, {{930, 700}, 642}, {{500, 700}, 720}, {{140, 400}, 420}};
    for (const auto& c : cases) {
        spawn_money_effect(*screen, movers, -4, "gold", c.point, buttons);
        const auto effect = effects().back();
        EXPECT_EQ(control_position(*effect).y + effect->size().y, c.bottom) << c.point.x << "," << c.point.y;
        update_running_movers(movers, 5.0f);
    }
}

// A label paid near the top of the screen never rises into the purse's
// plates there: its rise ends short of them, or it starts lower.
TEST_F(MoneyEffect, ALabelRisesNoFurtherThanThePlatesAboveIt) {
    screen->set_size(Vector2f(1024, 768));
    const std::vector<ScreenArea> purse = {{{0, 4}, {290, 40}}, {{290, 4}, {420, 46}}};
    for (const Vector2f point : {Vector2f(140, 150), Vector2f(500, 60), Vector2f(140, 20), Vector2f(800, 150)}) {
        spawn_money_effect(*screen, movers, -60, "silver", point, {}, purse);
        const auto effect = effects().back();
        float highest = control_position(*effect).y;
        for (int step = 0; step < 30 && !effects().empty(); ++step) {
            highest = std::min(highest, control_position(*effect).y);
            update_running_movers(movers, 0.05f);
        }
        const bool under_purse = point.x < 710.0f;
        const float plate_bottom = point.x < 290.0f ? 44.0f : 50.0f;
        if (under_purse) EXPECT_GE(highest, plate_bottom) << "the label at " << point.x << "," << point.y << " crosses the purse";
        else EXPECT_LE(highest, 150.0f - 20.0f - 150.0f) << "a label clear of the plates rises as far as ever";
        update_running_movers(movers, 5.0f);
    }
}

// Pairs taken in quick succession at one place must not stack their labels.
TEST_F(MoneyEffect, LabelsAtOnePlaceRiseOneBelowTheOtherWithoutOverlapAndAreRemovedAtTheEnd) {
    auto overlap = [](const user_interface::BaseControl& a, const user_interface::BaseControl& b) {
        const Vector2f p = control_position(a), q = control_position(b);
        return p.x < q.x + b.size().x && q.x < p.x + a.size().x && p.y < q.y + b.size().y && q.y < p.y + a.size().y;
    };
    spawn_money_effect(*screen, movers, 5, "gold", Vector2f(300, 300));
    spawn_money_effect(*screen, movers, 6, "gold", Vector2f(300, 300));
    ASSERT_EQ(effects().size(), 2u);
    const float left = std::round(300.0f - effects()[0]->size().x / 2);
    EXPECT_EQ(control_position(*effects()[1]), Vector2f(left, 320)) << "just below the first";
    update_running_movers(movers, 0.3f);
    // The third comes while both still rise over its place, the fourth above
    // them, just clear of the nearest, which would catch up with it.
    spawn_money_effect(*screen, movers, 7, "gold", Vector2f(310, 300));
    spawn_money_effect(*screen, movers, 8, "gold", Vector2f(280, 215));
    auto now = effects();
    ASSERT_EQ(now.size(), 4u);
    for (float t = 0.0f; t < 0.6f; t += 0.05f) {
        now = effects();
        ASSERT_EQ(now.size(), 4u) << t;
        for (size_t i = 0; i < now.size(); ++i) {
            for (size_t j = i + 1; j < now.size(); ++j) EXPECT_FALSE(overlap(*now[i], *now[j])) << i << " " << j;
        }
        update_running_movers(movers, 0.05f);
    }
    update_running_movers(movers, 1.0f);
    EXPECT_TRUE(effects().empty());
    EXPECT_TRUE(movers.empty());
    // With the place clear again a label is centred on its point.
    spawn_money_effect(*screen, movers, 8, "gold", Vector2f(300, 300));
    ASSERT_EQ(effects().size(), 1u);
    EXPECT_EQ(control_position(*effects().back()), Vector2f(std::round(300.0f - effects().back()->size().x / 2), 280));
}

// A label at a building by the screen's edge starts wholly on the screen,
// however far off it its point lies.
TEST_F(MoneyEffect, ALabelAtTheScreensEdgeStartsWhollyOnIt) {
    screen->set_size(Vector2f(1024, 768));
    // Where the label's left side starts, by its width.
    const struct {
        Vector2f point;
        float right_share;
        float top;
    } cases[] = {{{1010, 440}, 1.0f, 420}, {{-30, 440}, 0.0f, 420}, {{500, 10}, 0.5f, 0}, {{500, 790}, 0.5f, 728}};
    for (const auto& c : cases) {
        spawn_money_effect(*screen, movers, -40, "silver", c.point);
        const float width = effects().back()->size().x;
        const float left = c.right_share == 0.5f ? std::round(500.0f - width / 2) : c.right_share * (1024.0f - width);
        EXPECT_EQ(control_position(*effects().back()), Vector2f(left, c.top)) << c.point.x << "," << c.point.y;
        update_running_movers(movers, 5.0f);
    }
}

TEST_F(MoneyEffect, MissingPartsStillRiseAndGo) {
    put_scene("building_money", {{"frame", 0, 0, 60, 20}}, 60, 20);
    put_animation("building_money", test_support::fade_animation_bytes("control", {{0.0f, 1.0f}}));
    spawn_money_effect(*screen, movers, 9, "gold", Vector2f(100, 100));
    ASSERT_EQ(effects().size(), 1u);
    update_running_movers(movers, 0.016f);
    EXPECT_TRUE(effects().empty());
    EXPECT_TRUE(movers.empty());
}

} // namespace
} // namespace cells_game
} // namespace kx
