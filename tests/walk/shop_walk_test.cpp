// The shop in the real program: a new game opens it, an unaffordable wear
// shows its hint, an affordable one is bought and worn, a bought wear is put
// on over a clash through the question, the face editor turns the nose, and a
// restart finds the same clothes and purses.
#include "support/city_walk_steps.h"
#include "support/walk_steps.h"

#include "WindowApplication.h"

#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/menus/MainMenuScreen.h"
#include "cells_game/menus/ShopScreen.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace walk;

namespace {

using kx::cells_game::ShopScreen;

std::shared_ptr<ShopScreen> shop_on_view(const Turn& t) {
    auto shop = std::dynamic_pointer_cast<ShopScreen>(t.screen_on_view());
    return shop && t.screen_shown() ? shop : nullptr;
}

kx::cells_game::Hero& hero_of(const Turn& t) { return *t.application().game_screen()->hero(); }

// Points of the shop's scenes: group buttons, item slots, dialog buttons.
constexpr int kHatsX = 665, kTrousersX = 763, kGroupY = 220;
constexpr int kItemX = 630;
constexpr int item_y(int slot) { return 272 + 41 * slot + 19; }
constexpr int kYesX = 382, kBuyYesY = 444, kQuestionYesY = 444;
constexpr int kBackX = 110, kBackY = 735;

void require(const Turn& t, bool good, const wchar_t* what) {
    if (!good) t.application().fail(what);
}

// Closes the opening scenario's dialog the way its close button does.
// A revealed trophy stands solid once its holder has faded fully in and the
// sparkles over it have gone: a picture taken before shows it see-through.
bool trophies_at_rest(const kx::user_interface::BaseControl& control) {
    const auto* animated = dynamic_cast<const kx::base_game::AnimatedControl*>(&control);
    if (control.name() == "effect" && control.is_visible()) return false;
    if (control.name() == "holder" && (!Turn::at_rest(animated) || control.colour().a < 0.98f)) return false;
    for (const auto& child : control.children())
        if (child && !trophies_at_rest(*child)) return false;
    return true;
}

// A row in its worn look: at the state animation's "dress", the green plate
// shown and the owned look gone.
bool row_looks_worn(const ShopScreen& shop, const std::string& wear) {
    const auto& rows = shop.item_controls(wear);
    if (rows.empty() || !rows.front()->animation_instance || !rows.front()->animation_instance->animation) return false;
    const auto& state = *rows.front()->animation_instance;
    float worn = 0.0f, owned = 1.0f;
    for (const auto& layer : rows.front()->children()) {
        if (layer->name() == "worn") worn = layer->is_visible() ? layer->colour().a : 0.0f;
        if (layer->name() == "owned") owned = layer->is_visible() ? layer->colour().a : 0.0f;
    }
    return state.time == state.animation->marker_time("dress") && worn > 0.99f && owned < 0.01f;
}

void close_scenario_dialog(const std::shared_ptr<ShopScreen>& shop) {
    // The answer may hide the dialog and change the list.
    const auto dialogs = shop->dialogs();
    for (const auto& dialog : dialogs) {
        if (dialog.second && dialog.second->is_visible()) {
            dialog.second->on_button_clicked(false);
            return;
        }
    }
}

std::vector<Step> open_shop_steps(bool first_visit) {
    return {
        {"menu before the shop", [](const Turn& t) { return menu_on_view(t) != nullptr && t.settled(); },
         [first_visit](const Turn& t) {
             // The second chapter's clothes come for sale, as a won level gives them.
             if (first_visit) hero_of(t).unlock_collection("chapter_2");
             t.application().game_screen()->go_to_shop(false);
         }},
        {first_visit ? "shop with its welcome" : "shop without its welcome",
         [](const Turn& t) { return shop_on_view(t) && t.settled(); },
         [first_visit](const Turn& t) {
             // The welcome is said once: a later visit shows no dialog.
             bool shown = false;
             for (const auto& dialog : shop_on_view(t)->dialogs()) shown = shown || dialog.second->is_visible();
             require(t, shown == first_visit, first_visit ? L"no welcome" : L"the welcome came back");
             // The hero came in his starting shirt: its row says so, green with its tick.
             require(t, row_looks_worn(*shop_on_view(t), "linen_shirt"), L"the starting shirt's row does not look worn");
             if (first_visit) t.screenshot("shop_market_0");
             close_scenario_dialog(shop_on_view(t));
         }},
    };
}

std::vector<Step> shopping_steps() {
    static int32_t gold_before = 0, silver_before = 0;
    return {
        {"trousers", [](const Turn& t) { return shop_on_view(t) && t.settled(); },
         [](const Turn& t) { t.click(kTrousersX, kGroupY); }},
        // Inside the shop: counted turns for the hover delay and the tabs' redraw.
        {"hover a wear too dear", [](const Turn& t) { return t.turns_in_step() > 10; },
         [](const Turn& t) { t.move_to(kItemX, item_y(1)); }},
        {"its hint", [](const Turn& t) { return t.turns_in_step() > 20; },
         [](const Turn& t) {
             // The picture is of the bubble: shown in full when it is taken.
             bool shown = false;
             if (const auto shop = shop_on_view(t))
                 for (const auto& hint : shop->hints_layer()->children())
                     shown = shown || (hint->is_visible() && hint->colour().a > 0.99f);
             require(t, shown, L"no bubble at the wear too dear");
             t.screenshot("shop_hint");
             t.move_to(900, 100);
         }},
        {"hats", [](const Turn& t) { return t.turns_in_step() > 10; }, [](const Turn& t) { t.click(kHatsX, kGroupY); }},
        {"an affordable hat", [](const Turn& t) { return t.turns_in_step() > 10; },
         [](const Turn& t) {
             gold_before = hero_of(t).gold;
             silver_before = hero_of(t).silver;
             t.click(kItemX, item_y(1));
         }},
        {"the purchase question",
         [](const Turn& t) { return !shop_on_view(t) && t.screen_shown() && t.settled(); },
         [](const Turn& t) {
             t.screenshot("shop_buy_dialog");
             t.click(kYesX, kBuyYesY);
         }},
        {"bought and worn",
         [](const Turn& t) {
             const auto shop = shop_on_view(t);
             if (!shop || t.turns_in_step() < 10) return false;
             const auto& items = shop->item_controls("felt_cap");
             return items.empty() || !items.front()->animation_instance || !items.front()->animation_instance->playing;
         },
         [](const Turn& t) {
             auto shop = shop_on_view(t);
             const auto& hero = hero_of(t);
             const auto cap = hero.find_wear("felt_cap");
             require(t, cap && hero.gold == gold_before - cap->gold && hero.silver == silver_before - cap->silver,
                     L"the purse did not drop by the price");
             require(t, hero.is_wear_bought("felt_cap") && hero.is_wear_dressed("felt_cap"), L"the hat is not worn");
             const auto layer = shop->figure_layers() ? shop->figure_layers()->find("felt_cap") : nullptr;
             require(t, layer && layer->is_visible(), L"the figure does not wear the hat");
             const auto& items = shop->item_controls("felt_cap");
             const auto& state = items.empty() ? nullptr : items.front()->animation_instance;
             if (!state || !state->animation || state->time != state->animation->marker_time("dress")) {
                 t.application().fail(L"the hat's item is not at \"dress\": " +
                                      std::to_wstring(state ? state->time : -1.0f) + L" playing " +
                                      std::to_wstring(state && state->playing) + L" end " +
                                      std::to_wstring(state ? state->end_time : -1.0f));
             }
             t.click(kItemX, item_y(0));
         }},
        {"the clash question",
         [](const Turn& t) { return !shop_on_view(t) && t.screen_shown() && t.settled(); },
         [](const Turn& t) { t.click(kYesX, kQuestionYesY); }},
        {"the straw hat again", [](const Turn& t) { return shop_on_view(t) && t.settled(); },
         [](const Turn& t) {
             const auto& hero = hero_of(t);
             require(t, hero.is_wear_dressed("straw_hat") && !hero.is_wear_dressed("felt_cap"),
                     L"the question did not swap the hats");
             t.click(430, 735);
         }},
        {"face editor", [](const Turn& t) { return shop_on_view(t) && t.settled(); },
         [](const Turn& t) {
             gold_before = hero_of(t).nose_index;
             t.click(430, 340);  // the nose's right arrow
         }},
        {"nose turned",
         [](const Turn& t) {
             const auto shop = shop_on_view(t);
             return shop && Turn::at_rest(shop->face_editor_panel().get()) && t.turns_in_step() > 10;
         },
         [](const Turn& t) {
             require(t, hero_of(t).nose_index != gold_before, L"the nose did not change");
             // The list says what the figure wears: the straw hat put back on, the felt cap kept.
             const auto shop = shop_on_view(t);
             const auto looks = [&shop](const char* wear, const char* marker) {
                 const auto& items = shop->item_controls(wear);
                 const auto& state = items.empty() ? nullptr : items.front()->animation_instance;
                 return state && state->animation && state->time == state->animation->marker_time(marker);
             };
             require(t, looks("straw_hat", "dress") && looks("felt_cap", "undress"),
                     L"the hats' rows do not show the straw hat worn and the felt cap kept");
             t.screenshot("shop_face_editor");
             t.click(375, 648);
         }},
        {"back", [](const Turn& t) { return shop_on_view(t) && t.settled(); }, [](const Turn& t) { t.click(kBackX, kBackY); }},
    };
}

std::vector<Step> quit_steps() {
    std::vector<Step> steps = city_to_menu_steps("city after the shop");
    steps.push_back({"menu after the shop", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
                     [](const Turn& t) { t.click(kQuitX, kQuitY); }});
    return steps;
}

} // namespace

