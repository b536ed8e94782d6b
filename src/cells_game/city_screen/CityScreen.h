#pragma once

#include "cells_game/city_screen/CityMinigameOffers.h"
#include "cells_game/city_screen/CityRoadGraph.h"
#include "cells_game/city_screen/CityScenarioCommands.h"
#include "cells_game/screen_kit/money_effect.h"
#include "cells_game/screen_kit/BaseScreenWithScenario.h"
#include "cells_game/screen_kit/KeptCityScreen.h"
#include "kx/image/Color4.h"
#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kx {
namespace base_game {
class AnimatedControl;
class LayeredControls;
class ScrollingControl;
} // namespace base_game
namespace user_interface {
class TrueTypeTextControl;
} // namespace user_interface

namespace cells_game {

class GameRun;
class Building;
class BuildingBuyTooltipControl;
class BuildingDescription;
class BuildPanelItemControl;
class City;
class CityItemLayer;
class CityHuman;
class CityParticle;
class CityStandHuman;
class CityTrader;
class CloudsControl;
class NumericTextControl;
class RoadConnectionPoint;
class ScenarioCharacter;
class ZOrderingControlsContainer;
struct BuildingState;

// The player's city between levels: roads, buildings, the build menu and the
// buttons that lead on. Kept by the game-flow screen while the player visits
// levels, the shop and the mini-games.
class CityScreen : public BaseScreenWithScenario, public KeptCityScreen, public CityCommandHandler {
public:
    using Control = std::shared_ptr<user_interface::BaseControl>;
    using Animated = std::shared_ptr<base_game::AnimatedControl>;
    using Layers = std::shared_ptr<base_game::LayeredControls>;
    using Cell = mathematics::Vector2l;

    struct CountBadge {
        std::string kind;
        Control badge;
        std::shared_ptr<NumericTextControl> text;
    };

    explicit CityScreen(GameRun* game);
    ~CityScreen() override;

    // KeptCityScreen.
    void on_level_in() override;
    void on_level_out() override;
    void on_level_retry() override;
    void rebuild_from_city() override;
    mathematics::Vector2f build_panel_item_position(const std::string& kind) const override;
    user_interface::BaseControl* build_panel_item(const std::string& kind) const override;

    // Lifecycle, update and navigation.
    void on_update(float dt) override;
    void on_dialog_shown(const xml_parser::XMLNode& step, const std::shared_ptr<ScenarioDialogControl>& dialog) override;
    void follow_button_arrows();
    void on_cursor_message(const user_interface::Message& message, int32_t hit_state) override;
    void on_will_appear() override;
    void on_did_appear() override;
    bool on_scenario_action(const Element& action) override;
    void on_scenario_start() override;
    void on_scenario_end() override;
    void main_menu_clicked();
    void shop_clicked();
    void trophies_clicked();
    void play_clicked();
    void quest_clicked();
    void save_and_play();
    void attach_new_mark(const std::string& button, const std::string& key);
    void refresh_new_mark(const std::string& key);
    void set_new_mark(const std::string& key, bool value);

    // Layout.
    void build_ui();
    void add_build_group(const base_game::LayeredControls& panel, const std::string& group);

