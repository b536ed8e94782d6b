#pragma once

#include "kx/base_game/BaseScreenControl.h"
#include "kx/mathematics/Vector2.h"

#include <memory>
#include <string>

namespace kx {
namespace base_game {
class AnimatedControl;
class LayeredControls;
class ScrollingControl;
} // namespace base_game

namespace cells_game {

class GameRun;

// Hover highlights: the control's current animation played to its end, or
// back to its start. Nothing on a control without a current instance.
void play_animation_forward(base_game::AnimatedControl& control);
void play_animation_backward(base_game::AnimatedControl& control);

// The chapter map: a large picture the player drags, with named places that
// show a tooltip under the cursor; the artefact places open their description.
class MapScreen : public base_game::BaseScreenControl {
public:
    explicit MapScreen(GameRun* owner);
    ~MapScreen() override;

    void on_artefact(int index);
    void on_close();
    void on_drag_start(const mathematics::Vector2f& point);
    void on_drag(const mathematics::Vector2f& point, const mathematics::Vector2f& delta);
    void on_drag_end(const mathematics::Vector2f& point);
    void scroll_ground(const mathematics::Vector2f& delta);

    const std::shared_ptr<user_interface::BaseControl>& ground() const { return ground_; }
    const std::shared_ptr<base_game::ScrollingControl>& scroller() const { return scroller_; }
    const std::shared_ptr<base_game::LayeredControls>& map_layers() const { return map_layers_; }
    const std::shared_ptr<base_game::LayeredControls>& button_layers() const { return button_layers_; }
    const mathematics::Vector2f& scroll_rest() const { return scroll_rest_; }
    bool moved_far() const { return moved_far_; }

    static constexpr int kArtefactCount = 10;
    // Place names: the artefacts (index 0 to 9) first, then the tooltip-only places.
    static const char* const kPlaces[18];

private:
    void set_up_place(const std::string& name, int artefact_index);
    // An artefact not yet earned: neither drawn nor clickable.
    void hide_place(const std::string& name);

    GameRun* owner_;
    std::shared_ptr<user_interface::BaseControl> ground_;
    std::shared_ptr<base_game::ScrollingControl> scroller_;
    mathematics::Vector2f scroll_rest_;
    std::shared_ptr<base_game::LayeredControls> map_layers_;
    std::shared_ptr<base_game::LayeredControls> button_layers_;
    mathematics::Vector2f drag_start_;
    bool moved_far_ = false;
};

} // namespace cells_game
} // namespace kx
