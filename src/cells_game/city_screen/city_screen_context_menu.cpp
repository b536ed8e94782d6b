#include "cells_game/city_dialogs/BuildingTooltipHint.h"
#include "cells_game/city_dialogs/BuildingTooltips.h"
#include "cells_game/city_dialogs/CityQuestions.h"
#include "cells_game/city_dialogs/TooltipHolderControl.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/BuildingState.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_model/city_cell_position.h"
#include "cells_game/city_screen/CityBuildingMenu.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/screen_kit/SimpleTooltipControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/ProfilesManager.h"
#include "cells_game/city_screen/city_screen_profiles.h"
#include "cells_game/player/progression.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/sound_effects.h"
#include "kx/user_interface/BaseButtonControl.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <algorithm>
#include <cmath>
#include <limits>


namespace kx {
namespace cells_game {

using base_game::AnimatedControl;
using base_game::LayeredControls;
using mathematics::Vector2f;

namespace {

bool areas_meet(const ScreenArea& a, const ScreenArea& b) {
    return a.at.x < b.at.x + b.size.x && b.at.x < a.at.x + a.size.x && a.at.y < b.at.y + b.size.y &&
           b.at.y < a.at.y + a.size.y;
}

float shared_area(const ScreenArea& a, const ScreenArea& b) {
    const float w = std::min(a.at.x + a.size.x, b.at.x + b.size.x) - std::max(a.at.x, b.at.x);
    const float h = std::min(a.at.y + a.size.y, b.at.y + b.size.y) - std::max(a.at.y, b.at.y);
    return w > 0.0f && h > 0.0f ? w * h : 0.0f;
}

Vector2f screen_corner(user_interface::BaseControl& control) {
    const auto& m = control.world_transform();
    return Vector2f(m(3, 0), m(3, 1));
}

// Keeps its tooltip off the menu's bubble and tail, which point at the
// building, and by the button it explains: above the button, or beside the
// menu on the button's side when there is no room above or the building stands
// there (a menu hung below it). The tooltip's hints go where they leave the
// menu, its building and the tooltip in sight.
// Room kept between a menu's tooltip and the screen's bar.
constexpr float kBarRim = 4.0f;
// How near its straight edge's end a tooltip's point may stand, and how far
// inside the button it names.
constexpr float kTailRoom = 22.0f;
constexpr float kTailOnButton = 8.0f;

class ContextMenuTooltipHolder : public TooltipHolderControl {
public:
    ContextMenuTooltipHolder(CityScreen& screen, const std::string& name, user_interface::BaseControl* menu)
        : TooltipHolderControl(screen.context(), name, &screen), screen_(screen), menu_(menu) {}

private:
    void place_tooltip(base_game::BaseTooltipControl& tip, user_interface::BaseControl& layer) override {
        if (!menu_) return;
        const Vector2f top_left = point_in(*menu_, layer);
        const Vector2f bottom_right = point_in(*menu_, layer, menu_->size());
        const Vector2f button = point_in(*this, layer);
        const float button_middle = button.x + size().x * 0.5f;
        const Vector2f bounds = layer.size(), tip_size = tip.size();
        // The point's tip reaches the menu's edge by the button.
        const float gap = kTooltipTailReach;
        const auto clamp = [](float v, float low, float high) { return std::max(low, std::min(v, high)); };
        Vector2f at;
        TooltipSide side = TooltipSide::kAbove;
        Vector2f target(button_middle, top_left.y);
        // The screen's bar, its buttons and pages stay in sight, with a rim
        // between: a tooltip touching the chapter's caption read as part of it.
        const std::vector<ScreenArea> obstacles = screen_.context_menu_obstacles();
        const Vector2f origin = screen_corner(layer);
        const auto meets = [&](const Vector2f& spot, const ScreenArea& o) {
            const Vector2f rim(kBarRim, kBarRim);
            return areas_meet({origin + spot - rim, tip_size + rim * 2.0f}, o);
        };
        const auto blocker = [&](const Vector2f& spot) -> const ScreenArea* {
            for (const ScreenArea& o : obstacles)
                if (meets(spot, o)) return &o;
            return nullptr;
        };
        Vector2f over(clamp(button_middle - tip_size.x * 0.5f, 0.0f, bounds.x - tip_size.x),
                      top_left.y - gap - tip_size.y);
        // Slid along to clear what it would cover, as far as its point, kept
        // off its plate's rounded ends, still stands over the button.
        if (const ScreenArea* o = blocker(over)) {
            float best = -1.0f;
            for (const float x : {o->at.x - origin.x - kBarRim - tip_size.x, o->at.x + o->size.x - origin.x + kBarRim}) {
                const Vector2f spot(std::round(x), over.y);
                const float point = clamp(button_middle, spot.x + kTailRoom, spot.x + tip_size.x - kTailRoom);
                const bool fits = spot.x >= 0.0f && spot.x + tip_size.x <= bounds.x &&
                                  point >= button.x + kTailOnButton && point <= button.x + size().x - kTailOnButton;
                if (fits && !blocker(spot) && (best < 0.0f || std::abs(spot.x - over.x) < best)) {
                    best = std::abs(spot.x - over.x);
                    at = spot;
                    target.x = point;
                }
            }
            if (best >= 0.0f) over = at;
        }
        const auto building = screen_.context_menu_building();
        const bool building_free =
            !building || !areas_meet({screen_corner(layer) + over, tip_size}, *building);
        if (over.y >= 0.0f && clear_of_pages(layer, over, tip_size) && building_free && !blocker(over)) {
            at = over;
        } else {
            const float right = bottom_right.x + gap, left = top_left.x - gap - tip_size.x;
            const bool right_fits = right + tip_size.x <= bounds.x, left_fits = left >= 0.0f;
            const bool button_on_left = button_middle < (top_left.x + bottom_right.x) * 0.5f;
            const bool on_right = button_on_left ? !left_fits && right_fits : right_fits || !left_fits;
            at.x = on_right ? right : left;
            at.y = clamp(button.y + (size().y - tip_size.y) * 0.5f, 0.0f, bounds.y - tip_size.y);
            // Pushed down off the bar it would cover at the screen's top.
            for (const ScreenArea& o : obstacles)
                if (o.at.y + o.size.y * 0.5f < origin.y + bounds.y * 0.5f && meets(at, o))
                    at.y = std::min(o.at.y + o.size.y - origin.y + kBarRim, bounds.y - tip_size.y);
            side = on_right ? TooltipSide::kRight : TooltipSide::kLeft;
            target = Vector2f(on_right ? bottom_right.x : top_left.x, button.y + size().y * 0.5f);
        }
        tip.set_position(Vector2f(std::round(at.x), std::round(at.y)));
        point_tooltip_at(tip, side, target);
        hang_hints(tip);
    }

