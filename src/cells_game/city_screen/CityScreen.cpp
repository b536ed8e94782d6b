#include "cells_game/city_screen/CityScreen.h"
#include "cells_game/city_screen/resource_sign.h"

#include "cells_game/city_dialogs/TooltipHolderControl.h"

#include "cells_game/city_dialogs/BuildingTooltips.h"
#include "cells_game/city_dialogs/InfoDialogs.h"
#include "cells_game/city_model/Building.h"
#include "cells_game/city_model/City.h"
#include "cells_game/city_model/CityHuman.h"
#include "cells_game/city_model/CityItemLayer.h"
#include "cells_game/city_model/CityParticle.h"
#include "cells_game/city_model/CityStandHuman.h"
#include "cells_game/city_model/CloudsControl.h"
#include "cells_game/city_model/ZOrderingControlsContainer.h"
#include "cells_game/city_model/city_built_area.h"
#include "cells_game/city_screen/ChaptersDescription.h"
#include "cells_game/city_screen/city_screen_rules.h"
#include "cells_game/city_screen/city_screen_warm_up.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/screen_kit/ScenarioDialogControl.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/menu_support.h"
#include "cells_game/player/progression.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreensManager.h"
#include "kx/base_game/Dictionary.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MoveControlModifier.h"
#include "kx/base_game/ProfilesManagerProvider.h"
#include "kx/base_game/ScrollingControl.h"
#include "kx/base_game/random_up_to.h"
#include "kx/base_game/sound_effects.h"
#include "kx/base_game/temporary_file.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/resource_manager/ScopedResourceGroup.h"
#include "kx/system_tools/random.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/xml_parser/XMLFile.h"
#include "kx/xml_parser/XMLNode.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace kx {
namespace cells_game {

using mathematics::Vector2f;

namespace {

const char* const kGroup = "city_screen";

void play_effect(const std::string& name) { base_game::play_sound(base_game::sfx_volume(), name); }

ChaptersDescription chapters() {
    const auto document = xml_parser::common_xml_file("chapters.xml");
    return ChaptersDescription(document ? document->root() : nullptr);
}

template <typename Person>
void drop_finished(std::vector<std::shared_ptr<Person>>& people, ZOrderingControlsContainer* depth,
                   user_interface::BaseControl* shadow, float dt) {
    for (auto it = people.begin(); it != people.end();) {
        Person& person = **it;
        person.update(dt);
        if (person.keys.empty()) {
            person.remove_from_containers(depth);
            it = people.erase(it);
            continue;
        }
        if (person.pending) {
            person.remove_from_containers(depth);
            person.add_to_containers(depth, shadow);
        }
        ++it;
    }
}

template <typename Person>
void drop_inactive(std::vector<std::shared_ptr<Person>>& people, ZOrderingControlsContainer* depth) {
    for (auto it = people.begin(); it != people.end();) {
        if ((*it)->active) {
            ++it;
            continue;
        }
        (*it)->remove_from_containers(depth);
        it = people.erase(it);
    }
}

} // namespace

CityScreen::CityScreen(GameRun* game_) : BaseScreenWithScenario("city screen", game_), game(game_) {
    random_percent = static_cast<int32_t>(static_cast<uint32_t>(system_tools::random_int()) % 100u);
    new_mark_timer = 5.0f + base_game::random_up_to(5.0f);
    resource_manager::ScopedResourceGroup group(kGroup);
    set_size(game->window_size());
    open_city(game->hero()->city);
    build_ui();
    create_scenario_layer();
    warm_up_city_resources(*this, game, building_previews.get());
    const auto document = xml_parser::common_xml_file("scenario_characters.xml");
    const auto root = document ? document->root() : nullptr;
    if (const auto list = root ? root->child("characters") : nullptr) {
        for (const auto& element : list->children()) {
            auto character = std::make_shared<ScenarioCharacter>(context());
            character->load(*element);
            character->add_to_containers(z_orderer.get(), shadow_layer.get());
            character->hide();
            scenario_characters[element->name()] = character;
        }
    }
    scroll_to(Vector2f(2000.0f, 1000.0f), 2.0f);
}

CityScreen::~CityScreen() {
    if (const auto ripples = running_animation("ripples")) ripples->end_callback = nullptr;
    if (const auto manager = resource_manager::resource_context_manager()) manager->unload_group(kGroup);
}

City& CityScreen::city() const { return *city_; }

void CityScreen::open_city(const std::shared_ptr<City>& city) {
    if (city_ == city && road_graph_) return;
    city_ = city;
    road_graph_ = std::make_unique<CityRoadGraph>(*city_);
}

void CityScreen::rebuild_from_city() {
    // A new game gives the hero a new city.
    open_city(game->hero()->city);
    resource_effects.clear();
    if (bonus_layer) bonus_layer->remove_all_children();
    for (const auto& walker : walkers) walker->remove_from_containers(z_orderer.get());
    for (const auto& trader : traders) trader->remove_from_containers(z_orderer.get());
    for (const auto& view : building_views) view->remove_from_containers(z_orderer.get());
    walkers.clear();
    traders.clear();
    building_views.clear();
    city().load_grid();
    road_graph().rebuild_road_graph();
    redraw_road_tiles();
    rebuild_building_views();
    spawn_standing_humans();
}

mathematics::Vector2f CityScreen::build_panel_item_position(const std::string& kind) const {
    const user_interface::BaseControl* row = build_panel_item(kind);
    return row ? control_position(*row) : Vector2f(0.0f, 0.0f);
}

user_interface::BaseControl* CityScreen::build_panel_item(const std::string& kind) const {
    for (const auto& row : kind_rows)
        if (row->name() == kind) return row.get();
    return nullptr;
}

// ------------------------------------------------------------------ level handlers

void CityScreen::on_level_in() {
    const LevelsManager& levels = *game->levels_manager();
    refresh_level_signs(false, false);
    // The next chapter's intro opens on a quiet sky, whatever the festival left in the air.
    clear_fireworks();
    if (levels.current_level_number() == 1) add_delayed_action([this] { play_chapter_sign_effect(); }, 0.0f);
    new_mark_timer = 0.0f;
    rebuild_resource_effects();
    start_scenario("level_in_" + levels.current_level().name, false);
}

void CityScreen::on_level_out() {
    const LevelsManager& levels = *game->levels_manager();
    play_blocked = false;
    // The way-out story speaks of the reward in the purse: the counters show it
    // however the city came back on view.
    refresh_stats_texts();
    // The won board is still the current one (the index moves on when the way-out
    // story ends), so its own chapter is shown, even after a chapter's first board.
    refresh_level_signs(true, false);
    add_delayed_action([this] { play_level_sign_effect(); }, 0.0f);
    start_scenario("level_out_" + levels.current_level().name, false);
}

void CityScreen::on_level_retry() {
    refresh_level_signs(false, false);
    start_scenario("level_retry_" + game->levels_manager()->current_level().name, false);
}

// ------------------------------------------------------------------ update and input

void CityScreen::on_dialog_shown(const xml_parser::XMLNode& step, const std::shared_ptr<ScenarioDialogControl>& dialog) {
    // The view a story framed moves clear of the page that tells of it. The
    // festival's view has been still while the chapter's sign flew: a page over
    // it then sliding away reads as the town jolting, so the page waits.
    if (reframe_city() && framed_view == CityView::festival) {
        dialog->set_visible(false);
        held_page = dialog;
    }
    std::istringstream names(step.attribute_string("button", ""));
    ButtonArrow arrow{dialog, step.attribute_string("pointer", ""), {}, std::nullopt, Vector2f(0.0f, 0.0f)};
    for (std::string button; names >> button;) {
        const auto panel = buttons_scene ? buttons_scene->find(button + " -p") : nullptr;
        const auto home = road_cancel_home.find(button);
        arrow.buttons.emplace_back(button, home != road_cancel_home.end() ? home->second
                                           : panel                       ? control_position(*panel)
                                                                         : Vector2f(0.0f, 0.0f));
    }
    if (arrow.buttons.empty()) return;
    if (step.find_attribute("else_px") || step.find_attribute("else_py"))
        arrow.elsewhere = Vector2f(step.attribute_float("else_px", step.attribute_float("px", 0.0f)),
                                   step.attribute_float("else_py", step.attribute_float("py", 0.0f))) -
                          Vector2f(step.attribute_float("px", 0.0f), step.attribute_float("py", 0.0f));
    button_arrows.push_back(std::move(arrow));
    follow_button_arrows();
}

void CityScreen::follow_button_arrows() {
    for (auto it = button_arrows.begin(); it != button_arrows.end();) {
        const auto dialog = it->dialog.lock();
        if (!dialog || !dialog->parent()) {
            it = button_arrows.erase(it);
            continue;
        }
        // The first of its buttons that shows takes the arrow.
        std::optional<Vector2f> moved;
        for (const auto& [button, home] : it->buttons) {
            if (!buttons_scene || !is_button_visible(*buttons_scene, button)) continue;
            const auto panel = buttons_scene->find(button + " -p");
            moved = panel ? control_position(*panel) - home : it->moved;
            break;
        }
        if (!moved) moved = it->elsewhere;
        for (const auto& child : dialog->children()) {
            if (child->name() != it->arrow) continue;
            child->set_visible(moved.has_value());
            if (moved && *moved != it->moved) child->set_position_rounded(control_position(*child) + *moved - it->moved);
        }
        if (moved) it->moved = *moved;
        ++it;
    }
}

void CityScreen::on_update(float dt) {
    BaseScreenWithScenario::on_update(dt);
    follow_button_arrows();
    // The cells to press while placing or laying a road lie under the clouds' layer.
    if (clouds && marker_layer) clouds->set_visible(!marker_layer->is_enabled());
    if (!manual_scroll_disabled) scroll_by(scroll_velocity * dt);
    if (!scenario() && !editing) {
        new_mark_timer -= dt;
        if (new_mark_timer <= 0.0f) {
            play_new_mark_effects();
            new_mark_timer = 5.0f + base_game::random_up_to(5.0f);
        }
    }
    update_running_movers(movers, dt);
    show_held_page();
    give_back_page_rows();
    drop_inactive(standing_people, z_orderer.get());
    drop_inactive(effect_people, z_orderer.get());
    for (auto it = fireworks.begin(); it != fireworks.end();) {
        (*it)->update(dt);
        if ((*it)->active) {
            ++it;
            continue;
        }
        (*it)->remove_from_containers(z_orderer.get());
        it = fireworks.erase(it);
    }
    walker_timer -= dt;
    if (walker_timer <= 0.0f) {
        walker_timer = 2.0f + base_game::random_up_to(2.0f);
        if (walkers.size() < std::min<uint32_t>(3 * city().inhabited_building_count(), 30)) spawn_random_human();
    }
    drop_finished(walkers, z_orderer.get(), shadow_layer.get(), dt);
    trader_timer -= dt;
    if (trader_timer <= 0.0f && city().has_building("market")) {
        trader_timer = 10.0f + base_game::random_up_to(5.0f);
        if (!traders_paused) spawn_trader();
    }
    drop_finished(traders, z_orderer.get(), shadow_layer.get(), dt);
    if (z_orderer) z_orderer->sort_items();
}

void CityScreen::on_cursor_message(const user_interface::Message& message, int32_t hit_state) {
    BaseScreenWithScenario::on_cursor_message(message, hit_state);
    if (message.kind != user_interface::kRightButtonUp || !is_enabled() || !developer_cheats()) return;
    if (auto* manager = screens_manager()) {
        manager->push_overlay(std::make_shared<MinigamesDialog>(
            [this](const std::string& kind, uint32_t level) { launch_minigame(kind, level); }, game));
    }
}

void CityScreen::on_will_appear() {
    refresh_hero_look();
    refresh_stats_texts();
    fire_event("on_will_appear");
}

void CityScreen::on_did_appear() { fire_event("on_did_appear"); }

void CityScreen::on_scenario_start() {
    for (const auto& character : scenario_characters) character.second->hide();
    set_button_state("buttons", "facebook", false, false, false, false);
    place_landmark_characters();
}

void CityScreen::on_scenario_end() {
    for (const Animated& portrait : {hero_portrait, heroine_portrait}) {
        if (!portrait || !portrait->animation_instance) continue;
        portrait->animation_instance->reverse = true;
        portrait->animation_instance->end_time = -1.0f;
        portrait->animation_instance->playing = true;
    }
    manual_scroll_disabled = false;
    // The story's pages go with it, or went in its last step: the view it
    // framed under them is framed once more without them.
    if (framed_view && (framed_under_page || !shown_page_frames().empty())) {
        const CityView framed = *framed_view;
        add_delayed_action(
            [this, framed] {
                if (framed_view || !shown_page_frames().empty()) return;
                framed_view = framed;
                reframe_city();
                framed_view.reset();
            },
            0.0f);
    }
    framed_view.reset();
    framed_under_page = false;
    // A tutorial skipped halfway holds no cell: else no road or building could go elsewhere.
    exclusive_cell = Cell(-1, -1);
    for (const auto& character : scenario_characters) character.second->hide();
    place_landmark_characters();
    show_progress(true);
    for (const LevelCharacter& placed : chapters().level_characters(game->levels_manager()->current_level().name)) {
        const auto found = scenario_characters.find(placed.name);
        if (found == scenario_characters.end()) continue;
        found->second->show();
        found->second->set_position(Vector2f(placed.x, placed.y));
    }
    refresh_buttons();
    // The chapter's story is over: its festival's shows end with it.
    clear_fireworks();
    game->advance_after_level();
}

// ------------------------------------------------------------------ new-item marks

void CityScreen::attach_new_mark(const std::string& button, const std::string& key) {
    if (!buttons_scene) return;
    const auto mark = buttons_scene->find(button + " -e");
    const auto panel = buttons_scene->find(button + " -p");
    if (!mark || !panel) return;
    const Vector2f at = control_position(*mark) - control_position(*panel);
    user_interface::BaseControl::detach_from_parent(mark.get());
    mark->set_position(at);
    mark->hide();
    mark->disable();
    panel->add_child(mark);
    new_marks[key] = mark;
}

void CityScreen::refresh_new_mark(const std::string& key) {
    const auto mark = new_marks.find(key);
    if (mark == new_marks.end() || !mark->second) return;
    const bool shown = is_marked_new(game->progress(), key);
    if (mark->second->is_visible() != shown) mark->second->set_visible(shown);
}

void CityScreen::set_new_mark(const std::string& key, bool value) {
    if (value) mark_new(game->progress(), key);
    else mark_seen(game->progress(), key);
    refresh_new_mark(key);
}

// ------------------------------------------------------------------ ways out

void CityScreen::main_menu_clicked() {
    if (scenario()) end_scenario();
    play_effect("sfx/sfx_button.wav");
    game->go_to_main_menu();
}

void CityScreen::shop_clicked() {
    fire_event("on_shop");
    play_effect("sfx/sfx_button.wav");
    set_new_mark(progress_key::kShopMark, false);
    game->go_to_shop(false);
}

void CityScreen::trophies_clicked() {
    fire_event("on_trophies");
    play_effect("sfx/sfx_button.wav");
    set_new_mark(progress_key::kTrophiesMark, false);
    game->go_to_shop(true);
}

void CityScreen::play_clicked() {
    fire_event("on_play");
    if (play_blocked) return;
    play_effect("sfx/sfx_button.wav");
    save_and_play();
}

void CityScreen::quest_clicked() {
    fire_event("on_quest_button");
    play_effect("sfx/sfx_button.wav");
    if (game) game->go_to_quest_level();
}

void CityScreen::save_and_play() {
    traders_paused = false;
    for (const auto& person : effect_people) person->hide();
    for (const auto& firework : fireworks) firework->stop();
    auto root = std::make_shared<xml_parser::XMLNode>("root");
    game->write_snapshot_data(*root);
    auto document = std::make_shared<xml_parser::XMLFile>(root);
    const resource_manager::ResourceId id("screensaver", resource_manager::NetDataXml, 0);
    document->set_id(id);
    if (const auto manager = resource_manager::resource_context_manager()) {
        manager->unload(id);
        base_game::replace_through_temporary_file(*manager->stream_manager(), id, "screensaver.tmp",
                                                  [&document](std::ostream& out) {
                                                      document->save(out);
                                                      return static_cast<bool>(out);
                                                  });
    }
    game->go_to_cells_level();
}

// ------------------------------------------------------------------ scrolling and stats

void CityScreen::on_ground_pressed(const Vector2f& point) {
    press_point = point;
    dragged = false;
    road_press = false;
}

void CityScreen::on_ground_dragged(const Vector2f& point, const Vector2f& delta) {
    if (manual_scroll_disabled || road_press) return;
    // The player's own view: the next page does not take it back.
    framed_view.reset();
    scroll_by(delta);
    if (city_press_is_drag(press_point, point)) dragged = true;
}

void CityScreen::on_ground_released() {
    add_running_delayed_action([this] { clear_drag_flag(); }, 0.0f);
}

void CityScreen::scroll_by(const Vector2f& delta) {
    if (!ground || !view) return;
    const CityScrollStep step = city_scroll_step(control_position(*ground), delta, scroll_remainder,
                                                 control_position(*view), view->size(), ground->size());
    ground->set_position(Vector2f(static_cast<float>(step.position.x), static_cast<float>(step.position.y)));
    scroll_remainder = step.remainder;
    keep_context_menu_on_screen();
}

void CityScreen::scroll_to(const Vector2f& map_point, float seconds) {
    if (!ground || !view) return;
    const Vector2f origin = control_position(*view);
    const Vector2f v = view->size();
    const Vector2f g = ground->size();
    Vector2f target(v.x / 2.0f - map_point.x, v.y / 2.0f - map_point.y);
    const auto clamp = [](float value, float low, float high) {
        if (value < low) return low;
        if (value > high) return high;
        return value;
    };
    target.x = std::trunc(clamp(target.x, origin.x + v.x - g.x, origin.x));
    target.y = std::trunc(clamp(target.y, origin.y + v.y - g.y, origin.y));
    framed_view.reset();
    scroll_ground_to(target, seconds);
}

void CityScreen::scroll_ground_to(const Vector2f& target, float seconds) {
    // Two scrolls at once would each set the ground every frame and the
    // longer would win: the opening scroll outlasted a story page's.
    if (ground_scroll) movers.erase(std::remove(movers.begin(), movers.end(), ground_scroll), movers.end());
    // Whichever scroll ends last, the view is at rest: held prices show then.
    ground_scroll = std::make_shared<base_game::MoveControlModifier>(
        ground.get(), [this] { show_held_payments(); }, target, seconds);
    movers.push_back(ground_scroll);
}

void CityScreen::show_building(const Building& building, float seconds) {
    if (!ground || !view || !building.diffuse_layer) return;
    show_buildings({&building}, seconds);
    for (const auto& shown : building_views)
        if (shown.get() == &building) shown_building = shown;
}

void CityScreen::show_buildings(const std::vector<const Building*>& buildings, float seconds) {
    if (!ground || !view) return;
    bool any = false;
    Vector2f low, high;
    for (const Building* building : buildings) {
        if (!building || !building->diffuse_layer) continue;
        const CityItemLayer& layer = *building->diffuse_layer;
        const Vector2f at = layer.anchor + layer.picture_offset;
        if (!any) low = high = layer.anchor;
        any = true;
        for (const FrameListControl::Frame& frame : layer.frames()) {
            low = Vector2f(std::min(low.x, at.x + frame.offset.x), std::min(low.y, at.y + frame.offset.y));
            high = Vector2f(std::max(high.x, at.x + frame.offset.x + frame.size.x),
                            std::max(high.y, at.y + frame.offset.y + frame.size.y));
        }
    }
    if (!any) return;
    const Vector2f origin = control_position(*view);
    float top = 0.0f, bottom = 0.0f;
    page_free_rows(top, bottom);
    const Vector2f target = city_ground_showing(low, high, origin, view->size(), ground->size(), top, bottom);
    scroll_ground_to(target, seconds);
    framed_view.reset();
    shown_building.reset();
}

void CityScreen::page_free_rows(float& top, float& bottom) const {
    const Vector2f origin = control_position(*view);
    top = origin.y;
    bottom = origin.y + view->size().y;
    // A page on the screen keeps its half: what is shown goes to the other.
    for (const auto& frame : shown_page_frames()) {
        const auto& m = frame->world_transform();
        const float page_top = m(3, 1), page_bottom = page_top + frame->size().y;
        if (page_top + page_bottom < top + bottom) top = std::max(top, page_bottom);
        else bottom = std::min(bottom, page_top);
    }
}

void CityScreen::hud_free_rows(float& top, float& bottom, float left, float right,
                               const std::function<std::optional<float>(float, float)>& rise_in) const {
    const float middle = control_position(*view).y + view->size().y / 2.0f;
    const auto keep_clear_of = [&](user_interface::BaseControl& control) {
        const auto& m = control.world_transform();
        if (m(3, 0) >= right || m(3, 0) + control.size().x <= left) return;
        const float control_top = m(3, 1), control_bottom = control_top + control.size().y;
        if (control_top + control_bottom < 2.0f * middle) {
            top = std::max(top, control_bottom);
        } else if (!rise_in) {
            bottom = std::min(bottom, control_top);
        } else if (const std::optional<float> rise = rise_in(m(3, 0), m(3, 0) + control.size().x)) {
            bottom = std::min(bottom, control_top + *rise);
        }
    };
    if (stats_scene)
        for (const auto& layer : stats_scene->controls())
            if (layer->is_visible()) keep_clear_of(*layer);
    if (!buttons_scene) return;
    // A button a story hides under its page comes back when the page goes:
    // the view it framed must not end up beneath it.
    for (const std::string name : {"build", "shop", "trophies", "play", "main_menu", "quest"}) {
        const auto saved = saved_button_states().find(std::make_pair(std::string("buttons"), name));
        const bool shown = saved != saved_button_states().end() ? saved->second.visible
                                                                : is_button_visible(*buttons_scene, name);
        const auto panel = buttons_scene->find(name + " -p");
        if (shown && panel) keep_clear_of(*panel);
    }
}

std::vector<ScreenArea> CityScreen::hud_button_areas() const {
    std::vector<ScreenArea> areas;
    if (!buttons_scene) return areas;
    // The screen fills the window from its corner: its world is the labels' own.
    for (const std::string name : {"build", "shop", "trophies", "play", "main_menu", "quest"}) {
        const auto panel = buttons_scene->find(name + " -p");
        if (!panel || !panel->is_visible() || !is_button_visible(*buttons_scene, name)) continue;
        const auto& m = panel->world_transform();
        areas.push_back({Vector2f(m(3, 0), m(3, 1)), panel->size()});
    }
    return areas;
}

std::vector<ScreenArea> CityScreen::hud_top_plates() const {
    std::vector<ScreenArea> plates;
    if (!stats_scene) return plates;
    for (const auto& plate : stats_scene->controls()) {
        if (!plate->is_visible() || plate->size().x <= 0.0f || plate->size().y <= 0.0f) continue;
        const auto& m = plate->world_transform();
        if (m(3, 1) < size().y * 0.5f) plates.push_back({Vector2f(m(3, 0), m(3, 1)), plate->size()});
    }
    return plates;
}

void CityScreen::frame_city(CityView part, float seconds) {
    framed_view = part;
    framed_seconds = seconds;
    reframe_city();
}

void CityScreen::show_held_page() {
    const auto page = held_page.lock();
    if (!page) return;
    if (ground_scroll && std::find(movers.begin(), movers.end(), ground_scroll) != movers.end()) return;
    held_page.reset();
    // Closed or skipped meanwhile: nothing to show.
    if (!page->parent()) return;
    page->set_visible(true);
    // Its fade-in ran while it was hidden: it plays now.
    if (const auto& instance = page->animation_instance) {
        instance->time = 0.0f;
        instance->apply_at(0.0f);
        play_forward(*instance);
    }
}

// A page keeps its half of the screen only while it stands: left framed
// for it, the town would stay squeezed to one side of empty grass.
void CityScreen::give_back_page_rows() {
    const bool paged = !shown_page_frames().empty();
    if (framed_view && framed_under_page && !paged && !held_page.lock()) reframe_city();
    framed_under_page = framed_view && paged;
}

bool CityScreen::reframe_city() {
    if (!ground || !view || !framed_view) return false;
    Vector2f town_min(1e9f, 1e9f), town_max(-1e9f, -1e9f);
    grow_built_area_box(town_min, town_max, building_views, road_graph().roads(), &city());
    // A building's waiting coin stands over its roof: a page over it would hide what the player collects.
    std::vector<std::pair<Vector2f, Vector2f>> coins;
    for (const auto& sign : resource_effects) {
        if (!sign.second) continue;
        const Vector2f at = control_position(*sign.second);
        const CityEffectRules::Box box = resource_sign_box(*sign.second);
        coins.emplace_back(Vector2f(at.x + box.left, at.y + box.top), Vector2f(at.x + box.right, at.y + box.bottom));
        town_min = Vector2f(std::min(town_min.x, coins.back().first.x), std::min(town_min.y, coins.back().first.y));
        town_max = Vector2f(std::max(town_max.x, coins.back().second.x), std::max(town_max.y, coins.back().second.y));
    }
    // Where the buildings gather: a town spread wider than the view is seen there.
    const Vector2f heart = built_area_heart(building_views, (town_min + town_max) * 0.5f);
    Vector2f part_min = town_min, part_max = town_max;
    if (*framed_view == CityView::festival) {
        part_min = Vector2f(1e9f, 1e9f), part_max = Vector2f(-1e9f, -1e9f);
        // The trade roads lie far out on the map's edge: where the festival comes into the town, that is seen.
        grow_festival_box(part_min, part_max, city().festival_roads());
        if (part_min.x > part_max.x) grow_festival_box(part_min, part_max, city().trade_roads());
        // No trade road, no festival: the town alone.
        if (part_min.x > part_max.x) part_min = town_min, part_max = town_max;
    } else if (const auto shown = shown_building.lock();
               shown && std::find(building_views.begin(), building_views.end(), shown) != building_views.end()) {
        // A building the game has just shown stays in sight however large the town.
        part_min = Vector2f(1e9f, 1e9f), part_max = Vector2f(-1e9f, -1e9f);
        grow_building_box(part_min, part_max, *shown);
    }
    float top = 0.0f, bottom = 0.0f;
    page_free_rows(top, bottom);
    const auto framing = [&] {
        return city_ground_framing(part_min, part_max, town_min, town_max, heart, control_position(*ground),
                                   control_position(*view), view->size(), ground->size(), top, bottom);
    };
    // The bar and the buttons stay when the town's page goes; the festival's
    // view gives way to the town's with its page, and its fireworks need the rows. The columns
    // do not depend on the rows: only the buttons over the town's own columns
    // take rows from it, the quest and play buttons beside a small town none.
    if (*framed_view == CityView::town) {
        const float x = framing().x;
        const bool built = town_min.x <= town_max.x;
        // What a button would hide: a building or a waiting coin in its
        // columns. A coin over a roof at the town's side is far above the
        // button there, and the town may sink past the button's top beside it.
        std::vector<std::pair<Vector2f, Vector2f>> drawn = coins;
        for (const auto& building : building_views) {
            Vector2f low(1e9f, 1e9f), high(-1e9f, -1e9f);
            grow_building_box(low, high, *building);
            if (low.x <= high.x) drawn.emplace_back(low, high);
        }
        const float foot = built ? town_max.y : part_max.y;
        const auto rise_in = [&](float left, float right) -> std::optional<float> {
            std::optional<float> lowest;
            for (const auto& [low, high] : drawn)
                if (x + low.x < right + kCityShownMargin && x + high.x > left - kCityShownMargin)
                    lowest = std::max(lowest.value_or(high.y), high.y);
            if (!lowest) return std::nullopt;
            return std::max(0.0f, foot - *lowest);
        };
        hud_free_rows(top, bottom, x + std::min(part_min.x, built ? town_min.x : part_min.x) - kCityShownMargin,
                      x + std::max(part_max.x, built ? town_max.x : part_max.x) + kCityShownMargin, rise_in);
    }
    Vector2f target = framing();
    // A tall town is cut at a page's or the bar's edge: no waiting coin is cut with it, its count half hidden.
    if (*framed_view == CityView::town) {
        std::vector<std::pair<Vector2f, Vector2f>> covers;
        for (const auto& frame : shown_page_frames()) {
            const auto& m = frame->world_transform();
            covers.emplace_back(Vector2f(m(3, 0), m(3, 1)), Vector2f(m(3, 0), m(3, 1)) + frame->size());
        }
        for (const ScreenArea& plate : hud_top_plates()) covers.emplace_back(plate.at, plate.at + plate.size);
        target.y = city_rows_clear_of_cuts(target, coins, covers, control_position(*view).y, view->size().y,
                                           ground->size().y);
    }
    scroll_ground_to(target, framed_seconds);
    return target != control_position(*ground);
}

namespace {

// How high a tail pointing up, its tip at x and widening to its full width at
// its foot, reaches under the building before either side meets what the
// building draws: there its tip touches the building and it covers none of it.
std::optional<float> tail_tip_under(const Building& building, float x, const Vector2f& tail) {
    const float half = tail.x * 0.5f;
    std::optional<float> reach;
    for (float dx = -half; dx <= half; dx += 2.0f)
        if (const auto foot = building.drawn_foot(x + dx - 1.0f, x + dx + 1.0f)) {
            const float tip = *foot - std::abs(dx) * tail.y / half;
            reach = reach ? std::max(*reach, tip) : tip;
        }
    return reach ? reach : building.drawn_foot(-1e9f, 1e9f);
}

// Where the menu's top stands, hung above the building at x, so that the tip
// of its tail touches what the building draws and the tail covers none of it:
// centred on the building, the tail ended in the sky over a low roof.
std::optional<float> menu_top_over(const Building& building, const user_interface::BaseControl& tail, float x) {
    const Vector2f at = control_position(tail);
    const float half = tail.size().x * 0.5f, middle = x + at.x + half;
    // The tip's row of pixels lies on the roof's.
    const float tip = at.y + tail.size().y - 1.0f;
    std::optional<float> top;
    for (float dx = -half; dx <= half; dx += 2.0f)
        if (const auto roof = building.drawn_top(middle + dx - 1.0f, middle + dx + 1.0f)) {
            const float y = *roof + std::abs(dx) * tail.size().y / half - tip;
            top = top ? std::min(*top, y) : y;
        }
    if (top) return top;
    if (const auto roof = building.drawn_top(-1e9f, 1e9f)) return *roof - tip;
    return std::nullopt;
}

// The parts of the menu that draw something: the price's slot lies on its
// tag, which goes at the last level; a tooltip holder draws nothing.
std::vector<user_interface::BaseControl*> drawn_menu_parts(const user_interface::BaseControl& menu) {
    std::vector<user_interface::BaseControl*> parts;
    for (const auto& part : menu.children())
        if (part->is_visible() && part->size().x > 0.0f && part->size().y > 0.0f && part->name() != "price" &&
            !dynamic_cast<const TooltipHolderControl*>(part.get()))
            parts.push_back(part.get());
    return parts;
}

ScreenArea on_screen_area(user_interface::BaseControl& control, const Vector2f& offset, const Vector2f& size) {
    const auto& m = control.world_transform();
    return {Vector2f(m(3, 0), m(3, 1)) + offset, size};
}

} // namespace

std::vector<ScreenArea> CityScreen::context_menu_parts() const {
    std::vector<ScreenArea> areas;
    if (open_context_menu)
        for (auto* part : drawn_menu_parts(*open_context_menu))
            areas.push_back(on_screen_area(*part, Vector2f(0.0f, 0.0f), part->size()));
    return areas;
}

std::optional<ScreenArea> CityScreen::context_menu_building() const {
    const auto chosen = open_context_menu ? menu_building.lock() : nullptr;
    CityItemLayer* picture = chosen ? chosen->diffuse_layer.get() : nullptr;
    if (!picture || picture->frames().empty()) return std::nullopt;
    const auto& frame = picture->frames()[std::min(picture->shown_frame(), picture->frames().size() - 1)];
    return on_screen_area(*picture, frame.offset, frame.size);
}

void CityScreen::keep_context_menu_on_screen() {
    if (!open_context_menu || !ground) return;
    const Vector2f g = control_position(*ground);
    // What the menu draws, in screen terms at d: most of its box is empty.
    const auto& own = world_transform();
    const Vector2f origin(own(3, 0), own(3, 1));
    const auto drawn = [&](const Vector2f& d) {
        Vector2f low(1e9f, 1e9f), high(-1e9f, -1e9f);
        for (const auto* part : drawn_menu_parts(*open_context_menu)) {
            const Vector2f at = control_position(*part);
            low = Vector2f(std::min(low.x, at.x), std::min(low.y, at.y));
            high = Vector2f(std::max(high.x, at.x + part->size().x), std::max(high.y, at.y + part->size().y));
        }
        if (low.x > high.x) low = Vector2f(0.0f, 0.0f), high = open_context_menu->size();
        return ScreenArea{origin + g + d + low, high - low};
    };
    // Its drawn part lies on the screen: the empty rest of its box may not.
    const auto on_screen = [&](Vector2f d) {
        const ScreenArea box = drawn(d);
        Vector2f low = box.at - origin;
        if (low.x < 0.0f) d.x -= low.x, low.x = 0.0f;
        if (low.y < 0.0f) d.y -= low.y, low.y = 0.0f;
        if (low.x + box.size.x > size().x) d.x -= low.x + box.size.x - size().x;
        if (low.y + box.size.y > size().y) d.y -= low.y + box.size.y - size().y;
        return d;
    };
    const std::vector<ScreenArea> obstacles = context_menu_obstacles();
    // Rims that touch hide nothing.
    const float slack = 4.0f;
    const auto meets = [&](const ScreenArea& a, const ScreenArea& b) {
        return a.at.x + slack < b.at.x + b.size.x && b.at.x + slack < a.at.x + a.size.x &&
               a.at.y + slack < b.at.y + b.size.y && b.at.y + slack < a.at.y + a.size.y;
    };
    const auto clear = [&](const Vector2f& d) {
        const ScreenArea box = drawn(d);
        return std::none_of(obstacles.begin(), obstacles.end(), [&](const ScreenArea& o) { return meets(box, o); });
    };
    turn_context_menu(false);
    Vector2f above = context_menu_anchor;
    if (const auto chosen = menu_building.lock())
        for (const auto& part : open_context_menu->children())
            if (part->name() == "tail")
                if (const auto top = menu_top_over(*chosen, *part, on_screen(above).x)) above.y = *top;
    Vector2f d = on_screen(above);
    if (!clear(d)) {
        turn_context_menu(true);
        // Its tail's tip reaches up to what the building draws above it: the
        // picture's box ends well under a small building or a tree.
        Vector2f hung(on_screen(context_menu_anchor).x, context_menu_anchor.y);
        const auto chosen = menu_building.lock();
        std::shared_ptr<user_interface::BaseControl> tail;
        for (const auto& part : open_context_menu->children())
            if (part->name() == "tail_up") tail = part;
        if (chosen && tail) {
            const float tip = hung.x + control_position(*tail).x + tail->size().x * 0.5f;
            if (const auto reach = tail_tip_under(*chosen, tip, tail->size())) hung.y = *reach - control_position(*tail).y;
        }
        const Vector2f below = on_screen(hung);
        if (clear(below)) {
            d = below;
        } else {
            // Neither way is free: above, pushed down off whatever covers its top.
            turn_context_menu(false);
            const ScreenArea box = drawn(d);
            float top = box.at.y;
            for (const ScreenArea& o : obstacles)
                if (o.at.y + o.size.y * 0.5f < origin.y + size().y * 0.5f && meets(box, o))
                    top = std::max(top, o.at.y + o.size.y);
            d.y += top - box.at.y;
            d = on_screen(d);
        }
    }
    open_context_menu->set_position(d);
}

void CityScreen::turn_context_menu(bool below) {
    if (!open_context_menu || below == context_menu_below) return;
    context_menu_below = below;
    const auto& parts = open_context_menu->children();
    const auto named = [&](const std::string& name) -> user_interface::BaseControl* {
        for (const auto& part : parts)
            if (part->name() == name) return part.get();
        return nullptr;
    };
    const auto back = named("back");
    if (!back) return;
    // The plate and all on it go to the building's other side, as far from its
    // middle; the tail turns about the middle to point at it again.
    const float height = open_context_menu->size().y;
    const float shift = height - 2.0f * control_position(*back).y - back->size().y;
    for (const auto& part : parts) {
        Vector2f at = control_position(*part);
        if (part->name() == "tail" || part->name() == "tail_up") at.y = height - at.y - part->size().y;
        else at.y += shift;
        part->set_position(at);
    }
    const auto down = named("tail"), up = named("tail_up");
    if (down && up) {
        down->set_visible(!below);
        up->set_visible(below);
    }
}

std::vector<ScreenArea> CityScreen::context_menu_obstacles() {
    std::vector<ScreenArea> areas = hud_top_plates();
    for (const ScreenArea& button : hud_button_areas()) areas.push_back(button);
    for (const auto& frame : shown_page_frames()) {
        const auto& m = frame->world_transform();
        areas.push_back({Vector2f(m(3, 0), m(3, 1)), frame->size()});
    }
    return areas;
}

void CityScreen::refresh_stats_texts() {
    const Hero& hero = *game->hero();
    const auto set = [](const std::shared_ptr<user_interface::TrueTypeTextControl>& text, int64_t value) {
        if (text) text->set_text(std::to_wstring(value));
    };
    set(gold_text, hero.gold);
    set(silver_text, hero.silver);
    // A saved city may employ more people or trees than it has (the rules of
    // building never let a played one): none are free then, and the bar says so.
    set(people_text, std::max(city().free_peoples(), 0));
    set(trees_text, std::max(city().free_trees(), 0));
}

void CityScreen::set_play_face(const std::string& name) {
    if (!play_face_slot) return;
    play_face_slot->remove_all_children();
    if (name.empty() || !small_faces) return;
    const auto face = small_faces->find(name);
    if (!face) return;
    const auto copy = face->clone();
    copy->set_visible(true);
    play_face_slot->add_child(copy);
}

void CityScreen::on_scroll_velocity(const Vector2f& velocity) {
    if (!dragged) scroll_velocity = velocity;
}

// ------------------------------------------------------------------ buttons and signs

void CityScreen::set_buttons(const std::vector<std::string>& names, bool visible, bool enabled) {
    for (const std::string& name : names) set_button_state("buttons", name, visible, enabled, false, false);
}

void CityScreen::refresh_buttons() {
    // An open build menu or move keeps them off: its end brings them back.
    if (editing) return;
    if (level_digits) {
        hide_all_layers(*level_digits);
        const int32_t n = game->levels_manager()->current_index + 1;
        for (const std::string& name : level_digit_names(n, static_cast<bool>(level_digits->find("100"))))
            if (const auto digit = level_digits->find(name)) digit->set_visible(true);
    }
    if (play_face_slot) play_face_slot->set_visible(true);
    set_buttons({"main_menu", "play", "facebook"}, true, true);
    const LevelsManager& levels = *game->levels_manager();
    const bool quest = levels.quests.count(levels.current_index) != 0 && !game->progress().is_quest_completed;
    if (quest_face_slot) quest_face_slot->set_visible(quest);
    set_buttons({"quest"}, quest, quest);
    const bool shop = city().has_building("statue") || city().has_building("palace");
    set_buttons({"shop", "trophies"}, shop, shop);
    for (const char* key : {progress_key::kBuildMark, progress_key::kShopMark, progress_key::kTrophiesMark})
        refresh_new_mark(key);
    set_play_face(chapters().level_face(levels.current_level().name));
}

void CityScreen::hide_city_buttons() {
    if (level_digits) hide_all_layers(*level_digits);
    set_buttons({"main_menu", "shop", "trophies", "quest", "play", "facebook"}, false, false);
    if (play_face_slot) play_face_slot->hide();
    if (quest_face_slot) quest_face_slot->hide();
}

void CityScreen::refresh_level_signs(bool after_win, bool previous_chapter) {
    refresh_buttons();
    const LevelsManager& levels = *game->levels_manager();
    ChapterSigns signs;
    if (chapters().chapter_signs(chapter_element_index(levels.current_chapter(), previous_chapter), signs))
        build_progress_signs(signs.sign, signs.progress_sign, signs.progress_text_resource);
    const int32_t lit = lit_progress_signs(levels.current_level_number(), after_win);
    for (size_t i = 0; i < level_progress_sign_controls.size(); ++i) {
        const auto& instance = level_progress_sign_controls[i]->animation_instance;
        if (!instance) continue;
        instance->end_time = -1.0f;
        instance->reverse = static_cast<int32_t>(i) >= lit;
        instance->playing = true;
    }
}

void CityScreen::build_progress_signs(const std::string& sign, const std::string& progress_sign,
                                      const std::string& text_resource) {
    const std::wstring word =
        text_resource.empty() ? std::wstring() : base_game::localized_text(base_game::global_dictionary(), text_resource, 1);
    const auto progress = level_progress_signs_scene ? level_progress_signs_scene->find(progress_sign) : nullptr;
    for (size_t i = 0; i < level_progress_sign_controls.size(); ++i) {
        const Animated& control = level_progress_sign_controls[i];
        control->remove_all_children();
        if (progress) {
            const auto copy = progress->clone();
            copy->set_visible(true);
            control->add_child(copy);
        }
        if (i >= word.size()) continue;
        auto text = std::make_shared<user_interface::TrueTypeTextControl>(context(), "text", "Lithos Pro", 16, false);
        text->alignment_flags = 18;
        text->set_size(control->size());
        text->set_text(word.substr(i, 1));
        control->add_child(text);
        if (const auto& instance = control->animation_instance) {
            instance->unbind("text");
            instance->bind("text", text);
            instance->apply_at(-1.0f);
        }
    }
    if (!chapter_sign || !chapter_signs_scene) return;
    chapter_sign->remove_all_children();
    const auto picture = chapter_signs_scene->find(sign);
    if (!picture) return;
    const auto copy = picture->clone();
    const Vector2f scene(static_cast<float>(chapter_signs_scene->scene_width()),
                         static_cast<float>(chapter_signs_scene->scene_height()));
    copy->set_position_rounded(control_position(*picture) - (scene - chapter_sign->size()) * 0.5f);
    copy->set_visible(true);
    chapter_sign->add_child(copy);
}

void CityScreen::launch_minigame(const std::string& kind, uint32_t level) {
    if (kind.empty()) return;
    add_delayed_action([this, kind, level] { game->go_to_minigame(kind, level); }, 0.0f);
}

} // namespace cells_game
} // namespace kx