TEST_F(WalkTest, ShopBuysAndDressesAndKeepsItAfterARestart) {
    Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    std::filesystem::remove_all(settings.folder);

    std::vector<Step> steps = start_up_steps();
    for (const auto& list : {create_player_steps(), open_shop_steps(true), shopping_steps(), quit_steps()})
        steps.insert(steps.end(), list.begin(), list.end());
    expect_clean(run(settings, steps));
    for (const char* shot : {"shop_market_0", "shop_hint", "shop_buy_dialog", "shop_face_editor"})
        EXPECT_TRUE(std::filesystem::exists(settings.output + "/" + shot + ".png")) << shot;

    settings.output = folder() + "/screenshots_again";
    steps = start_up_steps();
    for (const Step& step : open_shop_steps(false)) steps.push_back(step);
    steps.push_back({"the same clothes and purses", [](const Turn& t) { return shop_on_view(t) && t.settled(); },
                     [](const Turn& t) {
                         const auto& hero = hero_of(t);
                         require(t, hero.is_wear_dressed("straw_hat") && hero.is_wear_bought("felt_cap") &&
                                        hero.gold == 50 && hero.silver == 60,
                                 L"the restart lost the clothes or the purses");
                         t.click(kBackX, kBackY);
                     }});
    for (const Step& step : quit_steps()) steps.push_back(step);
    expect_clean(run(settings, steps));
}