    // Where the position file put them, the bubbles stood over the menu's own
    // buttons or its building: they go as one column above, below or beside
    // the tooltip, pointing at it, wherever they hide least of the menu, its
    // building and the tooltip, and then of the screen's bar, buttons and
    // pages.
    void hang_hints(base_game::BaseTooltipControl& tip) {
        auto* needs = dynamic_cast<BuildingNeedsTooltip*>(&tip);
        if (!needs || !needs->hint_control) return;
        user_interface::BaseControl& hints = *needs->hint_control;
        const std::vector<BuildingTooltipHint*> column = hanging_hints(hints);
        if (column.empty()) return;
        const Vector2f origin = screen_corner(hints), bounds = hints.size();
        const Vector2f column_size = hint_column_size(column);
        const ScreenArea plate{screen_corner(tip), tip.size()};
        std::vector<ScreenArea> kept = screen_.context_menu_parts();
        if (const auto building = screen_.context_menu_building()) kept.push_back(*building);
        kept.push_back(plate);
        const std::vector<ScreenArea> others = screen_.context_menu_obstacles();
        const float middle = plate.at.x + plate.size.x * 0.5f;
        const struct {
            Vector2f at;
            HintPoint point;
        } spots[] = {
            {{middle - column_size.x * 0.5f, plate.at.y - kHintPointReach - column_size.y}, HintPoint::kDown},
            {{middle - column_size.x * 0.5f, plate.at.y + plate.size.y + kHintPointReach}, HintPoint::kUp},
            {{plate.at.x - kHintPointReach - column_size.x, plate.at.y}, HintPoint::kRight},
            {{plate.at.x + plate.size.x + kHintPointReach, plate.at.y}, HintPoint::kLeft},
        };
        float least = std::numeric_limits<float>::max();
        Vector2f best;
        HintPoint point = HintPoint::kNone;
        for (const auto& spot : spots) {
            // Within the screen, whatever it then covers.
            const Vector2f at(std::max(origin.x, std::min(spot.at.x, origin.x + bounds.x - column_size.x)),
                              std::max(origin.y, std::min(spot.at.y, origin.y + bounds.y - column_size.y)));
            const ScreenArea box{at, column_size};
            float hidden = 0.0f;
            // A pixel of the menu or its building hidden weighs more than the whole bar.
            for (const ScreenArea& area : kept) hidden += shared_area(box, area) * 1e4f;
            for (const ScreenArea& area : others) hidden += shared_area(box, area);
            if (hidden >= least) continue;
            least = hidden;
            best = at;
            point = at == spot.at ? spot.point : HintPoint::kNone;
        }
        // Beside it, the point goes level with the middle of what the column and the tooltip share.
        const float shared_top = std::max(best.y, plate.at.y);
        const float shared_bottom = std::min(best.y + column_size.y, plate.at.y + plate.size.y);
        stack_hint_column(column, best.x - origin.x + column_size.x * 0.5f, best.y - origin.y, bounds.x, point,
                          Vector2f(middle, (shared_top + shared_bottom) * 0.5f) - origin);
    }

