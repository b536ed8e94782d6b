#pragma once

#include "kx/base_game/BaseScreenControl.h"
#include "kx/base_game/LayeredControls.h"
#include "kx/mathematics/Vector2.h"

#include <functional>
#include <memory>
#include <string>

namespace kx {
namespace base_game {

// A dialog shown as an overlay over a dimming backdrop with the pictures of
// one UI scene; the first left-button release once it is shown closes it.
class ClickDialogScreen : public BaseScreenControl {
public:
    // Named after the scene; what it loads is recorded in a resource group of
    // that name, unloaded when the dialog goes.
    ClickDialogScreen(user_interface::UserInterfaceContext* context, const std::string& scene_name,
                      const mathematics::Vector2f& size, const mathematics::Vector2f& offset);
    ~ClickDialogScreen() override;

    void on_cursor_message(const user_interface::Message& message, int32_t hit_state) override;

    const std::shared_ptr<LayeredControls>& layered_controls() const { return layered_controls_; }

    // Called on the closing click, before the fade-out starts.
    std::function<void()> close_callback;

private:
    std::shared_ptr<LayeredControls> layered_controls_;
};

} // namespace base_game
} // namespace kx
