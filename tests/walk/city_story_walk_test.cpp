// The campaign's story in the city: the architect's houses asked for in the
// workers' dialog, the mahjong offer of 1_6 won and the story going on after
// it, the chapter's end after 1_10 with its festival and gifts, and the
// campaign's last level's end, its chapter's festival and gifts, through the
// credits to the main menu.
#include "support/city_walk_steps.h"
#include "support/mahjong_walk_steps.h"
#include "support/tutorial_walk_steps.h"
#include "support/walk_steps.h"

#include "WindowApplication.h"
#include "../cells_game/city_screen/support/city_screen_access.h"

#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityMap.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/CityParticle.h"
#include "cells_game/city_model/CityStandHuman.h"
#include "cells_game/city_screen/CityArchitect.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/rules/cells_level/RandomSource.h"
#include "cells_game/game_flow/GameScreen.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/FrameListControl.h"
#include "cells_game/menus/IntroScreen.h"
#include "cells_game/minigames/BaseMahjongLevelScreen.h"
#include "kx/base_game/LayeredControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

using namespace walk;

namespace {

using kx::cells_game::GamePhase;
using kx::cells_game::GameScreen;

bool on_view(const Turn& t, const std::string& name) {
    const auto screen = t.screen_on_view();
    return screen && screen->name() == name && screen->is_shown() && t.settled();
}

bool story_shown(const Turn& t) {
    auto city = city_on_view(t);
    if (!city) return false;
    const auto story = city->dialogs().find("story");
    // A hidden dialog leaves its parent but stays in the list.
    return story != city->dialogs().end() && story->second->is_visible() && story->second->parent();
}

struct StoryBox {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    bool meets(const StoryBox& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
    std::wstring text() const {
        return L"(" + std::to_wstring(int(left)) + L"," + std::to_wstring(int(top)) + L")-(" + std::to_wstring(int(right)) +
               L"," + std::to_wstring(int(bottom)) + L")";
    }
};

StoryBox story_control_box(kx::user_interface::BaseControl& control) {
    const auto& m = control.world_transform();
    return {m(3, 0), m(3, 1), m(3, 0) + control.size().x, m(3, 1) + control.size().y};
}

// A city picture's box on the screen, all its frames together.
StoryBox story_item_box(const kx::cells_game::CityItemLayer& layer, const kx::mathematics::Vector2f& ground) {
    StoryBox box;
    const kx::mathematics::Vector2f at = layer.anchor + layer.picture_offset + ground;
    for (const auto& frame : layer.frames())
        box = {std::min(box.left, at.x + frame.offset.x), std::min(box.top, at.y + frame.offset.y),
               std::max(box.right, at.x + frame.offset.x + frame.size.x),
               std::max(box.bottom, at.y + frame.offset.y + frame.size.y)};
    return box;
}

// A festival's page shows the festival in the town it tells of: the statue
// and a drummer whole in the view, and no drummer the view shows half under
// the page, the stats bar or the buttons.
std::wstring festival_view_fault(const Turn& t) {
    const auto city = city_on_view(t);
    if (!city) return L"no city";
    const kx::mathematics::Vector2f ground = kx::cells_game::control_position(*inside(*city).ground());
    std::vector<std::pair<std::wstring, StoryBox>> covers;
    const auto story = city->dialogs().at("story");
    if (const auto frame = story->panel_layers()->find("frame")) covers.push_back({L"the page", story_control_box(*frame)});
    for (const auto& layer : inside(*city).stats_scene()->controls())
        if (layer->is_visible()) covers.push_back({L"the stats bar", story_control_box(*layer)});
    for (const auto& layer : inside(*city).buttons_scene()->controls()) {
        const std::string& name = layer->name();
        if (name.size() < 3 || name.compare(name.size() - 3, 3, " -n") != 0) continue;
        bool drawn = true;
        for (const kx::user_interface::BaseControl* c = layer.get(); c && drawn; c = c->parent()) drawn = c->is_visible();
        if (drawn && layer->world_colour().a > 0.0f)
            covers.push_back({L"the " + std::wstring(name.begin(), name.end() - 3) + L" button", story_control_box(*layer)});
    }
    const StoryBox screen{0.0f, 0.0f, city->size().x, city->size().y};
    // What covers the box, or "the screen's edge"; empty when it is whole in the free view.
    const auto hidden_by = [&](const StoryBox& b) -> std::wstring {
        if (b.left < screen.left || b.top < screen.top || b.right > screen.right || b.bottom > screen.bottom)
            return L"the screen's edge";
        for (const auto& cover : covers)
            if (cover.second.meets(b)) return cover.first;
        return {};
    };
    std::wstring fault;
    bool statue = false;
    for (const auto& building : inside(*city).building_views()) {
        if (!building || !building->description || building->description->name != "statue" || !building->diffuse_layer)
            continue;
        statue = true;
        const StoryBox b = story_item_box(*building->diffuse_layer, ground);
        const std::wstring by = hidden_by(b);
        if (!by.empty()) fault += L"the statue at " + b.text() + L" meets " + by + L"; ";
    }
    if (!statue) fault += L"no statue; ";
    size_t whole = 0;
    for (const auto& drummer : inside(*city).effect_people()) {
        if (!drummer || !drummer->diffuse_layer) continue;
        const StoryBox b = story_item_box(*drummer->diffuse_layer, ground);
        if (!b.meets(screen)) continue;
        const std::wstring by = hidden_by(b);
        if (by.empty()) ++whole;
        else if (by != L"the screen's edge") fault += L"a drummer at " + b.text() + L" half under " + by + L"; ";
    }
    if (whole == 0) fault += L"no drummer whole in the view; ";
    // One whose feet a building covers is left out of the drawing: a pair played by one.
    const auto& drawn_now = inside(*city).z_orderer()->children();
    for (const auto& drummer : inside(*city).effect_people()) {
        if (!drummer || !drummer->active || !drummer->diffuse_layer) continue;
        if (std::find(drawn_now.begin(), drawn_now.end(), drummer->diffuse_layer) == drawn_now.end())
            fault += L"a drummer at " + story_item_box(*drummer->diffuse_layer, ground).text() +
                     L" hidden behind a building; ";
    }
    // A drummer standing in another figure reads as one body with two heads.
    std::vector<std::pair<std::wstring, StoryBox>> figures;
    const auto drawn_box = [&](const std::shared_ptr<kx::cells_game::CityItemLayer>& layer, StoryBox& box) {
        if (!layer || layer->frames().empty()) return false;
        for (const kx::user_interface::BaseControl* c = layer.get(); c; c = c->parent())
            if (!c->is_visible()) return false;
        box = story_item_box(*layer, ground);
        return box.meets(screen);
    };
    std::vector<StoryBox> drummers;
    for (const auto& drummer : inside(*city).effect_people()) {
        StoryBox b;
        if (drummer && drawn_box(drummer->diffuse_layer, b)) drummers.push_back(b);
    }
    for (const auto& person : inside(*city).standing_people()) {
        StoryBox b;
        if (person && person->active && drawn_box(person->diffuse_layer, b)) figures.push_back({L"a townsman", b});
    }
    for (const auto& character : inside(*city).scenario_characters()) {
        StoryBox b;
        if (character.second && drawn_box(character.second->diffuse_layer, b))
            figures.push_back({L"the " + std::wstring(character.first.begin(), character.first.end()), b});
    }
    const auto stands_in = [](const StoryBox& a, const StoryBox& b) {
        const float across = std::min(a.right, b.right) - std::max(a.left, b.left);
        const float down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
        return across > 0.4f * std::min(a.right - a.left, b.right - b.left) &&
               down > 0.4f * std::min(a.bottom - a.top, b.bottom - b.top);
    };
    for (size_t i = 0; i < drummers.size(); ++i) {
        for (size_t j = i + 1; j < drummers.size(); ++j)
            if (stands_in(drummers[i], drummers[j]))
                fault += L"a drummer at " + drummers[i].text() + L" stands in another at " + drummers[j].text() + L"; ";
        for (const auto& figure : figures)
            if (stands_in(drummers[i], figure.second))
                fault += L"a drummer at " + drummers[i].text() + L" stands in " + figure.first + L" at " +
                         figure.second.text() + L"; ";
    }
    // A show lit under the page or the bar reads as sparks of the page's own.
    const auto lit = [](kx::cells_game::FrameListControl& frames) {
        bool drawn = !frames.frames().empty();
        for (const kx::user_interface::BaseControl* c = &frames; c && drawn; c = c->parent()) drawn = c->is_visible();
        return drawn && frames.frames()[std::min(frames.shown_frame(), frames.frames().size() - 1)].picture != nullptr;
    };
    for (const auto& show : inside(*city).fireworks()) {
        if (!show || !show->main_layer) continue;
        std::vector<kx::cells_game::FrameListControl*> parts{show->main_layer.get()};
        for (const auto& burst : show->bursts)
            if (burst) parts.push_back(burst.get());
        for (auto* part : parts) {
            if (!lit(*part)) continue;
            const StoryBox b = story_control_box(*part);
            const std::wstring by = hidden_by(b);
            if (b.meets(screen) && !by.empty() && by != L"the screen's edge")
                fault += L"a firework at " + b.text() + L" under " + by + L"; ";
        }
    }
    return fault;
}

kx::mathematics::Vector2f story_ground_at(const Turn& t) {
    const auto city = city_on_view(t);
    return city ? kx::cells_game::control_position(*inside(*city).ground()) : kx::mathematics::Vector2f(0.0f, 0.0f);
}

// Where the view stood when a page first showed: a chapter's end over its
// festival finds it there still, for one sliding under the page reads as the
// town jolting. Watched on every turn from before the page comes.
struct StillPageView {
    bool seen = false;
    kx::mathematics::Vector2f ground;

