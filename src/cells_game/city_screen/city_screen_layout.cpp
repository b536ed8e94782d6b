/*
 * Builds the whole control tree of the city screen and wires its clicks, drags and tooltips to the
 * screen's handlers. The ground comes first and gives its size to the layers stacked on it, from
 * roads and shadows up to clouds; the stats bar, hero, build menu, edge scroll and buttons then go
 * over the ground in the screen's own coordinates. Controls that other code needs later are kept
 * in members, while the rest live on through their parents. The order of the steps matters, both
 * for what covers what and because later steps read positions that earlier ones have set.
 */
#include "cells_game/city_dialogs/TooltipHolderControl.h"
#include "cells_game/city_model/BirdsControl.h"
#include "cells_game/city_model/BuildingDescription.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityScrollControl.h"
#include "cells_game/city_model/CloudsControl.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_screen/CityMarkerLayer.h"
#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/hero_face.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/city_model/saved_city_ground.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/ScrollingControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/user_interface/TrueTypeTextControl.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace cells_game {

using base_game::AnimatedControl;
using base_game::LayeredControls;
using mathematics::Vector2f;

namespace {

// With a null parent the scene hangs on no control and serves as a stock to take pictures from, as
// build_ui does with the small faces.
std::shared_ptr<LayeredControls> scene_under(user_interface::UserInterfaceContext* context,
                                             user_interface::BaseControl* parent, const std::string& name) {
    return std::make_shared<LayeredControls>(context, parent, base_game::get_ui_scene_description(name));
}

// A layer that loses its picture and holds a centred stats text.
std::shared_ptr<user_interface::TrueTypeTextControl> stats_text(LayeredControls& stats, const std::string& name,
                                                                const std::string& bar, const Vector2f& shift) {
    // The counter and its bar move by the same shift, so they stay aligned. Either may be absent;
    // without the counter layer the bar still moves, but there is no text and the result is null.
    for (const std::string& control : {name, bar})
        if (const auto layer = stats.find(control)) layer->set_position(control_position(*layer) + shift);
    const auto layer = stats.find(name);
    if (!layer) return nullptr;
    layer->set_renderable(nullptr);
    auto text = std::make_shared<user_interface::TrueTypeTextControl>(layer->context(), "text", "Lithos Pro", 22, false);
    text->alignment_flags = 18;
    text->set_colour(image::Color4f(6.0f / 255.0f, 6.0f / 255.0f, 132.0f / 255.0f, 1.0f));
    text->set_size(layer->size());
    layer->add_child(text);
    text->update_world_colours();
    return text;
}

// Holds a stats counter's tooltip under its bar, clear of the rest of the
// stats (the chapter's medal hangs lower than the bars).
class CityCounterTooltipHolder : public TooltipHolderControl {
public:
    CityCounterTooltipHolder(user_interface::UserInterfaceContext* context, base_game::BaseScreenControl* owner,
                             const LayeredControls* stats)
        : TooltipHolderControl(context, "stats_tooltip", owner), stats_(stats) {}

private:
    // Right under the counter, its point up at the counter's middle. A label
    // in the way slides the plate aside while the point still reaches the
    // counter; only when no side has room does it go down past the label.
    void place_tooltip(base_game::BaseTooltipControl& tip, user_interface::BaseControl& layer) override {
        // All positions below are in the coordinates of the layer that holds the tooltip.
        if (!stats_) return;
        const Vector2f bar = point_in(*this, layer), size = tip.size();
        const auto tail = counter_tooltip_tail(tip);
        // The tail sticks up out of the plate, so its y is negative and its height above the plate
        // sets the distance. With a bar at y 10, 30 high, and a tail at -12, the plate goes to 52
        // and the tail's top touches the bar's bottom at 40.
        const float gap = 4.0f, reach = tail ? -control_position(*tail).y : gap;
        const float centre = bar.x + this->size().x * 0.5f;
        // The lower bound is applied last, so a plate too wide for the layer starts at 0 and runs
        // over on the right.
        const auto fitted = [&](float x) { return std::max(0.0f, std::min(x, layer.size().x - size.x - gap)); };
        Vector2f at(fitted(centre - size.x * 0.5f), bar.y + this->size().y + reach);
        const auto in_the_way = [&](const Vector2f& p) -> user_interface::BaseControl* {
            for (const auto& other : stats_->controls()) {
                // The holder's parent is the counter itself, which the tooltip is meant to touch,
                // so it does not count as an obstacle.
                if (!other->is_visible() || other.get() == parent()) continue;
                const Vector2f o = point_in(*other, layer);
                // The gap is asked for at the sides only. From top to bottom touching is allowed,
                // or the plate could not sit right under a label.
                if (p.x < o.x + other->size().x + gap && p.x + size.x + gap > o.x && p.y < o.y + other->size().y &&
                    p.y + size.y > o.y)
                    return other.get();
            }
            return nullptr;
        };
        // The least distance from the plate's side to the tail's middle, so that the tail keeps 8
        // clear of the corner: a tail 20 wide needs 18. Without a tail any point of the plate will
        // do.
        const float tail_room = tail ? tail->size().x * 0.5f + 8.0f : 0.0f;
        // A sideways move is taken only when it is clear of every label, and then the loop ends.
        // Otherwise the plate goes below the label in its way; since y only grows, that label
        // cannot block again and the loop runs at most about once for each layer.
        for (user_interface::BaseControl* other = in_the_way(at); other; other = in_the_way(at)) {
            const Vector2f o = point_in(*other, layer);
            const Vector2f right(fitted(o.x + other->size().x + gap), at.y), left(fitted(o.x - gap - size.x), at.y);
            const auto points_at_bar = [&](const Vector2f& p) {
                // Tells whether a plate at p could still have its tail under the counter's middle.
                // For a plate 200 wide at 100 with a tail_room of 18, the middle has to lie
                // between 118 and 282.
                return centre >= p.x + tail_room && centre <= p.x + size.x - tail_room;
            };
            if (points_at_bar(right) && !in_the_way(right)) at = right;
            else if (points_at_bar(left) && !in_the_way(left)) at = left;
            else at.y = o.y + other->size().y + gap;
            if (!in_the_way(at)) break;
        }
        tip.set_position(at);
        if (tail) {
            tail->set_visible(true);
            // The tail follows the counter's middle rather than the plate's, which may have been
            // moved, and is held off the corners. With the plate at 140, the middle at 150 and a
            // tail 20 wide, 10 is raised to 18 and the tail's left edge lands at 8.
            const float x = std::min(std::max(centre - at.x, tail_room), size.x - tail_room) - tail->size().x * 0.5f;
            tail->set_position(Vector2f(std::round(x), control_position(*tail).y));
        }
    }

