/*
 * Fills the owner's area with two children of the same size, a dimming backdrop and a centred
 * localised text, and reports its removal from the screen stack through the optional on_left hook.
 */
#include "cells_game/game_flow/FastLoadingScreen.h"

#include "cells_game/game_flow/GameScreen.h"

#include "kx/base_game/BackShadeRenderable.h"
#include "kx/base_game/Dictionary.h"
#include "kx/user_interface/TrueTypeTextControl.h"
#include "kx/user_interface/UserInterfaceContext.h"

namespace kx {
namespace cells_game {

// The owner is read already in the initialiser list, so it must not be null; its size is taken
// once, here.
FastLoadingScreen::FastLoadingScreen(GameScreen* owner)
    : base_game::BaseScreenControl(owner->context(), "map screen"), owner_(owner) {
    set_size(owner->size());

    auto background = std::make_shared<user_interface::BaseControl>("background", context());
    background->set_renderable(std::make_shared<base_game::BackShadeRenderable>(context()->render_context().get()));
    background->set_size(size());
    add_child(background);

    auto text = std::make_shared<user_interface::TrueTypeTextControl>(context(), "timer text", "Lithos Pro", 18, false);
    text->alignment_flags = user_interface::BaseControl::kAnchorHorizontalCentre |
                            user_interface::BaseControl::kAnchorVerticalCentre;
    text->set_colour(image::Color4f(1, 1, 1, 1));
    text->set_size(size());
    text->set_text(base_game::localized_text(base_game::global_dictionary(), "idle_loading", 1));
    add_child(text);
}

FastLoadingScreen::~FastLoadingScreen() = default;

void FastLoadingScreen::on_will_appear() { set_position(mathematics::Vector2f(0, 0)); }

// GameScreen empties the hook in its destructor, so a later removal does not call into a destroyed
// screen.
void FastLoadingScreen::on_manager_detached() {
    if (on_left) on_left();
}

} // namespace cells_game
} // namespace kx
