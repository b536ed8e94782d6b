#pragma once

#include "cells_game/screen_kit/BaseScreenWithScenario.h"
#include "cells_game/menus/shop_rules.h"
#include "cells_game/player/hero_face.h"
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
// trophies page (one trophy per completed chapter) of the shop. One panel a
// file: ShopScreen.cpp builds the pages and switches them,
// shop_screen_wardrobe.cpp the wear list, shop_screen_figure.cpp the figure,
// shop_screen_face_editor.cpp the face editor, shop_screen_trophies.cpp the
// trophies.
class ShopScreen : public BaseScreenWithScenario, private ShopRulesListener {
public:
    using WearGroups = std::map<std::string, std::vector<std::shared_ptr<WearItem>>>;
    using ItemControls = std::vector<std::shared_ptr<base_game::AnimatedControl>>;

    ShopScreen(GameRun* owner, bool trophies_tab);
    ~ShopScreen() override;

    void on_will_appear() override;
    void on_update(float dt) override;
    void fire_event(const std::string& name) override { BaseScreenWithScenario::fire_event(name); }
    void refresh_hero_figure() override;

    // What the player does.
    void on_back();
    void on_trophies_tab();
    void on_dress_tab();
    void on_group_button(const std::string& group);
    void on_wear_click(const std::shared_ptr<WearItem>& wear);
    void on_wear_enter(const std::shared_ptr<WearItem>& wear, const std::shared_ptr<base_game::AnimatedControl>& hint);
    void on_wear_leave(const std::shared_ptr<WearItem>& wear, const std::shared_ptr<base_game::AnimatedControl>& hint);
    void on_buy_answer(const std::shared_ptr<WearItem>& wear, int result);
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

    void show_group(const std::string& group);
    void refresh_item_colours();
    void take_off_wear(const std::shared_ptr<WearItem>& wear);

    // What tests and walks look at.
    const WearGroups& offered_wears() const { return offered_wears_; }
    const WearGroups& locked_wears() const { return locked_wears_; }
    const std::map<std::string, std::shared_ptr<user_interface::BaseControl>>& group_pages() const { return group_pages_; }
    // The item controls of a wear; empty for a wear the shop does not show.
    const ItemControls& item_controls(const std::string& wear) const;
    // Whether the item dims while silver is short (a wear not bought yet).
    bool dims_with_silver(const base_game::AnimatedControl& item) const;
    const std::shared_ptr<base_game::AnimatedControl>& shop_panel() const { return shop_panel_; }
    const std::shared_ptr<base_game::AnimatedControl>& trophies_panel() const { return trophies_panel_; }
    const std::shared_ptr<base_game::MaskedControl>& face_editor_panel() const { return face_editor_panel_; }
    const std::shared_ptr<user_interface::BaseControl>& hints_layer() const { return hints_layer_; }
    const base_game::LayeredControls* shop_layers() const { return shop_layers_.get(); }
    const base_game::LayeredControls* wardrobe_layers() const { return wardrobe_layers_.get(); }
    const base_game::LayeredControls* figure_layers() const { return figure_layers_.get(); }
    const base_game::LayeredControls* figure_face_layers() const { return figure_face_layers_.get(); }
    const base_game::LayeredControls* editor_face_layers() const { return editor_face_layers_.get(); }
    const FaceCounts& face_part_counts() const { return face_counts_; }
    // The trophies not seen yet, revealed when the trophies page shows.
    const std::vector<std::string>& new_artefacts() const { return new_artefacts_; }
    bool reveals_waiting() const { return !appear_animations_.empty(); }

private:
    // ShopRulesListener.
    void play_item_state(const std::string& wear, WearState state) override;
    void open_conflict_question(const std::shared_ptr<WearItem>& wear) override;
    void open_buy_confirmation(const std::shared_ptr<WearItem>& wear) override;
    void refresh_money() override;

    // The pages (ShopScreen.cpp).
    void build_wear_page(bool palace);
    void connect_wear_page_buttons();
    void build_trophies_page(bool palace);
    void open_on(bool trophies_tab);
    void preload_sparkles();
    void start_endless_animation(base_game::LayeredControls& layers, const std::string& name);
    void show_page(const std::shared_ptr<base_game::AnimatedControl>& page,
                   const std::shared_ptr<base_game::AnimatedControl>& other);