    // A plain tooltip's point; hidden on the tooltips of other holders.
    static std::shared_ptr<user_interface::BaseControl> counter_tooltip_tail(base_game::BaseTooltipControl& tip) {
        for (const auto& part : tip.children())
            for (const auto& layer : part->children())
                if (layer->name() == "tail") return layer;
        return nullptr;
    }

    // Not owned: the scene has to outlive the holder. Null leaves the tooltip where it is.
    const LayeredControls* stats_;
};

} // namespace

// Meant to run once for a screen. Nothing is cleared first, so a second call would add every
// control again and append the level signs to those already collected.
void CityScreen::build_ui() {
    auto* ui = context();
    const Vector2f offset = game->design_offset();
    // The ground and the water's ripples.
    SavedCityGround made = make_back_ground(ui);
    ground = made.ground;
    back_scene = made.back;
    show_back_ground(*this, made);

    view = std::make_shared<base_game::ScrollingControl>(ui, "scrolling control");
    view->set_size(size());
    view->hit_transparent = true;
    view->scroll_start_callback = [this](const Vector2f& point) { on_ground_pressed(point); };
    view->scroll_callback = [this](const Vector2f& point, const Vector2f& delta) { on_ground_dragged(point, delta); };
    view->scroll_end_callback = [this](const Vector2f&) { on_ground_released(); };
    add_child(view);

    const Vector2f plane = ground->size();
    // Gives a layer the ground's full size and puts it on top of the layers added before it, so
    // the order of these calls is the order in which things cover each other.
    const auto layer = [&](const std::shared_ptr<user_interface::BaseControl>& control, bool enabled) {
        control->set_size(plane);
        control->set_enabled(enabled);
        ground->add_child(control);
    };
    road_tile_layer = std::make_shared<AnimatedControl>(ui, "roads");
    layer(road_tile_layer, false);
    // Marks lie on the ground, under whoever stands on them; what covers a
    // mark takes the click on it, as it is seen.
    road_preview_layer = std::make_shared<AnimatedControl>(ui, "temp_roads");
    layer(road_preview_layer, false);
    marker_layer = std::make_shared<CityMarkerLayer>(ui, "grid", this);
    layer(marker_layer, false);
    marker_layer->cursor_move_callback = [this](const Vector2f& point) {
        // The handler is looked up at each move, so it may be set, replaced or cleared after the
        // layer is built.
        if (marker_move_handler) marker_move_handler(point);
    };
    shadow_layer = std::make_shared<AnimatedControl>(ui, "shadow_z_orderer");
    layer(shadow_layer, false);
    z_orderer = std::make_shared<ZOrderingControlsContainer>("z_orderer", ui);
    z_orderer->sort_on_update = false; // sorted once the people have moved
    layer(z_orderer, true);
    z_orderer->hit_transparent = true;
    // The dust of a demolished building flies in front of the town.
    effects_layer = std::make_shared<AnimatedControl>(ui, "effects");
    layer(effects_layer, false);
    city_scenario_layer = std::make_shared<AnimatedControl>(ui, "scenario");
    layer(city_scenario_layer, false);
    const auto birds = std::make_shared<BirdsControl>(plane, ui);
    ground->add_child(birds);
    bonus_layer = std::make_shared<AnimatedControl>(ui, "bonuses");
    bonus_layer->hit_mode = user_interface::kChildHit;
    layer(bonus_layer, true);
    clouds = std::make_shared<CloudsControl>(plane, ui, "city_clouds", Vector2f(1.0f, -0.2f), 5.0f, 10.0f, 40.0f,
                                             70.0f, 4.0f);
    layer(clouds, false);
    context_menu_layer = std::make_shared<AnimatedControl>(ui, "context_menu");
    layer(context_menu_layer, false);
    add_scenario_control("roads", road_tile_layer);
    add_scenario_control("shadows", shadow_layer);
    add_scenario_control("buildings", z_orderer);
    add_scenario_control("scenario", city_scenario_layer);
    add_scenario_control("resources", bonus_layer);

    // These four scenes have no parent, so nothing in them shows by itself; their pictures are
    // cloned when needed.
    collectable_icons = scene_under(ui, nullptr, "city_collectable_icons");
    small_faces = scene_under(ui, nullptr, "faces_small");
    level_progress_signs_scene = scene_under(ui, nullptr, "level_progress_signs");
    chapter_signs_scene = scene_under(ui, nullptr, "chapters_signs");

    // Stats bar with the level and chapter signs.
    stats_scene = scene_under(ui, this, "city_stats");
    offset_all_layers(*stats_scene, offset);
    disable_all_layers(*stats_scene);
    const auto progress = base_game::get_animation("progress_sign");
    for (int i = 0; i < 10; ++i) {
        const auto sign = stats_scene->find("level_" + std::to_string(i));
        // A missing sign is skipped without leaving a hole. If level_3 were absent, level_4 would
        // take index 3, and play_level_sign_effect picks its control by index.
        if (!sign) continue;
        sign->set_renderable(nullptr);
        sign->set_visible(true);
        // The signs share one animation but have an instance each, so one can play while the
        // others rest.
        auto instance = std::make_shared<base_game::AnimationInstance>(progress);
        instance->apply_flags = 16;
        instance->bind("control", sign);
        sign->animation_instance = instance;
        instance->apply_at(-1.0f);
        level_progress_sign_controls.push_back(sign);
    }
    // The birds' sky starts at the lower edge of the band: a band at y 10 that is 60 high gives
    // 70. The band is read after the scene has been offset.
    if (const auto band = stats_scene->find("signs_band")) birds->sky_top = control_position(*band).y + band->size().y;
    chapter_sign = stats_scene->find("chapter");
    if (chapter_sign) {
        chapter_sign->set_visible(true);
        chapter_sign->set_renderable(nullptr);
    }
    // These shifts come on top of the offset given to the whole scene. The purses go back by it
    // and the two counters go further: with an offset of 40 across, silver and gold move by -40,
    // people and trees by 40.
    silver_text = stats_text(*stats_scene, "silver", "silver_bar", Vector2f(0.0f, 0.0f) - offset);
    gold_text = stats_text(*stats_scene, "gold", "gold_bar", Vector2f(0.0f, 0.0f) - offset);
    people_text = stats_text(*stats_scene, "people", "people_bar", offset);
    trees_text = stats_text(*stats_scene, "trees", "trees_bar", offset);
    // The two counters count what is free, not all there is: a big town that
    // employs its people shows fewer than a small one. Their tooltips say so.
    for (const std::string counter : {"people", "trees"}) {
        // The bar is preferred as the wider target, and the counter's own layer stands in if there
        // is no bar.
        auto area = stats_scene->find(counter + "_bar");
        if (!area) area = stats_scene->find(counter);
        if (!area) continue;
        // The whole scene was disabled above, so the area is switched on again for the pointer to
        // reach its tooltip holder.
        area->set_enabled(true);
        auto holder = std::make_shared<CityCounterTooltipHolder>(ui, this, stats_scene.get());
        // Narrow, it fits between the chapter's medal and the window's edge.
        holder->set_tooltip(std::make_shared<CityButtonTooltipControl>(
            ui, base_game::localized_text(base_game::global_dictionary(), counter + "_tooltip", 1), true));
        holder->set_size(area->size());
        holder->hit_transparent = true;
        area->add_child(holder);
    }

    // The hero's portrait: one set for the hero's gender.
    auto hero_scene = scene_under(ui, this, "city_hero");
    disable_all_layers(*hero_scene);
    const bool male = game->hero()->is_male;
    // Just the portrait, figure and face members of the hero's own gender are filled; those of the
    // other gender are left untouched, so their users have to check them.
    if (const auto portrait = hero_scene->find(male ? "male -c -p" : "female -c -p")) {
        portrait->set_renderable(nullptr);
        portrait->set_visible(true);
        Layers figure = scene_under(ui, portrait.get(), male ? "tarvo" : "tarvina");
        Layers face = build_face_scene(*figure, "face", face_scene_name(male));
        auto instance =
            std::make_shared<base_game::AnimationInstance>(base_game::get_animation(male ? "male_scenario" : "female_scenario"));
        instance->bind("control", portrait);
        instance->offset = offset * 2.0f;
        instance->apply_at(-1.0f);
        portrait->animation_instance = instance;
        (male ? hero_portrait : heroine_portrait) = portrait;
        (male ? hero_figure : heroine_figure) = figure;
        (male ? hero_face : heroine_face) = face;
    }

    hint_layer = std::make_shared<user_interface::BaseControl>("tooltip_hints", ui);
    hint_layer->set_size(size());
    hint_layer->disable();
    road_tiles = scene_under(ui, nullptr, "road_0");
    building_previews = scene_under(ui, nullptr, "buildings_preview");

    // The build menu and its panel.
    build_menu = std::make_shared<AnimatedControl>(ui, "build_menu");
    build_menu->disable();
    build_menu->forced_hit = true;
    attach_control_animation(build_menu, "build_menu");
    build_panel_scene = scene_under(ui, build_menu.get(), "city_build_panel");
    // The menu takes its size from the panel's layers, so the panel scene has to be in it first.
    fit_control_to_layers(*build_panel_scene, *build_menu);
    // Below the purses: the player reads the prices against them.
    if (const auto purse = stats_scene ? stats_scene->find("gold_bar") : nullptr)
        build_menu->set_position(Vector2f(0.0f, std::ceil(control_position(*purse).y + purse->size().y) + 3.0f));
    disable_all_layers(*build_panel_scene);
    // The groups are made before one is selected and before the rows are added, as both refer to a
    // group by its name.
    for (const char* group : {"group_0", "group_1", "group_2"}) add_build_group(*build_panel_scene, group);
    select_build_group("group_0");
    // Kinds without a description, or not marked as buildable, get no row. The rest are added in
    // the order in which the city lists them.
    for (const auto& entry : city().building_kinds()) {
        if (entry.description && entry.description->buildable)
            add_build_panel_row(entry.description->name, city().group_of_building(entry.description->name));
    }
    bind_button_click(*build_panel_scene, "road", [this] { on_road_button(); });
    bind_button_click(*build_panel_scene, "unroad", [this] { on_unroad_button(); });
    add_child(build_menu);
    // The name given here is the one the set_button_state calls use to reach the panel's buttons.
    register_scenario_layers("controls", build_panel_scene);
    set_button_state("controls", "road", true, true, true, false);
    set_button_state("controls", "unroad", true, true, true, false);

    // The edge scroll and the buttons over it.
    auto edge = std::make_shared<CityScrollControl>(ui, [this](const Vector2f& v) { on_scroll_velocity(v); }, 300.0f);
    edge->set_size(size());
    edge->hit_transparent = true;
    add_child(edge);
    buttons_scene = scene_under(ui, edge.get(), "city_buttons");
    offset_all_layers(*buttons_scene, offset);
    disable_all_layers(*buttons_scene);
    register_scenario_layers("buttons", buttons_scene);
    // Buttons of the left side move back by the offset and those of the right side move further by
    // it, while main_menu keeps its place.
    const Vector2f left = Vector2f(0.0f, 0.0f) - offset;
    // One button of the screen: its layer name, its handler, its shift from the scene's offset
    // place, whether it is on at the start, and whether its normal picture is removed.
    struct ButtonRow {
        const char* name;
        std::function<void()> click;
        Vector2f shift;
        bool shown;
        bool clear_picture;
    };
    // The cancel buttons, hide and quest start switched off, since they belong to states the
    // screen does not open in. cancel_unroad and cancel_build share a handler, while cancel_move
    // commits the pending placement.
    const ButtonRow rows[] = {
        {"cancel_unroad", [this] { on_cancel_road_button(); }, left, false, true},
        {"cancel_build", [this] { on_cancel_road_button(); }, left, false, true},
        {"cancel_move", [this] { commit_pending_placement(); }, left, false, true},
        {"build", [this] { show_build_menu(); }, left, true, false},
        {"shop", [this] { shop_clicked(); }, left, true, false},
        {"trophies", [this] { trophies_clicked(); }, left, true, false},
        {"play", [this] { play_clicked(); }, offset, true, false},
        {"hide", [this] { hide_build_menu(); }, left, false, false},
        {"main_menu", [this] { main_menu_clicked(); }, Vector2f(0.0f, 0.0f), true, false},
        {"quest", [this] { quest_clicked(); }, offset, false, false},
    };
    for (const ButtonRow& row : rows) {
        const std::string name = row.name;
        setup_button(*buttons_scene, name, row.click);
        position_layer_control(*buttons_scene, name, row.shift);
        set_button_state("buttons", name, row.shown, row.shown, true, false);
        if (row.clear_picture) clear_layer_picture(*buttons_scene, name + " -n");
        if (name == "build") attach_new_mark("build", "city_build");
        if (name == "shop" || name == "trophies") {
            attach_new_mark(name, "city_" + name);
            // The holder covers the whole panel of the button, and being transparent to hits it
            // leaves the click to the button beneath.
            if (const auto panel = buttons_scene->find(name + " -p")) {
                auto holder = std::make_shared<PointingTooltipHolder>(ui, "city_button_tooltip", this);
                holder->set_tooltip(std::make_shared<CityButtonTooltipControl>(
                    ui, base_game::localized_text(base_game::global_dictionary(), name + "_tooltip", 1)));
                holder->set_size(panel->size());
                holder->hit_transparent = true;
                panel->add_child(holder);
            }
        }
    }
    // The level number and its caption ride on the play button's panel.
    level_number_slot = buttons_scene->find("level_numbers -p");
    if (level_number_slot) {
        // The slot's position is taken once, before anything is moved, because both steps below
        // measure from it.
        const Vector2f slot_at = control_position(*level_number_slot);
        for (const char* part : {"level_numbers -n", "level_numbers -t", "level_caption"}) {
            const auto control = buttons_scene->find(part);
            if (!control) continue;
            // A child's position counts from its parent, so the slot's is subtracted to keep the
            // part in place on the screen: a part at (930, 610) in a slot at (900, 600) becomes
            // (30, 10).
            const Vector2f at = control_position(*control) - slot_at;
            // The local pointer keeps the control alive while it has no parent.
            user_interface::BaseControl::detach_from_parent(control.get());
            control->set_position_rounded(at);
            level_number_slot->add_child(control);
        }
        // The scene still finds the layer by name, although it now hangs under the slot.
        if (const auto holder = buttons_scene->find("level_numbers -t")) {
            holder->set_renderable(nullptr);
            level_digits = scene_under(ui, holder.get(), "level_numbers");
        }
        // The slot moves under the play panel by the same subtraction, taking its parts along.
        // Without the panel it stays where it is.
        if (const auto panel = buttons_scene->find("play -p")) {
            user_interface::BaseControl::detach_from_parent(level_number_slot.get());
            level_number_slot->set_position_rounded(slot_at - control_position(*panel));
            panel->add_child(level_number_slot);
        }
    }
    quest_face_slot = buttons_scene->find("quest -f");
    if (quest_face_slot) {
        quest_face_slot->set_visible(true);
        quest_face_slot->set_renderable(nullptr);
        if (const auto face = small_faces->find("face9")) {
            // A clone leaves the face in small_faces free for other uses.
            const auto copy = face->clone();
            copy->set_visible(true);
            quest_face_slot->add_child(copy);
        }
    }
    play_face_slot = buttons_scene->find("play -f");
    if (play_face_slot) {
        play_face_slot->set_visible(true);
        play_face_slot->set_renderable(nullptr);
    }
    // Created earlier but added last, so that the hints lie over the menu and the buttons.
    add_child(hint_layer);
}

// Needs build_menu to exist. A group whose tab layer is absent still gets its panel, but no entry
// in group_tabs; the active and idle tabs are stored as found and may be null.
void CityScreen::add_build_group(const LayeredControls& panel, const std::string& group) {
    // The name is captured by value, since the click comes long after the argument has gone.
    if (const auto tab = bind_button_click(panel, group, [this, group] { select_build_group(group); })) {
        group_tabs[group] = tab;
        tab->set_renderable(nullptr);
    }
    auto control = std::make_shared<AnimatedControl>(context(), group);
    control->set_position(Vector2f(12.0f, 90.0f));
    control->set_size(Vector2f(340.0f, 526.0f));
    // Only its rows take the pointer: its empty foot reaches over the road buttons.
    control->hit_transparent = true;
    build_menu->add_child(control);
    group_panels[group] = control;
    group_active_tabs[group] = panel.find(group + " -a");
    group_idle_tabs[group] = panel.find(group + " -u");
}

} // namespace cells_game
} // namespace kx
