/*
 * Plays a queue of pictures one after another and reports through on_end when the queue runs dry.
 * The constructor fills the queue from the options and shows its front; from then on each logo
 * drives itself by timed events that close the skipping window, take the logo off the queue and
 * show the next. A click swaps that timeline for a short fade that ends in the same two steps. The
 * front of logos_ is the logo on the screen, so removal has to come before the next show.
 */
#include "cells_game/menus/NewSplashScreen.h"

#include "cells_game/player/GameRun.h"

#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/OptionsFile.h"
#include "kx/base_game/screen_branding.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ScopedResourceGroup.h"
#include "kx/user_interface/AnimatedControl.h"

namespace kx {
namespace cells_game {

namespace {
using Logo = user_interface::AnimatedControl;
const image::Color4f kBlack(0, 0, 0, 1);
const image::Color4f kWhite(1, 1, 1, 1);
} // namespace

NewSplashScreen::NewSplashScreen(GameRun* owner) : base_game::BaseScreenControl(owner->interface_context(), "splash_screen") {
    resource_manager::ScopedResourceGroup group("splash");
    set_size(GameRun::design_size());
    set_position(owner->design_offset());
    base_game::OptionsFile* options =
        base_game::OptionsFile::get_or_create(base_game::OptionsFile::registry(), "developer");
    for (int i = 0; i < 5; ++i) {
        // Gaps in the numbering do no harm: an unset option reads as an empty name, which add_logo
        // ignores. With only logo_0 and logo_3 set, the queue holds two logos.
        const std::string key = "splash.logo_" + std::to_string(i);
        add_logo(options ? options->string_parameter(key, "")->value : std::string());
    }
    show_next_logo();
}

NewSplashScreen::~NewSplashScreen() {
    if (auto resources = resource_manager::resource_context_manager()) resources->unload_group("splash");
    on_end = nullptr;
    logos_.clear();
}

const std::shared_ptr<user_interface::AnimatedControl>& NewSplashScreen::current_logo() const {
    // The function returns a reference, so the empty result needs an object that outlives the
    // call.
    static const std::shared_ptr<Logo> none;
    return logos_.empty() ? none : logos_.front();
}

void NewSplashScreen::add_logo(const std::string& name) {
    if (name.empty()) return;
    auto container = std::make_shared<Logo>(context(), name);
    container->set_size(size());
    container->disable();
    const mathematics::Vector2f picture_size(1024.0f, 768.0f);
    auto picture = std::make_shared<base_game::MaskedControl>(nullptr, context(), mathematics::Vector2f(0, 0),
                                                              picture_size, base_game::get_screen_branding_texture(name),
                                                              name);
    picture->set_size(size());
    picture->disable();
    container->add_child(picture);
    logos_.push_back(container);
}

void NewSplashScreen::show_next_logo() {
    // The last logo's final event arrives here with the queue empty. So does the constructor when
    // no logo is named, but then on_end is still unset and end() does nothing until on_update
    // tries again.
    if (logos_.empty()) {
        end();
        return;
    }
    const std::shared_ptr<Logo> logo = logos_.front();
    skippable_ = true;
    logo_shown_ = true;
    add_child(logo);
    logo->set_colour(kBlack);
    logo->update_world_colours();
    logo->restart();
    const std::pair<float, int32_t> keys[] = {
        {1.0f, Logo::kSlowEnd}, {3.0f, Logo::kLinear}, {4.0f, Logo::kSlowStart}};
    // Black at the start, white by 1 s, still white at 3 s, black again at 4 s.
    logo->add_colour_key(Logo::kColourKeys, kWhite, keys[0].first, keys[0].second);
    logo->add_colour_key(Logo::kColourKeys, kWhite, keys[1].first, keys[1].second);
    logo->add_colour_key(Logo::kColourKeys, kBlack, keys[2].first, keys[2].second);
    logo->end_time = std::max(logo->end_time, 4.0f);
    // From 3.75 s the logo's own fade has 0.25 s left, as long as the fade of a skip, so a click
    // would gain nothing.
    logo->add_event([this] { set_skippable(false); }, 3.75f);
    // Removal is added before the next show: show_next_logo takes the front of the queue and would
    // otherwise start this same logo again.
    logo->add_event([this] { remove_current_logo(); }, 4.0f);
    logo->add_event([this] { show_next_logo(); }, 4.0f);
}

void NewSplashScreen::remove_current_logo() {
    if (logos_.empty()) return;
    const std::shared_ptr<Logo> logo = logos_.front();
    user_interface::BaseControl::detach_from_parent(logo.get());
    logos_.pop_front();
}

void NewSplashScreen::skip_current_logo() {
    if (logos_.empty()) return;
    // Cleared at once, so that further clicks don't restart the short fade; show_next_logo sets it
    // again for the following logo.
    skippable_ = false;
    const std::shared_ptr<Logo> logo = logos_.front();
    logo->restart();
    logo->add_colour_key(Logo::kColourKeys, kBlack, 0.25f, Logo::kLinear);
    logo->end_time = std::max(logo->end_time, 0.25f);
    logo->add_event([this] { remove_current_logo(); }, 0.25f);
    logo->add_event([this] { show_next_logo(); }, 0.25f);
}

void NewSplashScreen::on_cursor_message(const user_interface::Message& message, int32_t hit_state) {
    base_game::BaseScreenControl::on_cursor_message(message, hit_state);
    if (message.kind == 0 && skippable_ && logo_shown_ && !logos_.empty()) skip_current_logo();
}

void NewSplashScreen::on_update(float dt) {
    base_game::BaseScreenControl::on_update(dt);
    // Without any logo the constructor could not call on_end (it was not set yet).
    if (!logo_shown_ && !ended_) end();
}

void NewSplashScreen::end() {
    // Without a callback ended_ stays false, so a later call can still finish the screen.
    if (ended_ || !on_end) return;
    ended_ = true;
    // A copy: the callback replaces this screen.
    const std::function<void()> callback = on_end;
    callback();
}

} // namespace cells_game
} // namespace kx
