#pragma once

#include "cells_game/screen_kit/BaseScreenWithScenario.h"
#include "cells_game/menus/shop_rules.h"
#include "kx/base_game/BaseTooltipControl.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace base_game {
class AnimatedControl;
class AnimationInstance;
class LayeredControls;
class MaskedControl;
} // namespace base_game
namespace user_interface {
class TrueTypeTextControl;
} // namespace user_interface

namespace cells_game {

class GameRun;
struct WearItem;

// Runs the instance back to its time 0 (the cursor-leave half of a hover).
void play_backward_to_start(base_game::AnimationInstance& instance);

// The tooltip of a trophy: the scene named like the control and one centred text.
class TrophyTooltipControl : public base_game::BaseTooltipControl {
    KX_DECLARE_TYPE_ID();

public:
    TrophyTooltipControl(user_interface::UserInterfaceContext* context, const std::string& name,
                         const std::wstring& text);
    ~TrophyTooltipControl() override;
    int32_t type_id() const override;
};

// The wear page (clothes by group, the hero figure, the face editor) and the
// trophies page (one trophy per completed chapter) of the shop.
class ShopScreen : public BaseScreenWithScenario, private ShopRulesListener {
public:
    ShopScreen(GameRun* owner, bool trophies_tab);
    ~ShopScreen() override;

    void on_will_appear() override;
    void on_back();

    // Wardrobe.
    void sort_wears();
    void create_group_buttons();
    void setup_group_button(const std::string& group);
    void create_group_pages();
    void create_group_page(const std::string& group);
    void fill_group_page(const std::string& group);
    void create_item(const std::shared_ptr<WearItem>& wear, unsigned column, unsigned row, const std::string& group);
    void create_locked_item(unsigned column, unsigned row, const std::shared_ptr<WearItem>& wear,
                            const std::string& group);
    void hide_groups();
    void show_group(const std::string& group);
    void init_item_states();
    void play_item_buy(const std::string& wear);
    void play_item_undress(const std::string& wear);
    void play_item_dress(const std::string& wear);
    void refresh_item_colours();
    void put_on_wear(const std::shared_ptr<WearItem>& wear);
    void take_off_wear(const std::shared_ptr<WearItem>& wear);

    // Figure and faces.
    void show_face();
    void refresh_hero_figure() override;
    void set_figure_layer(bool visible, const std::string& wear);
    void preview_wear(const std::shared_ptr<WearItem>& wear);

    void fire_event(const std::string& name) override { BaseScreenWithScenario::fire_event(name); }

    // Wear handlers.
    void on_wear_click(const std::shared_ptr<WearItem>& wear);
    void on_wear_enter(const std::shared_ptr<WearItem>& wear, const std::shared_ptr<base_game::AnimatedControl>& hint);
    void on_wear_leave(const std::shared_ptr<WearItem>& wear, const std::shared_ptr<base_game::AnimatedControl>& hint);
    bool ask_conflict(const std::shared_ptr<WearItem>& wear);
    void on_conflict_answer(const std::shared_ptr<WearItem>& wear, int result);
    void open_buy_confirmation(const std::shared_ptr<WearItem>& wear) override;
    void on_buy_answer(const std::shared_ptr<WearItem>& wear, int result);
    void refresh_silver_text();
    void add_hover_sparkles(const std::shared_ptr<base_game::MaskedControl>& layer);
    void hurry_sparkles(const std::shared_ptr<base_game::MaskedControl>& layer);

    // Tabs, groups, trophies and the face editor.
    void on_trophies_tab();
    void on_dress_tab();
    void on_group_button(const std::string& group);
    void mark_new_artefact(const std::shared_ptr<base_game::MaskedControl>& trophy);
    void reveal_new_artefacts();
    void on_trophy_click(int index);
    void on_trophy_leave(const std::shared_ptr<base_game::MaskedControl>& trophy);
    void on_edit_face();
    void on_face_done();
    void on_face_reset();
    void on_face_random();
    void on_nose_left();
    void on_nose_right();
    void on_eyes_left();
    void on_eyes_right();
    void on_mouth_left();
    void on_mouth_right();

    GameRun* owner = nullptr;
    std::shared_ptr<base_game::AnimatedControl> shop_panel;
    std::shared_ptr<base_game::AnimatedControl> trophies_panel;
    std::shared_ptr<user_interface::BaseControl> tooltip_layer;
    std::shared_ptr<base_game::MaskedControl> face_editor_panel;
    std::shared_ptr<base_game::LayeredControls> shop_layers;
    std::shared_ptr<base_game::LayeredControls> wardrobe_layers;
    std::shared_ptr<base_game::LayeredControls> figure_layers;
    std::shared_ptr<base_game::LayeredControls> figure_face_layers;
    std::shared_ptr<base_game::LayeredControls> editor_face_layers;
    std::shared_ptr<user_interface::TrueTypeTextControl> silver_text;
    int mouth_count = 0, nose_count = 0, eyes_count = 0;
    int kept_mouth = 0, kept_nose = 0, kept_eyes = 0;
    using WearGroups = std::map<std::string, std::vector<std::shared_ptr<WearItem>>>;
    WearGroups offered_wears;
    WearGroups locked_wears;
    std::map<std::string, std::shared_ptr<user_interface::BaseControl>> group_pages;
    std::map<std::string, std::vector<std::shared_ptr<base_game::AnimatedControl>>> item_controls;
    std::shared_ptr<WearItem> hovered_wear;
    std::vector<std::shared_ptr<base_game::AnimationInstance>> appear_animations;
    std::vector<std::string> new_artefacts;
    std::map<base_game::AnimatedControl*, int> item_silver_prices;

private:
    // ShopRulesListener.
    void play_item_state(const std::string& wear, WearState state) override;
    void open_conflict_question(const std::shared_ptr<WearItem>& wear) override;
    void refresh_money() override;

    void build_figure();
    void build_editor_face();
    void start_endless_animation(base_game::LayeredControls& layers, const std::string& name);
    void set_up_trophies(base_game::LayeredControls& trophies);
    void play_items_forward(const std::string& wear, const std::string& marker);
    void step_face(int32_t& index, int count, bool left);
    void show_page(const std::shared_ptr<base_game::AnimatedControl>& page,
                   const std::shared_ptr<base_game::AnimatedControl>& other);

    std::unique_ptr<ShopRules> rules_;
};

} // namespace cells_game
} // namespace kx