    // Scrolling, stats and effects.
    void on_ground_pressed(const mathematics::Vector2f& point);
    void on_ground_dragged(const mathematics::Vector2f& point, const mathematics::Vector2f& delta);
    void on_ground_released();
    void clear_drag_flag() {
        dragged = false;
        road_press = false;
    }
    void scroll_by(const mathematics::Vector2f& delta);
    void scroll_to(const mathematics::Vector2f& map_point, float seconds);
    // Moves the ground's top left corner there, stopping any scroll under way.
    void scroll_ground_to(const mathematics::Vector2f& target, float seconds);
    // Scrolls until the building's whole picture is in sight, clear of a page on the screen.
    void show_building(const Building& building, float seconds);
    // The same for several buildings together, as far as they fit.
    void show_buildings(const std::vector<const Building*>& buildings, float seconds);
    // The rows of the view the pages on the screen leave free: a page keeps its half.
    void page_free_rows(float& top, float& bottom) const;
    // Narrows those rows to what the stats bar and the buttons along the bottom leave free, of
    // the screen's columns from left to right: a button beside them hides nothing shown there.
    // With rise_in, a button along the bottom takes rows only as far as what is
    // drawn in its own columns reaches: rise_in (its left, its right) says how
    // far above the shown part's foot the lowest of it stands, none when nothing
    // is drawn there.
    void hud_free_rows(float& top, float& bottom, float left, float right,
                       const std::function<std::optional<float>(float, float)>& rise_in = nullptr) const;
    // The buttons shown along the screen's edges, where a money label must not start.
    std::vector<ScreenArea> hud_button_areas() const;
    // The plates of the bar at the top (the purse, the chapter, the counters), where a rising label ends.
    std::vector<ScreenArea> hud_top_plates() const;
    // Scrolls to the part a story framed, clear of the pages now on the screen;
    // true when the view has to move for it.
    bool reframe_city();
    // Shows a page held back while its view moved, once the view is in place.
    void show_held_page();
    // The rows the pages took go back to the framed view when the last page goes.
    void give_back_page_rows();
    void keep_context_menu_on_screen();
    void turn_context_menu(bool below);
    // The screen boxes a menu must stay clear of: the pages shown, the bar at the top, the buttons.
    std::vector<ScreenArea> context_menu_obstacles();
    // What the open menu draws, and the picture of its building, in screen
    // terms: its tooltips and their hints leave them in sight.
    std::vector<ScreenArea> context_menu_parts() const;
    std::optional<ScreenArea> context_menu_building() const;
    void refresh_stats_texts();
    void set_play_face(const std::string& name) override;
    void on_scroll_velocity(const mathematics::Vector2f& velocity);

    // Build panel and affordability.
    void add_build_panel_row(const std::string& kind, const std::string& group);
    void select_build_group(const std::string& group);
    void close_level_selectors();
    void open_level_selector(const std::string& kind);
    bool can_build(const std::string& kind, int32_t level) const;
    // Shows on a build row the plate saying what it still needs; empty words hide it.
    void show_build_need(BuildPanelItemControl& item, const std::wstring& words);

    // Placement and building views.
    int32_t fitting_orientation(const BuildingDescription& kind, const Cell& cell) const;
    void show_placement_grid();
    void show_ghost(const image::Color4f& tint);
    void hide_ghost();
    void follow_pointer(const mathematics::Vector2f& point);
    void preview_at_cell(int32_t x, int32_t y, int32_t orientation);
    void mark_ghost_footprint(int32_t x, int32_t y);
    void add_footprint_marks(user_interface::BaseControl& marker, int32_t x, int32_t y, int32_t orientation);
    void commit_placement(int32_t x, int32_t y, int32_t orientation, bool finish);
    void commit_pending_placement();
    void register_building(const std::shared_ptr<Building>& view, bool add_to_city);
    std::shared_ptr<Building> create_building_view(const std::shared_ptr<BuildingState>& state);
    void rebuild_building_views();
    bool footprint_clear_of_buildings(int32_t orientation, const BuildingDescription& kind, const Cell& cell) const;
    bool footprint_near_building(int32_t orientation, const BuildingDescription& kind, const Cell& cell) const;

    // Build menu.
    void show_build_menu();
    void hide_build_menu() override;
    void enter_edit_mode(bool building);
    void leave_edit_mode();
    void select_prototype(const std::string& kind, int32_t level);

    // Road mode.
    void on_road_button();
    void on_unroad_button();
    void on_cancel_road_button();
    uint32_t start_road_mask(const Cell& cell) const;
    void show_start_road_markers();
    void on_start_road_point(int32_t x, int32_t y, uint32_t mask);
    void show_end_road_markers(int32_t x, int32_t y, uint32_t mask);
    void place_road_cancel_for_offer();
    void keep_road_cancel_clear();
    void preview_road(int32_t sx, int32_t sy, int32_t ex, int32_t ey);
    void on_end_road_point(int32_t sx, int32_t sy, int32_t ex, int32_t ey);
    void show_removable_roads();
    void ask_remove_road(const CityRoadGraph::Segment& segment);
    void remove_road(int32_t result, const CityRoadGraph::Segment& segment);
    void hide_marker_layer();
    void redraw_road_tiles();

