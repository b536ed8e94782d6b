/*
 * Builds the named scene's layers directly under the tooltip and takes the tooltip's size from the
 * scene's width and height, all in the constructor.
 */
#include "cells_game/screen_kit/SimpleTooltipControl.h"

#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/UISceneDescription.h"

namespace kx {
namespace cells_game {

KX_DEFINE_TYPE_ID(SimpleTooltipControl);

SimpleTooltipControl::SimpleTooltipControl(user_interface::UserInterfaceContext* context,
                                           const std::string& scene_name)
    : BaseTooltipControl(context, scene_name) {
    offset = mathematics::Vector2f(32.0f, 32.0f);
    // The layers object is needed only here, for building and for the scene's measurements, so it
    // is not kept as a member.
    const base_game::LayeredControls layers(context, this, base_game::get_ui_scene_description(scene_name));
    set_size(mathematics::Vector2f(static_cast<float>(layers.scene_width()), static_cast<float>(layers.scene_height())));
}

int32_t SimpleTooltipControl::type_id() const { return s_type_id; }

} // namespace cells_game
} // namespace kx