    void watch(const Turn& t) {
        if (!seen && story_shown(t)) {
            seen = true;
            ground = story_ground_at(t);
        }
    }
    std::wstring fault(const Turn& t) const {
        const kx::mathematics::Vector2f now = story_ground_at(t);
        if (!seen || now == ground) return {};
        return L"the view slid under the page from " + std::to_wstring(int(ground.x)) + L", " +
               std::to_wstring(int(ground.y)) + L" to " + std::to_wstring(int(now.x)) + L", " + std::to_wstring(int(now.y));
    }
};

// The city's "story" dialog closed by its button once it is up.
Step close_story(const std::string& what, const std::string& picture = std::string(),
                 std::function<std::wstring(const Turn&)> fault = nullptr,
                 std::shared_ptr<StillPageView> still = nullptr) {
    // Up for 40 turns: faded in.
    auto since = std::make_shared<long>(-1);
    return {what,
            [since, still](const Turn& t) {
                if (still) still->watch(t);
                if (!story_shown(t)) *since = -1;
                else if (*since < 0) *since = t.turns_in_step();
                return *since >= 0 && t.turns_in_step() - *since > 40;
            },
            [picture, fault, what, still](const Turn& t) {
                if (!picture.empty()) t.screenshot(picture);
                if (fault) {
                    const std::wstring found = fault(t);
                    if (!found.empty()) t.application().fail(std::wstring(what.begin(), what.end()) + L": " + found);
                }
                if (still && !still->fault(t).empty())
                    t.application().fail(std::wstring(what.begin(), what.end()) + L": " + still->fault(t));
                const auto story = city_on_view(t)->dialogs().at("story");
                if (const auto close = story->panel_layers()->find("close -n")) click_centre(t, *close);
            }};
}

// The game as the levels handler leaves it after a won level of that index.
Step level_won(const std::string& what, uint32_t index) {
    return {what,
            [](const Turn& t) {
                auto city = city_on_view(t);
                return city && !city->scenario() && t.settled();
            },
            [index](const Turn& t) {
                GameScreen& game = *t.application().game_screen();
                game.levels_manager()->current_index = index;
                game.progress().set_phase(GamePhase::level_out);
                game.dispatch_game_phase();
            }};
}

int32_t gold_before_offer = 0;
size_t buildings_before_architect = 0;

// Every price the architect's round shows stands whole on the screen over a
// building of the round, one for each: a player counts as many labels as
// buildings paid for. Each label is looked at in the turn it appears.
std::set<const kx::user_interface::BaseControl*> architect_prices_seen;
std::wstring architect_price_faults;

// No price waits for the view, none is rising.
bool prices_at_rest(const Turn& t) {
    auto city = city_on_view(t);
    if (!city || !t.settled() || inside(*city).held_payments() != 0) return false;
    const auto& children = city->children();
    return std::none_of(children.begin(), children.end(),
                        [](const auto& child) { return child->name() == "money effect"; });
}

void look_at_architect_prices(const Turn& t) {
    const auto city = city_on_view(t);
    if (!city) return;
    const kx::mathematics::Vector2f ground = kx::cells_game::control_position(*inside(*city).ground());
    const auto& views = inside(*city).building_views();
    std::vector<StoryBox> built;
    for (size_t i = buildings_before_architect; i < views.size(); ++i)
        if (views[i] && views[i]->diffuse_layer) built.push_back(story_item_box(*views[i]->diffuse_layer, ground));
    const StoryBox screen{0.0f, 0.0f, city->size().x, city->size().y};
    for (const auto& child : city->children()) {
        if (child->name() != "money effect" || !architect_prices_seen.insert(child.get()).second) continue;
        const StoryBox b = story_control_box(*child);
        if (b.left < screen.left || b.top < screen.top || b.right > screen.right || b.bottom > screen.bottom)
            architect_price_faults += L"a price at " + b.text() + L" off the screen; ";
        else if (std::none_of(built.begin(), built.end(), [&](const StoryBox& house) { return house.meets(b); }))
            architect_price_faults += L"a price at " + b.text() + L" over no building of the round; ";
    }
}

// The walk's folder; the walk runs in a process of its own, forked after it is set.
std::string walk_folder;

bool file_below(const std::string& folder, const std::string& name) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.path().filename() == name) return true;
    return false;
}