    CityScreen& screen_;
    user_interface::BaseControl* menu_;
};

// A tooltip holder over the button's " -n" layer, added to the menu.
std::shared_ptr<TooltipHolderControl> menu_tooltip(CityScreen& screen, user_interface::BaseControl& menu,
                                                   const user_interface::BaseControl& button, const std::string& name,
                                                   const std::shared_ptr<base_game::BaseTooltipControl>& tooltip) {
    // Kept off the plate round the buttons; the menu's box reaches far above it.
    user_interface::BaseControl* plate = &menu;
    for (const auto& child : menu.children())
        if (child->name() == "back") plate = child.get();
    auto holder = std::make_shared<ContextMenuTooltipHolder>(screen, name, plate);
    holder->set_tooltip(tooltip);
    holder->set_position(control_position(button));
    holder->set_size(button.size());
    menu.add_child(holder);
    return holder;
}

// A button that cannot act now looks off, as a build row the purse cannot pay;
// its tooltip says why.
void context_menu_look_off(const LayeredControls& layers, const std::string& button) {
    disable_button(layers, button);
    for (const auto& layer : layers.controls()) {
        if (layer->name().rfind(button + " -", 0) != 0) continue;
        layer->set_colour(image::Color4f(1.0f, 1.0f, 1.0f, 0.5f));
        layer->update_world_colours();
    }
}

} // namespace

void CityScreen::bind_building_handlers(const std::shared_ptr<Building>& view) {
    if (!view->diffuse_layer) return;
    std::weak_ptr<Building> weak = view;
    const auto call = [this, weak](void (CityScreen::*handler)(const std::shared_ptr<Building>&)) {
        return [this, weak, handler] {
            if (const auto building = weak.lock()) (this->*handler)(building);
        };
    };
    view->diffuse_layer->click_callback = call(&CityScreen::on_building_clicked);
    view->diffuse_layer->cursor_enter_callback = call(&CityScreen::on_building_pointer_enter);
    view->diffuse_layer->cursor_leave_callback = call(&CityScreen::on_building_pointer_leave);
}

void CityScreen::on_building_pointer_enter(const std::shared_ptr<Building>& view) {
    const auto& instance = view->diffuse_layer ? view->diffuse_layer->animation_instance : nullptr;
    if (!instance) return;
    instance->reverse = false;
    instance->end_time = -1.0f;
    instance->playing = true;
}

void CityScreen::on_building_pointer_leave(const std::shared_ptr<Building>& view) {
    const auto& instance = view->diffuse_layer ? view->diffuse_layer->animation_instance : nullptr;
    if (!instance || menu_building.lock() == view) return;
    instance->reverse = true;
    // Back to the standing pose, not to the start (the building's appearing).
    instance->end_time = instance->animation && instance->animation->has_marker("appear")
                             ? instance->animation->marker_time("appear")
                             : -1.0f;
    instance->playing = true;
}

void CityScreen::on_building_clicked(const std::shared_ptr<Building>& view) {
    const auto effect = resource_effects.find(view.get());
    if (effect != resource_effects.end()) {
        // The sign's own click collects it.
        if (auto* sign = dynamic_cast<user_interface::BaseButtonControl*>(effect->second.get()))
            if (sign->click_callback) sign->click_callback();
        return;
    }
    const BuildingState& state = *view->state;
    open_building_menu(view);
    fire_event("on_select_" + view->description->name + "_" + std::to_string(state.level));
}

void CityScreen::open_building_menu(const std::shared_ptr<Building>& view) {
    if (!CityBuildingMenu::may_open(dragged, allowed_building, view->state->name)) return;
    // One menu at a time: an earlier one goes with its tooltips.
    close_context_menu();
    base_game::play_sound(base_game::sfx_volume(), "sfx/sfx_build_menu.wav");
    context_menu_held_open = false;
    const BuildingDescription& kind = *view->description;
    const std::string scene = CityBuildingMenu::scene_for(kind.name);
    if (scene.empty()) return;
    // One menu at a time: the build menu goes as the building's opens, as by
    // its own "Close", and a move can then begin from it.
    if (build_menu && build_menu->is_enabled()) hide_build_menu();
    auto menu = std::make_shared<AnimatedControl>(context(), "building context menu");
    open_context_menu = menu;
    context_menu_below = false;
    menu_building = view;
    on_building_pointer_enter(view);
    const auto description = base_game::get_ui_scene_description(scene);
    const auto layers = std::make_shared<LayeredControls>(context(), menu.get(), description);
    register_scenario_layers("context_menu", layers);
    fit_control_to_layers(*layers, *menu);
    if (view->diffuse_layer) {
        const auto& main = *view->diffuse_layer;
        Vector2f middle = control_position(main) + main.size() * 0.5f;
        // Across, the picture's own middle: its box starts left of the
        // control's corner, and the tail missed a slender tree beside it.
        if (!main.frames().empty()) {
            const auto& frame = main.frames()[std::min(main.shown_frame(), main.frames().size() - 1)];
            middle.x = control_position(main).x + frame.offset.x + frame.size.x * 0.5f;
        }
        context_menu_anchor = middle - menu->size() * 0.5f;
    }

    disable_all_layers(*layers);
    bind_button_click(*layers, "upgrade", [this, view] { on_upgrade_clicked(view); });
    bind_button_click(*layers, "destroy", [this, view] { on_destroy_clicked(view); });
    bind_button_click(*layers, "close", [this] { close_context_menu(); });
    bind_button_click(*layers, "move", [this, view] { on_move_clicked(view); });
    // One editing mode at a time: no move while the build menu or a road mode is
    // open. The button looks off, as a build row the purse cannot pay, and says why.
    if (editing) {
        context_menu_look_off(*layers, "move");
        if (const auto button = layers->find("move -n"))
            menu_tooltip(*this, *menu, *button, "building_move_tooltip_busy",
                         std::make_shared<SimpleTooltipControl>(context(), "building_move_tooltip_busy"));
    }

    if (!city().can_remove_building(*view) || !kind.destroyable) {
        context_menu_look_off(*layers, "destroy");
        if (const auto button = layers->find("destroy -n"))
            menu_tooltip(*this, *menu, *button, "building_destroy_tooltip",
                         std::make_shared<SimpleTooltipControl>(context(), "building_destroy_tooltip"));
    }
    const int32_t next = view->state->level + 1;
    if (next >= kind.levels) {
        context_menu_look_off(*layers, "upgrade");
        if (const auto button = layers->find("upgrade -n"))
            menu_tooltip(*this, *menu, *button, "building_upgrade_tooltip_max",
                         std::make_shared<SimpleTooltipControl>(context(), "building_upgrade_tooltip_max"));
    } else if (const auto button = layers->find("upgrade -n")) {
        context_menu_hint = make_hint_control(context());
        context_menu_hint->set_size(hint_layer->size());
        hint_layer->add_child(context_menu_hint);
        const auto tooltip = std::make_shared<BuildingUpgradeTooltipControl>(kind.name, building_previews, game, next,
                                                                             context_menu_hint);
        menu_tooltip(*this, *menu, *button, "building_upgrade_tooltip", tooltip)->hit_transparent = true;
    }

    if (const auto price = layers->find("price")) {
        price->set_renderable(nullptr);
        auto text = std::make_shared<user_interface::TrueTypeTextControl>(context(), "text", "Lithos Pro", 16, false);
        // Centred on its plate: from the left, the plate's rounded rim ran under it.
        text->alignment_flags = user_interface::BaseControl::kAnchorHorizontalCentre |
                                user_interface::BaseControl::kAnchorVerticalCentre;
        text->set_colour(image::Color4f(92.0f / 255.0f, 210.0f / 255.0f, 247.0f / 255.0f, 1.0f));
        text->set_size(price->size());
        const CityBuildingMenu::Price shown = CityBuildingMenu::price(city(), *view->state);
        text->set_text(std::wstring(shown.text.begin(), shown.text.end()));
        price->add_child(text);
        text->update_world_colours();
        // Without a next level there is no price: no empty plate for one.
        if (const auto plate = layers->find("price_back")) plate->set_visible(!shown.text.empty());
        if (!shown.text.empty()) {
            const auto sign = layers->find(shown.gold ? "gold" : "silver");
            if (sign) sign->set_visible(true);
        }
    }

    menu->click_callback = [this] { on_context_menu_background_clicked(); };
    context_menu_layer->click_callback = [this] { on_context_menu_background_clicked(); };
    context_menu_layer->add_child(menu);
    context_menu_layer->set_enabled(true);
    keep_context_menu_on_screen();
}

void CityScreen::on_context_menu_background_clicked() {
    if (!context_menu_held_open) close_context_menu();
}

void CityScreen::close_context_menu() {
    if (!context_menu_layer) return;
    if (context_menu_layer->is_enabled()) context_menu_layer->disable();
    context_menu_layer->clear_hover();
    context_menu_layer->clear_pressed();
    context_menu_layer->remove_all_children();
    open_context_menu.reset();
    // A building taken down or lifted plays its own way out.
    if (const auto chosen = menu_building.lock()) {
        menu_building.reset();
        if (building_still_standing(chosen)) on_building_pointer_leave(chosen);
    }
    if (context_menu_hint) user_interface::BaseControl::detach_from_parent(context_menu_hint.get());
    context_menu_hint.reset();
}

bool CityScreen::building_still_standing(const std::shared_ptr<Building>& view) const {
    return view && std::find(building_views.begin(), building_views.end(), view) != building_views.end() &&
           CityBuildingMenu::still_standing(city(), view->state);
}

void CityScreen::on_upgrade_clicked(const std::shared_ptr<Building>& view) {
    context_menu_held_open = false;
    if (!CityBuildingMenu::may_upgrade(city(), *view->state, game->hero()->gold, game->hero()->silver)) return;
    auto dialog = std::make_shared<BuildingUpgradeDialog>(game, view.get());
    dialog->on_result = [this, view](int result) { on_upgrade_confirmed(result, view); };
    if (auto* manager = screens_manager()) manager->push_overlay(dialog);
}

void CityScreen::on_upgrade_confirmed(int32_t result, const std::shared_ptr<Building>& view) {
    if (result != 1 || !building_still_standing(view)) return;
    BuildingState& state = *view->state;
    set_new_mark(state.name, false);
    BuildingLevelCost cost;
    if (CityBuildingMenu::next_level_cost(city(), state, cost) && pay(*game->hero(), Money{cost.gold, cost.silver})) {
        fire_event("upgrade_building_" + state.name);
        const CityBuildingMenu::Shown shown = CityBuildingMenu::shown_amount(cost);
        spawn_money_effect(*this, movers, -shown.amount, shown.purse,
                           city_cell_position(state.x, state.y) + control_position(*ground), hud_button_areas(), hud_top_plates());
        view->remove_from_containers(z_orderer.get());
        view->set_level_and_orientation(state.level + 1, state.orientation);
        bind_building_handlers(view);
        view->attach_tooltip(this);
        view->add_to_containers(z_orderer.get(), shadow_layer.get());
        refresh_stats_texts();
    }
    close_context_menu();
    save_profiles();
}

void CityScreen::on_destroy_clicked(const std::shared_ptr<Building>& view) {
    context_menu_held_open = false;
    auto dialog = std::make_shared<BuildingDestroyDialog>(game);
    dialog->on_result = [this, view](int result) { on_destroy_confirmed(result, view); };
    if (auto* manager = screens_manager()) manager->push_overlay(dialog);
}

namespace {

// The middle of the picture the layer shows: its frames stand off the layer's
// own corner, by the picture's place in its scene.
Vector2f vanish_picture_centre(const CityItemLayer& layer) {
    if (layer.frames().empty()) return control_position(layer) + layer.size() * 0.5f;
    const auto& frame = layer.frames()[std::min(layer.shown_frame(), layer.frames().size() - 1)];
    return control_position(layer) + frame.offset + frame.size * 0.5f;
}

// The view plays back to its start and takes no clicks meanwhile; without an
// animation it leaves at once. Only a building taken down throws its dust: a
// lifted one is not being demolished.
void vanish(CityScreen& screen, const std::shared_ptr<Building>& view, bool demolished) {
    const auto& main = view->diffuse_layer;
    if (main) {
        if (demolished) screen.spawn_destroy_particles(vanish_picture_centre(*main));
        main->click_callback = nullptr;
        main->cursor_enter_callback = nullptr;
        main->cursor_leave_callback = nullptr;
        main->disable();
    }
    const auto instance = main ? main->animation_instance : nullptr;
    if (!instance || !instance->animation) {
        screen.remove_vanished_building(view);
        return;
    }
    std::weak_ptr<Building> weak = view;
    CityScreen* owner = &screen;
    instance->end_callback = [owner, weak] {
        if (const auto building = weak.lock()) owner->remove_vanished_building(building);
    };
    // The highlight of the chosen building goes first: it fades from its standing look.
    if (instance->animation->has_marker("appear"))
        instance->time = std::min(instance->time, instance->animation->marker_time("appear"));
    instance->end_time = -1.0f;
    instance->reverse = true;
    instance->playing = true;
}

} // namespace

void CityScreen::on_destroy_confirmed(int32_t result, const std::shared_ptr<Building>& view) {
    if (result != 1 || !building_still_standing(view)) return;
    const std::shared_ptr<BuildingState> state = view->state;
    fire_event("destroy_building_" + state->name);
    const BuildingLevelCost refund = CityBuildingMenu::refund(city(), *state);
    vanish(*this, view, true);
    const CityBuildingMenu::Shown shown = CityBuildingMenu::shown_amount(refund);
    spawn_money_effect(*this, movers, shown.amount, shown.purse,
                       city_cell_position(state->x, state->y) + control_position(*ground), hud_button_areas(), hud_top_plates());
    earn(*game->hero(), Money{refund.gold, refund.silver});
    for (const auto& point : view->entrances) road_graph().remove_entrance_point(point.get());
    city().remove_building(state);
    refresh_stats_texts();
    finish_city_edit();
    save_profiles();
    close_context_menu();
}

void CityScreen::remove_vanished_building(const std::shared_ptr<Building>& view) {
    view->remove_from_containers(z_orderer.get());
    const auto found = std::find(building_views.begin(), building_views.end(), view);
    if (found != building_views.end()) building_views.erase(found);
    // The signs are keyed by view: none may outlive its building.
    rebuild_resource_effects();
    spawn_standing_humans();
}

void CityScreen::on_move_clicked(const std::shared_ptr<Building>& view) {
    if (!building_still_standing(view) || moving_building || editing) return;
    editing = true;
    set_profiles_saving(false);
    context_menu_held_open = false;
    set_buttons({"build"}, false, false);
    hide_city_buttons();
    const std::shared_ptr<BuildingState> state = view->state;
    moving_building = true;
    moved_cell = Cell(state->x, state->y);

    hide_ghost();
    auto moved = std::make_shared<BuildingState>(CityBuildingMenu::moved_prototype(*state));
    prototype = std::make_shared<Building>(context(), view->description, moved);

    vanish(*this, view, false);
    for (const auto& point : view->entrances) road_graph().remove_entrance_point(point.get());
    city().remove_building(state);
    close_context_menu();
    rebuild_resource_effects();
    show_placement_grid();
    // Lifted, it is first the ghost over its own cell, one it may go back to.
    preview_at_cell(moved->x, moved->y, moved->orientation);
    set_buttons({"cancel_move"}, true, true);
    fire_event("on_move");
}

void CityScreen::end_move() {
    if (moving_building) commit_pending_placement();
}

void CityScreen::spawn_destroy_particles(const Vector2f& point) {
    auto particle = std::make_shared<AnimatedControl>(context(), "building destroy partcle");
    LayeredControls layers(context(), particle.get(), base_game::get_ui_scene_description("destroy_building_particle"));
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("building_destroy"));
    layers.instantiate_animation_copies(*instance);
    for (const auto& layer : layers.controls()) instance->bind(layer->name(), layer);
    user_interface::BaseControl* raw = particle.get();
    instance->end_callback = [raw] {
        if (raw->parent()) raw->parent()->remove_child(raw);
    };
    instance->apply_at(instance->time);
    instance->end_time = -1.0f;
    instance->playing = true;
    particle->animation_instance = instance;
    particle->set_position(point);
    particle->disable();
    effects_layer->add_child(particle);
}

} // namespace cells_game
} // namespace kx