    // Signs and buttons.
    void refresh_buttons();
    void hide_city_buttons();
    void refresh_level_signs(bool after_win, bool previous_chapter);
    void build_progress_signs(const std::string& sign, const std::string& progress_sign,
                              const std::string& text_resource);

    // Building clicks, people, effects and the characters of the stories.
    void on_building_clicked(const std::shared_ptr<Building>& view);
    void close_context_menu();
    void spawn_random_human();
    void spawn_trader();
    void spawn_standing_humans();
    void refresh_hero_look();
    void rebuild_resource_effects();
    void setup_resource_sign(const std::shared_ptr<Building>& view);
    void play_new_mark_effects();
    void play_chapter_sign_effect();
    void play_level_sign_effect();
    void place_landmark_characters();
    void launch_minigame(const std::string& kind, uint32_t level);

    // CityCommandHandler.
    void set_manual_scroll_disabled(bool disabled) override;
    void scroll_city(const mathematics::Vector2f& centre, float time) override;
    void frame_city(CityView part, float time) override;
    void play_current_level() override;
    void disable_prototype_groups() override;
    void enable_prototype_groups(const std::optional<std::string>& only) override;
    void disable_groups() override;
    void enable_groups(const std::optional<std::string>& only) override;
    void set_play_blocked(bool blocked) override;
    void set_context_menu_held_open(bool held) override;
    void show_hero(bool forward) override;
    void unlock_collection(const std::string& collection) override;
    void gift_collection(const std::string& collection) override;
    void gift_bonuses(const std::vector<std::string>& bonuses) override;
    void show_character(const std::string& name, bool show, std::optional<float> x, std::optional<float> y) override;
    void show_progress(bool visible) override;
    bool check_available_buildings() override;
    bool check_resources() override;
    bool check_minigame(bool need_sync) override;
    void queue_minigame_offer(const std::string& name, int32_t step, int32_t level, const std::string& face) override;
    int32_t current_chapter() const override;
    void queue_chapter_out_effect(int32_t chapter) override;
    void queue_complete_game() override;
    void queue_next_step(float delay) override;
    bool architect_prize_due(const std::string& building, int32_t level) const override;
    void add_architect_prize(int32_t level, const std::string& building) override;
    void queue_architect_dialog(const std::string& resource, const std::vector<ArchitectPrize>& prizes) override;
    bool cell_in_grid(int32_t x, int32_t y) const override;
    void set_exclusive_cell(int32_t x, int32_t y) override;
    void set_allowed_building(const std::string& name) override;
    bool has_building(const std::string& name) const override;
    void queue_skip_phase() override;

    City& city() const;
    CityRoadGraph& road_graph() const { return *road_graph_; }