std::vector<Step> story_steps() {
    std::vector<Step> steps = {
        {"campaign", [](const Turn& t) { return menu_on_view(t) != nullptr; }, [](const Turn& t) { t.click(180, 175); }},
        {"intro skipped",
         [](const Turn& t) {
             return std::dynamic_pointer_cast<kx::cells_game::IntroScreen>(t.screen_on_view()) && t.settled();
         },
         [](const Turn& t) { t.click(940, 722); }},
        close_story("the greeting"),
        close_story("the page at the quest button"),
        {"workers asked for",
         [](const Turn& t) {
             auto city = city_on_view(t);
             return city && !city->scenario() && t.settled();
         },
         [](const Turn& t) {
             // The town as the story's resource check finds it short of workers:
             // armouries employ the free residents until too few are left for the
             // mill, the purse pays for none of the kinds still to come, so the mill
             // waits for workers alone.
             auto city = city_on_view(t);
             auto& hero = *t.application().game_screen()->hero();
             hero.gold = 5000;
             hero.silver = 5000;
             const auto& armory = *city->city().building_description_by_name("armory").description;
             const auto& mill = *city->city().building_description_by_name("mill").description;
             kx::cells_game::SeededRandomSource random(3);
             while (city->city().free_peoples() >= mill.cost_up_to(0).workers) {
                 // Its door, at the left of its front, on a road, as a market's is;
                 // the plot nearest the statue, so the town stays one view wide.
                 const auto statue = city->city().find_building("statue");
                 if (!statue) return t.application().fail(L"no statue");
                 std::vector<kx::mathematics::Vector2l> cells;
                 for (const auto& cell : kx::cells_game::CityArchitect::candidate_cells(city->city(), armory, random, false))
                     if (city->city().grid()->is_road(cell.x, int64_t{cell.y} + 2)) cells.push_back(cell);
                 const auto away = [&](const kx::mathematics::Vector2l& c) {
                     return std::abs(c.x - statue->x) + std::abs(c.y - statue->y);
                 };
                 const auto nearest = std::min_element(cells.begin(), cells.end(), [&](const auto& a, const auto& b) {
                     return away(a) < away(b);
                 });
                 if (nearest != cells.end()) cells = {*nearest};
                 if (!city->place_near_statue(cells, "armory", 0)) return t.application().fail(L"no room for an armoury");
             }
         }},
        {"the armouries' prices gone",
         [](const Turn& t) { return prices_at_rest(t); },
         [](const Turn& t) {
             auto city = city_on_view(t);
             auto& hero = *t.application().game_screen()->hero();
             hero.gold = 0;
             hero.silver = 0;
             if (city->check_resources()) t.application().fail(L"the resource check offers no workers");
             // The architect's homes are paid from a full purse.
             hero.gold = 5000;
             hero.silver = 5000;
         }},
        {"workers offered", [](const Turn& t) { return on_view(t, "NeedBuildResourcesDialog"); },
         [](const Turn& t) {
             // The offer says the town needs workers: the counter shows too few for the mill.
             const auto& city = *t.application().game_screen()->hero()->city;
             if (city.free_peoples() >= city.building_description_by_name("mill").description->cost_up_to(0).workers)
                 t.application().fail(L"workers are asked for while " + std::to_wstring(city.free_peoples()) +
                                      L" stand free");
             t.screenshot("city_workers_offer");
             buildings_before_architect = t.application().game_screen()->hero()->city->buildings().size();
             t.click(650, 482);
         }},
        {"the architect's prices",
         [](const Turn& t) {
             look_at_architect_prices(t);
             return !architect_prices_seen.empty();
         },
         [](const Turn& t) { t.screenshot("city_architect_prices"); }},
        {"the architect's prices all shown",
         [](const Turn& t) {
             look_at_architect_prices(t);
             return prices_at_rest(t);
         },
         [](const Turn& t) {
             const size_t built = t.application().game_screen()->hero()->city->buildings().size() - buildings_before_architect;
             if (architect_prices_seen.size() != built)
                 architect_price_faults += std::to_wstring(architect_prices_seen.size()) + L" prices for " +
                                           std::to_wstring(built) + L" buildings; ";
             if (!architect_price_faults.empty()) t.application().fail(L"the architect's prices: " + architect_price_faults);
         }},
        {"the architect's houses",
         [](const Turn& t) {
             auto city = city_on_view(t);
             return city && !city->scenario() && t.settled();
         },
         [](const Turn& t) {
             auto city = city_on_view(t);
             size_t houses = 0;
             for (const auto& state : city->city().buildings()) houses += state->name == "house";
             if (city->city().buildings().size() <= buildings_before_architect || houses == 0)
                 t.application().fail(L"the architect built no house");
         }},
        {"the architect's houses seen",
         [](const Turn& t) {
             auto city = city_on_view(t);
             if (!city || !t.settled() || t.turns_in_step() <= 90 /* the game scrolls to them */) return false;
             // The houses' cost labels have risen and gone: one caught fading over a roof reads as a fault of the picture.
             const auto& children = city->children();
             return std::none_of(children.begin(), children.end(),
                                 [](const auto& child) { return child->name() == "money effect"; });
         },
         [](const Turn& t) { t.screenshot("city_architect_houses"); }},
        {"the sixth level's story",
         [](const Turn& t) {
             auto city = city_on_view(t);
             return city && !city->scenario() && t.settled();
         },
         [](const Turn& t) {
             t.application().game_screen()->levels_manager()->current_index = 5;
             city_on_view(t)->start_scenario("level_in_1_6", true);
         }},
        {"mahjong offered", [](const Turn& t) { return on_view(t, "StartMinigameDialog"); },
         [](const Turn& t) {
             t.screenshot("city_offer");
             const std::string covered = city_buttons_under_dialog(t);
             if (!covered.empty())
                 t.application().fail(L"the offer covers the city's " + std::wstring(covered.begin(), covered.end()));
             gold_before_offer = t.application().game_screen()->hero()->gold;
             t.click(626, 510);
         }},
        close_tutorial_page<kx::cells_game::BaseMahjongLevelScreen>("city_offer_tutorial"),
    };
    // The offered board cleared tile by tile, as a player wins it.
    for (const Step& step : clear_mahjong_steps("offered mahjong", 130)) steps.push_back(step);
    const auto chapter_end_view = std::make_shared<StillPageView>();
    const auto last_chapter_end_view = std::make_shared<StillPageView>();
    const std::vector<Step> after_the_offer = {
        {"mahjong result",
         [](const Turn& t) {
             return minigame_result_shown(t) && t.settled();
         },
         [](const Turn& t) {
             // A skipped game pays nothing; a won one pays before its result shows.
             if (t.application().game_screen()->hero()->gold <= gold_before_offer)
                 t.application().fail(L"the offered game was not won");
             t.screenshot("city_offer_won");
             t.click(512, 700);
         }},
        close_story("the story after the offer", "city_after_offer"),
        {"the offer recorded", [](const Turn& t) { return city_on_view(t) && t.settled() && t.turns_in_step() > 10 /* the trader walks off */; },
         [](const Turn& t) {
             const auto& record = t.application().game_screen()->progress().minigame_progress["mahjong"];
             if (record.step != 1 || record.level != 1) t.application().fail(L"the played offer was not recorded");
         }},
        level_won("the tenth level won", 9),
        close_story("the tenth level's reward"),
        {"the festival",
         [chapter_end_view](const Turn& t) {
             chapter_end_view->watch(t);
             auto city = city_on_view(t);
             // The festival's page fades in on the city itself, once the
             // chapter's medal has flown to the trophies: caught in flight it
             // hangs over the grass apart from the stats bar.
             return city && inside(*city).traders_paused() && inside(*city).movers().empty() && t.settled() &&
                    t.turns_in_step() > 40;
         },
         [](const Turn& t) { t.screenshot("city_festival"); }},
        close_story("the chapter's end", "city_chapter_end", festival_view_fault, chapter_end_view),
        {"the gifts", [](const Turn& t) { return on_view(t, "msg_gift_bonuses"); },
         [](const Turn& t) {
             if (t.application().game_screen()->hero()->bonus_count("paint") < 1)
                 t.application().fail(L"the chapter's gifts did not reach the hero");
             t.click(512, 100);
         }},
        // One dialog for each gift: the first closed, the second stands.
        {"the second gift", [](const Turn& t) { return on_view(t, "msg_gift_bonuses") && t.turns_in_step() > 60; },
         [](const Turn& t) {
             t.screenshot("city_second_gift");
             t.click(512, 100);
         }},
        // The festival ends with its chapter: no spark of it goes on under the next one's page.
        close_story("the second chapter's greeting", "city_second_chapter",
                    [](const Turn& t) -> std::wstring {
                        const auto city = city_on_view(t);
                        return city && !inside(*city).fireworks().empty() ? L"the festival's fireworks burst on under it"
                                                                          : L"";
                    }),
        level_won("the last level won", 99),
        close_story("the last level's reward"),
        {"the last festival",
         [last_chapter_end_view](const Turn& t) {
             last_chapter_end_view->watch(t);
             auto city = city_on_view(t);
             // Its page moves the view clear of it: read once the view has come to rest.
             return city && inside(*city).traders_paused() && inside(*city).movers().empty() && t.settled();
         },
         [](const Turn&) {}},
        close_story("the last chapter's end", "city_last_chapter_end", festival_view_fault, last_chapter_end_view),
        {"the last gifts", [](const Turn& t) { return on_view(t, "msg_gift_bonuses"); },
         [](const Turn& t) { t.click(512, 100); }},
        {"the last second gift", [](const Turn& t) { return on_view(t, "msg_gift_bonuses") && t.turns_in_step() > 60; },
         [](const Turn& t) { t.click(512, 100); }},
        close_story("the end of the story", "city_game_end"),
        {"the credits", [](const Turn& t) { return on_view(t, "CreditsDialog"); },
         [](const Turn& t) {
             t.screenshot("credits");
             t.click(940, 720);
         }},
        {"the main menu after the game", [](const Turn& t) { return menu_on_view(t) && t.settled(); },
         [](const Turn& t) {
             GameScreen& game = *t.application().game_screen();
             if (game.levels_manager()->current_index != 0) t.application().fail(L"the finished game was not reset");
             if (!file_below(walk_folder, game.hero()->account_id + "_0.xml"))
                 t.application().fail(L"the finished game left no snapshot");
             t.click(kQuitX, kQuitY);
         }},
    };
    steps.insert(steps.end(), after_the_offer.begin(), after_the_offer.end());
    return steps;
}

} // namespace

TEST_F(WalkTest, CityStoryOffersAMinigameEndsAChapterAndTheGame) {
    Settings settings;
    settings.folder = folder();
    settings.output = folder() + "/screenshots";
    std::filesystem::remove_all(settings.folder);
    std::filesystem::create_directories(settings.folder);
    walk_folder = settings.folder;
    std::vector<Step> steps = start_up_steps();
    for (const auto& list : {create_player_steps(), story_steps()}) steps.insert(steps.end(), list.begin(), list.end());
    expect_clean(run(settings, steps));
    for (const char* shot : {"city_workers_offer", "city_architect_houses", "city_offer", "city_offer_won",
                             "city_after_offer", "city_festival", "city_chapter_end", "city_last_chapter_end",
                             "city_game_end", "credits"})
        EXPECT_TRUE(std::filesystem::exists(settings.output + "/" + shot + ".png")) << shot;
}
