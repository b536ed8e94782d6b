#pragma once

#include "kx/base_game/BaseScreenControl.h"

#include <memory>
#include <string>

namespace kx {
namespace user_interface {
class CheckboxControl;
class SimpleSliderControl;
} // namespace user_interface

namespace cells_game {

class GameRun;

// The options overlay: full screen, custom cursors, a spare box, effects and
// music volumes. Every way out applies and stores the choices.
class OptionsScreen : public base_game::BaseScreenControl {
public:
    explicit OptionsScreen(GameRun* owner);
    ~OptionsScreen() override;

    void on_command_message(const user_interface::Message& message) override;

    // Applies the choices, stores the option set "config" and closes.
    void apply();
    void on_custom_cursors_changed(bool checked);
    void on_sfx_volume_changed(float value);
    void on_music_volume_changed(float value);

    const std::shared_ptr<user_interface::CheckboxControl>& fs_check_box() const { return fs_check_box_; }
    const std::shared_ptr<user_interface::CheckboxControl>& h_check_box() const { return h_check_box_; }
    const std::shared_ptr<user_interface::CheckboxControl>& cc_check_box() const { return cc_check_box_; }
    const std::shared_ptr<user_interface::SimpleSliderControl>& sfx_slider() const { return sfx_slider_; }
    const std::shared_ptr<user_interface::SimpleSliderControl>& music_slider() const { return music_slider_; }

private:
    bool device_fullscreen() const;

    std::shared_ptr<user_interface::CheckboxControl> fs_check_box_;
    std::shared_ptr<user_interface::CheckboxControl> h_check_box_;
    std::shared_ptr<user_interface::CheckboxControl> cc_check_box_;
    GameRun* owner_;
    std::shared_ptr<user_interface::SimpleSliderControl> sfx_slider_;
    std::shared_ptr<user_interface::SimpleSliderControl> music_slider_;
};

} // namespace cells_game
} // namespace kx