    // The wear list (shop_screen_wardrobe.cpp).
    void build_wardrobe_scenes();
    void build_silver_counter();
    void fill_wardrobe();
    void sort_wears();
    void setup_group_button(const std::string& group);
    void create_group_page(const std::string& group);
    void create_item(const std::shared_ptr<WearItem>& wear, unsigned column, unsigned row, const std::string& group);
    void create_locked_item(unsigned column, unsigned row, const std::shared_ptr<WearItem>& wear,
                            const std::string& group);
    void hide_groups();
    void init_item_states();
    void play_items_forward(const std::string& wear, const std::string& marker);
    void play_item_undress(const std::string& wear);
    static void keep_words_whole(base_game::AnimatedControl& row, float undo);
    void refresh_silver_text();
    void on_conflict_answer(const std::shared_ptr<WearItem>& wear, int result);

    // The figure (shop_screen_figure.cpp).
    void build_figure();
    void show_face();
    void set_figure_layer(bool visible, const std::string& wear);
    void preview_wear(const std::shared_ptr<WearItem>& wear);
    void add_hover_sparkles(const std::shared_ptr<base_game::MaskedControl>& layer);
    void hurry_sparkles(const std::shared_ptr<base_game::MaskedControl>& layer);
    // The frame that tells which row the pointer rests on.
    void make_way_for_bubble(const std::string& wear, const base_game::AnimatedControl* hint, bool shown);
    void show_item_hover(const std::string& wear_name, bool shown);

    // The face editor (shop_screen_face_editor.cpp).
    void build_face_editor();
    void build_editor_face();
    void connect_face_editor_buttons();
    void step_face(int32_t& index, uint32_t count, bool left);

    // The trophies (shop_screen_trophies.cpp).
    void set_up_trophies(base_game::LayeredControls& trophies);
    void mark_new_artefact(const std::shared_ptr<base_game::MaskedControl>& trophy);
    void reveal_new_artefacts();
    void on_trophy_click(int index);
    void on_trophy_leave(const std::shared_ptr<base_game::MaskedControl>& trophy);

    GameRun* owner_ = nullptr;
    std::unique_ptr<ShopRules> rules_;

    // The pages.
    std::shared_ptr<base_game::AnimatedControl> shop_panel_;
    std::shared_ptr<base_game::AnimatedControl> trophies_panel_;
    std::shared_ptr<base_game::LayeredControls> shop_layers_;

    // The wear list.
    std::shared_ptr<base_game::LayeredControls> wardrobe_layers_;
    std::shared_ptr<user_interface::BaseControl> hints_layer_;
    std::shared_ptr<user_interface::TrueTypeTextControl> silver_text_;
    WearGroups offered_wears_;
    WearGroups locked_wears_;
    std::map<std::string, std::shared_ptr<user_interface::BaseControl>> group_pages_;
    std::map<std::string, ItemControls> item_controls_;
    // The "new" marks of the wears that came while the player was away.
    std::map<std::string, std::vector<user_interface::BaseControl::Pointer>> new_marks_;
    // Where a mark stood before a bubble took its place.
    std::map<const user_interface::BaseControl*, float> marks_moved_for_bubble_;
    std::map<base_game::AnimatedControl*, int> item_silver_prices_;

    // The figure.
    std::shared_ptr<base_game::LayeredControls> figure_layers_;
    std::shared_ptr<base_game::LayeredControls> figure_face_layers_;
    std::shared_ptr<WearItem> hovered_wear_;

    // The face editor: the part counts of the hero's sex and the face the
    // shop opened with (the reset's target).
    std::shared_ptr<base_game::MaskedControl> face_editor_panel_;
    std::shared_ptr<base_game::LayeredControls> editor_face_layers_;
    FaceCounts face_counts_;
    int32_t kept_mouth_ = 0, kept_nose_ = 0, kept_eyes_ = 0;

    // The trophies.
    std::vector<std::shared_ptr<base_game::AnimationInstance>> appear_animations_;
    std::vector<std::string> new_artefacts_;
};

} // namespace cells_game
} // namespace kx
