/*
 * Builds and animates the pieces of a ball board. A plane carries a random background and the
 * board's scene; cells and balls are then made one at a time, each with its own animation
 * instance, so that they can run independently. A ball grows in up to the marker "did_appear" and
 * is later faded back from that same marker. The functions keep no state of their own: what they
 * make goes to the caller, apart from the flares, which the screen's running animations hold.
 */
#include "cells_game/minigames/ball_board.h"

#include "cells_game/screen_kit/CellMoveController.h"
#include "cells_game/screen_kit/layered_buttons.h"

#include "kx/base_game/AnimatedControl.h"
#include "kx/base_game/Animation.h"
#include "kx/base_game/AnimationInstance.h"
#include "kx/base_game/BaseScreenControl.h"
#include "kx/base_game/HierarchyAnimationTrack.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/MaskedControl.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/system_tools/random.h"

#include <algorithm>

namespace kx {
namespace cells_game {

BoardScenes build_board_scenes(user_interface::BaseControl& screen, const std::string& board_scene) {
    // The plane joins the screen before the scenes are built on it; a caller that needs it
    // elsewhere makes its own and uses build_board_scenes_on.
    auto plane = std::make_shared<user_interface::BaseControl>("background plane", screen.context());
    screen.add_child(plane);
    return build_board_scenes_on(plane, board_scene);
}

BoardScenes build_board_scenes_on(const std::shared_ptr<user_interface::BaseControl>& plane,
                                  const std::string& board_scene) {
    BoardScenes scenes;
    scenes.plane = plane;
    // Built before the board's scene, so the background's layers come first on the plane and the
    // board's lie over them.
    scenes.background = std::make_shared<base_game::LayeredControls>(
        plane->context(), plane.get(),
        base_game::get_ui_scene_description("back_" + std::to_string(system_tools::random_int() % 6)));
    disable_unmarked_layers(*scenes.background);
    scenes.board = std::make_shared<base_game::LayeredControls>(plane->context(), plane.get(),
                                                                base_game::get_ui_scene_description(board_scene));
    disable_unmarked_layers(*scenes.board);
    // The board's scene, not the background, sets the plane's size, and add_cells_container copies
    // that size later.
    fit_control_to_layers(*scenes.board, *plane);
    disable_all_layers(*scenes.board);
    return scenes;
}

void loop_board_flares(base_game::BaseScreenControl& screen, base_game::LayeredControls& scene,
                       const std::string& animation) {
    auto flares = std::make_shared<base_game::AnimationInstance>(base_game::get_animation(animation));
    // The copies are made before the loop below, which binds whatever layers the scene holds by
    // then.
    scene.instantiate_animation_copies(*flares);
    for (const auto& layer : scene.controls()) flares->bind_by_control_name(layer, layer->name());
    flares->end_callback = base_game::AnimationInstance::random_restart(flares, 0.0f, 0.0f);
    // The fixed key means that a second call on the same screen replaces the earlier flares.
    screen.running_animations["flares"] = flares;
    flares->apply_at(flares->time);
    play_forward(*flares);
}

std::shared_ptr<user_interface::BaseControl> add_cells_container(user_interface::BaseControl& plane) {
    auto container = std::make_shared<user_interface::BaseControl>("cells container", plane.context());
    // The size is copied once, so the plane must already have its final size.
    container->set_size(plane.size());
    // Without this the container, lying over the whole plane, would keep the cursor from what is
    // below it.
    container->hit_transparent = true;
    plane.add_child(container);
    return container;
}

std::shared_ptr<base_game::AnimatedControl> make_board_cell(user_interface::UserInterfaceContext* context,
                                                            std::shared_ptr<base_game::LayeredControls>& scene) {
    auto control = std::make_shared<base_game::AnimatedControl>(context, "empty cell");
    scene = std::make_shared<base_game::LayeredControls>(context, control.get(),
                                                         base_game::get_ui_scene_description("removeem_cell"));
    fit_control_to_layers(*scene, *control);
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("empty_cell"));
    instance->apply_flags = base_game::kApplyDiscreteColours;
    for (const auto& layer : scene->controls()) {
        // The layers are only pictures; disabled, they leave the cursor to the cell control that
        // holds them.
        layer->set_enabled(false);
        instance->bind_by_control_name(layer, layer->name());
    }
    control->animation_instance = instance;
    // Puts the cell into its starting pose before anything plays, so it is not drawn with the raw
    // layout of its layers.
    instance->apply_at(0.0f);
    return control;
}

mathematics::Vector2f ball_position_on(const base_game::LayeredControls& balls, const mathematics::Vector2f& corner,
                                       float cell_size, int32_t colour) {
    const auto& layers = balls.controls();
    // Colours count from 1 and layers from 0, so colour 3 reads layers[2]. A colour without a
    // layer gets a zero offset instead of an access out of range.
    const mathematics::Vector2f layer = colour >= 1 && static_cast<size_t>(colour) <= layers.size()
                                            ? control_position(*layers[static_cast<size_t>(colour - 1)])
                                            : mathematics::Vector2f();
    // Cell centre plus the layer's offset from the scene's centre. With a corner x of 261, a cell
    // of 42, a layer at 10 and a scene 64 wide: 261 + 21 + 10 - 32 = 260.
    return mathematics::Vector2f(
        corner.x + cell_size / 2.0f + layer.x - static_cast<float>(balls.scene_width()) / 2.0f,
        corner.y + cell_size / 2.0f + layer.y - static_cast<float>(balls.scene_height()) / 2.0f);
}

std::shared_ptr<user_interface::BaseControl> make_board_ball(const base_game::LayeredControls& balls, int32_t colour) {
    const auto& layers = balls.controls();
    // Callers have to be ready for a null ball, which is what an empty place's colour gives.
    if (colour < 1 || static_cast<size_t>(colour) > layers.size()) return nullptr;
    // A clone, so that the ball's animation and state never touch the prototype layer that later
    // balls are copied from.
    std::shared_ptr<user_interface::BaseControl> ball = layers[static_cast<size_t>(colour - 1)]->clone();
    ball->set_enabled(false);
    auto animated = std::dynamic_pointer_cast<base_game::AnimatedControl>(ball);
    // A layer that is not an animated control still makes a ball; it simply stands there at once.
    if (!animated) return ball;
    auto instance = std::make_shared<base_game::AnimationInstance>(base_game::get_animation("dna_cell"));
    instance->bind("control", ball);
    instance->apply_flags = base_game::kApplyDiscreteColours;
    animated->animation_instance = instance;
    // Applied before playing, so the ball does not flash at full size ahead of its first step.
    instance->apply_at(0.0f);
    instance->play_to_marker("did_appear");
    return ball;
}

void update_cell_moves(std::vector<std::shared_ptr<CellMoveController>>& moves, float dt) {
    // The loop runs over a copy because an update may change the vector, which would invalidate
    // the iterators; the copied pointers also keep a move alive if it is removed meanwhile. A move
    // added during the loop gets its first step on the next call.
    const std::vector<std::shared_ptr<CellMoveController>> running = moves;
    for (const auto& move : running) move->update(dt);
    moves.erase(std::remove_if(moves.begin(), moves.end(),
                               [](const std::shared_ptr<CellMoveController>& m) { return !m->active(); }),
                moves.end());
}

void fade_board_ball(user_interface::BaseControl& ball, std::function<void()> on_gone) {
    auto* animated = dynamic_cast<base_game::AnimatedControl*>(&ball);
    if (!animated || !animated->animation_instance) {
        // Without an animation the callback runs before this function returns, so the caller's
        // state must be ready for it beforehand.
        if (on_gone) on_gone();
        return;
    }
    base_game::AnimationInstance& instance = *animated->animation_instance;
    // A ball still growing jumps to the fully grown pose first, so every fade covers the same
    // stretch.
    if (instance.animation && instance.animation->has_marker("did_appear"))
        instance.time = instance.animation->marker_time("did_appear");
    // Replaces any earlier callback. The ball is held only by reference here, so the caller has to
    // keep it alive until the callback has run.
    instance.end_callback = std::move(on_gone);
    instance.reverse = true;
    instance.play_to_marker("start_appear");
}

} // namespace cells_game
} // namespace kx
