/*
 * Puts the shop together from two full-size pages, clothes and trophies, and switches between
 * them. Each page is a panel with its own animation; the constructor builds both, then open_on
 * enables one and parks the other. After that the tab buttons go through show_page, which runs the
 * two animations with opposite flags. The city decides the looks: with a palace both pages use
 * their richer scenes. Everything loaded during construction belongs to the shop's resource group,
 * which the destructor unloads.
 */
#include "cells_game/menus/ShopScreen.h"

#include "cells_game/city_model/City.h"
#include "cells_game/menus/shop_screen_support.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "cells_game/player/LevelsManager.h"
#include "cells_game/player/progression.h"
#include "cells_game/screen_kit/layered_buttons.h"
#include "cells_game/screen_kit/menu_support.h"
#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ScopedResourceGroup.h"

namespace kx {
namespace cells_game {

// The order of the steps is the order of the controls on the pages.
ShopScreen::ShopScreen(GameRun* game, bool trophies_tab)
    : BaseScreenWithScenario(shop_screen::kShopName, game), owner_(game) {
    resource_manager::ScopedResourceGroup group(shop_screen::kShopGroup);
    set_size(GameRun::design_size());
    set_position(owner_->design_offset());
    // The game must have a hero before this screen is made, as the pointer is followed unchecked.
    // The hero's city may be missing, which counts as having no palace.
    Hero& hero = *owner_->hero();
    ShopRulesListener& listener = *this;
    rules_ = std::make_unique<ShopRules>(hero, listener);

    const bool palace = hero.city && hero.city->has_building("palace");
    build_wear_page(palace);
    build_trophies_page(palace);
    create_scenario_layer();
    // Needs both pages complete: it follows the animation pointers that the two build steps attach
    // to their panels.
    open_on(trophies_tab);
    create_side_panels(*this, *this);
    preload_sparkles();
}

ShopScreen::~ShopScreen() {
    if (const auto manager = resource_manager::resource_context_manager())
        manager->unload_group(shop_screen::kShopGroup);
}

void ShopScreen::build_wear_page(bool palace) {
    shop_panel_ = std::make_shared<base_game::AnimatedControl>(context(), "shop_background");
    shop_panel_->set_size(size());
    attach_control_animation(shop_panel_, "button");
    add_child(shop_panel_);

    // The backdrop goes onto the panel first, so the base_shop controls made after it lie over it.
    base_game::LayeredControls shop_back(context(), shop_panel_.get(),
                                         shop_screen::scene(palace ? "shop_back_adv" : "shop_back"));
    if (!palace) start_endless_animation(shop_back, "dust_dress_basic");

    // Has to exist before the steps below: the button connections follow shop_layers_ without a
    // test.
    shop_layers_ = std::make_shared<base_game::LayeredControls>(context(), shop_panel_.get(), shop_screen::scene("base_shop"));
    disable_all_layers(*shop_layers_);
    build_face_editor();
    build_wardrobe_scenes();
    build_silver_counter();
    build_figure();
    register_scenario_layers("shop", shop_layers_);
    connect_wear_page_buttons();
    connect_face_editor_buttons();
    fill_wardrobe();
}

void ShopScreen::connect_wear_page_buttons() {
    setup_button(*shop_layers_, "back", [this] { on_back(); });
    setup_button(*shop_layers_, "trophies", [this] { on_trophies_tab(); });
    setup_button(*shop_layers_, "edit_face", [this] { on_edit_face(); });
}

void ShopScreen::build_trophies_page(bool palace) {
    trophies_panel_ = std::make_shared<base_game::AnimatedControl>(context(), "trophies_background");
    trophies_panel_->set_size(size());
    add_child(trophies_panel_);
    attach_control_animation(trophies_panel_, "button");
    base_game::LayeredControls trophies(context(), trophies_panel_.get(),
                                        shop_screen::scene(palace ? "trophies_adv" : "trophies"));
    start_endless_animation(trophies, palace ? "dust_trophy_adv" : "dust_trophy_basic");
    disable_all_layers(trophies);
    auto trophies_base =
        std::make_shared<base_game::LayeredControls>(context(), trophies_panel_.get(), shop_screen::scene("trophies_base"));
    register_scenario_layers("trophies", trophies_base);
    disable_all_layers(*trophies_base);
    setup_button(*trophies_base, "dress", [this] { on_dress_tab(); });
    setup_button(*trophies_base, "back", [this] { on_back(); });
    // The trophies are set up on the scene that depends on the palace, not on trophies_base, which
    // carries the tab and back buttons.
    set_up_trophies(trophies);
}

// Shows one page where its animation ends, the other parked hidden, and
// starts the page's greeting.
void ShopScreen::open_on(bool trophies_tab) {
    base_game::AnimationInstance* shop_page = shop_panel_->animation_instance.get();
    base_game::AnimationInstance* trophies_page = trophies_panel_->animation_instance.get();
    if (trophies_tab) {
        shop_panel_->disable();
        trophies_panel_->set_enabled(true);
        shop_screen::park_at(*shop_page, "default_end");
        // Puts the page into the pose for the time its animation already stands at; nothing is
        // started.
        trophies_page->apply_at(trophies_page->time);
        {
            // The inner block limits the lock to the reveal, so it is released before the greeting
            // starts.
            const auto lock = shop_screen::game_data_lock();
            reveal_new_artefacts();
        }
        // This greeting waits for chapter 2 and needs a levels manager, whereas the market's
        // greeting below starts without conditions.
        if (owner_->levels_manager() && owner_->levels_manager()->current_chapter() >= 2)
            start_scenario("trophies_0", false);
    } else {
        shop_panel_->set_enabled(true);
        trophies_panel_->disable();
        shop_screen::park_at(*trophies_page, "default_end");
        shop_page->apply_at(shop_page->time);
        start_scenario("market_0", false);
    }
}

// The first hover's sparkles find their scene and animation loaded.
void ShopScreen::preload_sparkles() {
    // Both objects are dropped when the function returns, and the null parent keeps the scene off
    // the screen; only the loading matters. The constructor makes this call while the shop's group
    // is open, so what is loaded goes with that group.
    base_game::LayeredControls particle(context(), nullptr, shop_screen::scene("artifact_particle"));
    base_game::AnimationInstance preload(base_game::get_animation("artifact_particle"));
}

void ShopScreen::on_will_appear() { refresh_hero_figure(); }

void ShopScreen::on_back() {
    // The event goes out first, before the game is told to leave for the city.
    fire_event("on_close");
    owner_->return_to_city();
}

void ShopScreen::start_endless_animation(base_game::LayeredControls& layers, const std::string& name) {
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation(name));
    // Comes before the binding loop, so that controls it adds to the layers are bound as well.
    layers.instantiate_animation_copies(*instance);
    // Layers are bound under their own names, which is how the animation finds them.
    for (const auto& layer : layers.controls()) instance->bind(layer->name(), layer);
    // Sets the opening pose now, so the layers don't show their plain layout before the first
    // step.
    instance->apply_at(0.0f);
    // Restarting from its own end callback is what makes the animation endless.
    instance->end_callback = base_game::AnimationInstance::random_restart(instance, 0.0f, 0.0f);
    instance->end_time = -1.0f;
    instance->playing = true;
    // The map keeps the instance after this function returns. It is keyed by name, so a second
    // start under the same name takes the place of the first.
    running_animations[name] = instance;
}

// ---- the tabs

void ShopScreen::show_page(const std::shared_ptr<base_game::AnimatedControl>& page,
                           const std::shared_ptr<base_game::AnimatedControl>& other) {
    // The tests let this be called whatever state the pages are in: a page already enabled or
    // disabled is not switched again.
    if (!page->is_enabled()) page->set_enabled(true);
    shop_screen::run(page->animation_instance.get(), true);
    // The leaving page is disabled at once, before its animation runs, and not when that ends.
    if (other->is_enabled()) other->disable();
    shop_screen::run(other->animation_instance.get(), false);
}

void ShopScreen::on_trophies_tab() {
    play_button_sound();
    mark_seen(owner_->progress(), progress_key::kTrophiesMark);
    show_page(trophies_panel_, shop_panel_);
    // Follows show_page so that the artefacts are revealed on a page already enabled, the same
    // order as in open_on.
    reveal_new_artefacts();
}

void ShopScreen::on_dress_tab() {
    play_button_sound();
    // The two tabs keep separate marks, so seeing one page leaves the other's mark as it was.
    mark_seen(owner_->progress(), progress_key::kShopMark);
    show_page(shop_panel_, trophies_panel_);
}

} // namespace cells_game
} // namespace kx
