#pragma once

#include "kx/base_game/BaseScreenControl.h"
#include "kx/mathematics/Vector2.h"

#include <functional>
#include <memory>
#include <string>

namespace kx {
namespace base_game {
class LayeredControls;
} // namespace base_game

namespace cells_game {

// The game's question: a scene with "yes", "no" and "cancel" over a dimming
// backdrop. The answer (1, 0, -1) reaches on_result while the dialog is still
// the top overlay; the dialog then pops itself.
class YesNoCancelDialog : public base_game::BaseScreenControl {
public:
    static constexpr int kYes = 1;
    static constexpr int kNo = 0;
    static constexpr int kCancel = -1;

    // The scene names the dialog and its resource group; size is the
    // creator's, and layers_offset moves the scene's controls.
    YesNoCancelDialog(user_interface::UserInterfaceContext* context, const std::string& scene,
                      const mathematics::Vector2f& size, const mathematics::Vector2f& layers_offset);
    ~YesNoCancelDialog() override;

    // Escape answers "cancel" once the dialog takes input.
    void on_command_message(const user_interface::Message& message) override;

    void on_yes();
    void on_no();
    void on_cancel();

    const std::shared_ptr<base_game::LayeredControls>& layers() const { return layers_; }

    std::function<void(int)> on_result;

private:
    void answer(int result);

    std::shared_ptr<base_game::LayeredControls> layers_;
};

} // namespace cells_game
} // namespace kx