    // The tests' view of the parts they read or set; defined with the tests.
    class TestAccess;

private:
    GameRun* game;
    Animated marker_layer;
    std::shared_ptr<ZOrderingControlsContainer> z_orderer;
    Animated shadow_layer;
    Control ground;
    std::shared_ptr<CloudsControl> clouds;
    std::shared_ptr<base_game::ScrollingControl> view;
    Control open_context_menu;
    // The building whose menu is open: it stays lit as the chosen one.
    std::weak_ptr<Building> menu_building;
    Layers building_previews;
    Layers road_tiles;
    Layers buttons_scene;
    // Where the road edit's cancel buttons stand when no offered cell is in their way.
    std::map<std::string, mathematics::Vector2f> road_cancel_home;
    Layers build_panel_scene;
    RunningMovers movers;
    // The one scroll of the ground under way: a later scroll replaces it.
    std::shared_ptr<base_game::MoveControlModifier> ground_scroll;
    // The part a story's scroll frames, kept clear of each page it shows next,
    // until another scroll or the player's drag; and the building last shown.
    std::optional<CityView> framed_view;
    float framed_seconds = 1.0f;
    // A festival's page waits, hidden, until the view it moved comes to rest.
    std::weak_ptr<ScenarioDialogControl> held_page;
    // The framed view stood clear of a page at the last update.
    bool framed_under_page = false;
    std::weak_ptr<Building> shown_building;
    // The prices of buildings placed for the player, each shown over its
    // building when the ground's scroll to them comes to its end.
    struct HeldPayment {
        std::weak_ptr<Building> building;
        int32_t amount = 0;
        std::string currency;
    };
    std::vector<HeldPayment> held_payments;
    bool hold_payments = false;
    std::map<std::string, Animated> level_selectors;
    std::vector<std::shared_ptr<BuildPanelItemControl>> kind_rows;
    std::shared_ptr<Building> prototype;
    std::vector<std::shared_ptr<CityHuman>> walkers;
    std::vector<std::shared_ptr<CityStandHuman>> standing_people;
    std::vector<std::shared_ptr<CityTrader>> traders;
    std::vector<std::shared_ptr<CityParticle>> fireworks;
    std::vector<std::shared_ptr<Building>> building_views;
    bool moving_building = false;
    bool editing = false;
    std::map<Building*, Control> resource_effects;
    bool traders_paused = false;
    std::vector<std::shared_ptr<CityStandHuman>> effect_people;

public:
    // Walkers, traders, standing people, the festival and the characters.
    void spawn_human(int32_t kind);
    void spawn_chapter_trader();
    // The traders leave, the chapter's trader comes; drummers and fireworks on the trade roads.
    void start_festival();
    // Every show and chapter spark gone at once: none may go on under the next page.
    void clear_fireworks();
    // Whether a building nearer the viewer than the road cell covers the person's picture there.
    bool festival_spot_hidden(int32_t x, int32_t y, const CityItemLayer& person) const;
    std::shared_ptr<RoadConnectionPoint> first_entrance_of(const std::string& kind) const;
    void place_character_at_entrance(const std::string& kind, const std::string& character);
    void place_character_near_building(const std::string& kind, const std::string& character,
                                       const mathematics::Vector2f& offset);
    void place_character(const mathematics::Vector2f& point, const std::string& character);

    // Building context menu: hover, menu, upgrade, destroy and move.
    void bind_building_handlers(const std::shared_ptr<Building>& view);
    void on_building_pointer_enter(const std::shared_ptr<Building>& view);
    void on_building_pointer_leave(const std::shared_ptr<Building>& view);
    void open_building_menu(const std::shared_ptr<Building>& view);
    void on_context_menu_background_clicked();
    void on_upgrade_clicked(const std::shared_ptr<Building>& view);
    void on_upgrade_confirmed(int32_t result, const std::shared_ptr<Building>& view);
    void on_destroy_clicked(const std::shared_ptr<Building>& view);
    void on_destroy_confirmed(int32_t result, const std::shared_ptr<Building>& view);
    void on_move_clicked(const std::shared_ptr<Building>& view);
    void remove_vanished_building(const std::shared_ptr<Building>& view);
    void spawn_destroy_particles(const mathematics::Vector2f& point);
    // A move in progress ends as "cancel_move" ends it.
    void end_move();
    // Whether a confirmation still concerns a building on the screen and in the City.
    bool building_still_standing(const std::shared_ptr<Building>& view) const;

    // Architect and availability dialogs.
    void open_architect_dialog(const std::string& step, const std::vector<ArchitectPrize>& prizes);
    void open_available_building_dialog(const std::string& kind);
    void open_build_resources_dialog(const std::string& key, int32_t amount);
    void on_available_building_result(int32_t result, const std::string& kind);
    void on_build_resources_result(int32_t result, const std::string& key, int32_t amount);
    void build_available_building(bool build, const std::string& kind);
    void architect_build(bool build, const std::string& key, int32_t amount);
    // The held prices, each over its building where the view now shows it.
    void show_held_payments();
    // Places the kind on one of the cells, near the statue by preference;
    // false when nothing was placed.
    bool place_near_statue(const std::vector<Cell>& cells, const std::string& kind, int32_t level);
    void credit_architect_prizes(const std::vector<ArchitectPrize>& prizes);
    // The waiting scenario step goes on.
    void continue_scenario();

private:
    void spawn_trader_walk(bool chapter);
    void add_standing_person(std::vector<std::shared_ptr<CityStandHuman>>& list, int32_t orientation,
                             const xml_parser::XMLNode& description, const mathematics::Vector2f& point);
    void open_city(const std::shared_ptr<City>& city);
    void set_buttons(const std::vector<std::string>& names, bool visible, bool enabled);
    void finish_city_edit();