// A heroine at the second chapter who knows no artefact opens the trophies:
// the first trophy fades in with its sparkles and becomes known.
TEST_F(WalkTest, ShopTrophiesRevealTheFirstArtefact) {
    Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    std::filesystem::remove_all(settings.folder);

    std::vector<Step> steps = start_up_steps();
    for (const Step& step : create_player_steps()) steps.push_back(step);
    steps.push_back({"a heroine at 2_1", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
                     [](const Turn& t) {
                         auto game = t.application().game_screen();
                         game->hero()->is_male = false;
                         game->hero()->load_description();
                         game->progress().artifacts.clear();
                         // The demo has one chapter; the second chapter's first level stands in the catalogue.
                         kx::cells_game::LevelRecord level;
                         level.name = "2_1";
                         game->levels_manager()->levels.push_back(level);
                         game->levels_manager()->set_current_index(game->levels_manager()->level_count() - 1);
                         game->go_to_shop(true);
                     }});
    steps.push_back({"trophy 1 revealed",
                     [](const Turn& t) {
                         return shop_on_view(t) && t.settled() && !shop_on_view(t)->reveals_waiting() &&
                                trophies_at_rest(*shop_on_view(t)->trophies_panel());
                     },
                     [](const Turn& t) {
                         auto game = t.application().game_screen();
                         require(t, game->progress().artifacts == std::vector<std::string>{"artifact_1"},
                                 L"the first artefact is not known after the reveal");
                         require(t, shop_on_view(t)->trophies_panel()->is_enabled(), L"the shop did not open on its trophies");
                         t.screenshot("shop_trophies_reveal");
                         close_scenario_dialog(shop_on_view(t));
                     }});
    // Rested on, the trophy names itself: the longest name of all stands on the first.
    steps.push_back({"rest on the trophy", [](const Turn& t) { return shop_on_view(t) && t.settled(); },
                     [](const Turn& t) { t.move_to(160, 220); }});
    steps.push_back({"the trophy's name", [](const Turn& t) { return t.turns_in_step() > 60; },
                     [](const Turn& t) {
                         t.screenshot("shop_trophy_name");
                         t.move_to(900, 100);
                     }});
    steps.push_back({"back from the trophies", [](const Turn& t) { return shop_on_view(t) && t.settled(); },
                     [](const Turn& t) { t.click(kBackX, kBackY); }});
    for (const Step& step : quit_steps()) steps.push_back(step);
    expect_clean(run(settings, steps));
    EXPECT_TRUE(std::filesystem::exists(settings.output + "/shop_trophies_reveal.png"));
}