    Animated road_preview_layer;
    Layers level_digits;
    std::map<std::string, Animated> group_panels;
    std::map<std::string, Control> group_tabs;
    std::vector<std::shared_ptr<BuildPanelItemControl>> build_items;
    bool manual_scroll_disabled = false;
    bool dragged = false;
    std::vector<Animated> level_progress_sign_controls;
    bool play_blocked = false;
    bool context_menu_held_open = false;
    Cell exclusive_cell{-1, -1};
    std::map<std::string, std::shared_ptr<ScenarioCharacter>> scenario_characters;
    Animated road_tile_layer;
    Control hint_layer;
    Animated context_menu_layer;
    Animated bonus_layer;
    Control play_face_slot;
    Animated build_menu;
    Animated hero_portrait;
    Layers hero_figure;
    Layers hero_face;
    Layers heroine_figure;
    Layers heroine_face;
    std::shared_ptr<user_interface::TrueTypeTextControl> gold_text;
    float walker_timer = 0.0f;
    float trader_timer = 0.0f;
    Animated chapter_sign;
    Cell moved_cell{-1, -1};
    std::map<std::string, Control> new_marks;
    std::vector<CountBadge> count_badges;
    std::string allowed_building;
    Animated city_scenario_layer;
    Animated effects_layer;
    Control quest_face_slot;
    Control level_number_slot;
    Animated heroine_portrait;
    Layers small_faces;
    Layers collectable_icons;
    Layers stats_scene;
    Layers level_progress_signs_scene;
    Layers chapter_signs_scene;
    Layers back_scene;
    std::shared_ptr<user_interface::TrueTypeTextControl> silver_text;
    std::shared_ptr<user_interface::TrueTypeTextControl> people_text;
    std::shared_ptr<user_interface::TrueTypeTextControl> trees_text;
    std::map<std::string, Control> group_active_tabs;
    std::map<std::string, Control> group_idle_tabs;
    // The current press began on a start marker: it lays a road, it scrolls nothing.
    bool road_press = false;
    mathematics::Vector2f press_point;
    mathematics::Vector2f scroll_velocity;
    mathematics::Vector2f scroll_remainder;
    std::vector<std::shared_ptr<BuildingBuyTooltipControl>> buy_tooltips;
    mathematics::Vector2f context_menu_anchor;
    // The open menu hangs below its building, its tail turned up: above, a page or the bar hid it.
    bool context_menu_below = false;
    int32_t random_percent = 0;
    float new_mark_timer = 0.0f;
    // Arrows of pages at a city button ("button" of the step, or several that
    // take one place), shown only while one of them is: a mode that hides them
    // leaves no arrow at the grass, unless the step names where the arrow goes
    // meanwhile ("else_px", "else_py": Road in the menu that Cancel opens).
    // The step places the arrow for the button at home; a cancel button that
    // steps aside from the offered cells takes the arrow along.
    struct ButtonArrow {
        std::weak_ptr<ScenarioDialogControl> dialog;
        std::string arrow;
        std::vector<std::pair<std::string, mathematics::Vector2f>> buttons; // with their homes
        std::optional<mathematics::Vector2f> elsewhere;                      // from the button's place
        mathematics::Vector2f moved;
    };
    std::vector<ButtonArrow> button_arrows;
    // The marker layer's pointer-move handler of the current mode.
    std::function<void(const mathematics::Vector2f&)> marker_move_handler;
    // The open menu's upgrade hint, taken out of the hint layer with the menu.
    Animated context_menu_hint;

    std::shared_ptr<City> city_;
    std::unique_ptr<CityRoadGraph> road_graph_;

public:
    // The story's offers, effects and the end of the game.
    bool take_minigame_return() override { return offers.take_return(); }
    void offer_minigame(const CityMinigameOffers::Offer& offer);
    void on_minigame_offer_answered(bool play, const CityMinigameOffers::Offer& offer);
    void spawn_new_icon_effect(const mathematics::Vector2f& point);
    void play_chapter_out_effect(int32_t chapter);
    void on_chapter_sign_arrived(const Control& sign);
    void complete_game();
    void finish_game();
    // A click on a building's resource sign: the bonus credited, the coin flying to its counter.
    void collect_bonus(const std::shared_ptr<Building>& view);

private:
    CityMinigameOffers offers;
};

} // namespace cells_game
} // namespace kx
