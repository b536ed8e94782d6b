#pragma once

#include "kx/base_game/BaseScreenControl.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace kx {
namespace base_game {
class LayeredControls;
} // namespace base_game

namespace cells_game {

class NumericTextControl;

// The end of a quest level: gold and silver paid, the longest group removed
// and the coins collected, over a dimming backdrop. The first left-button
// release once it is shown closes it.
class QuestLevelResultDialog : public base_game::BaseScreenControl {
public:
    QuestLevelResultDialog(std::function<void()> on_close, user_interface::UserInterfaceContext* context,
                           const mathematics::Vector2f& size, int32_t gold, int32_t silver, int32_t longest_group,
                           int32_t coins);
    ~QuestLevelResultDialog() override;

    void on_cursor_message(const user_interface::Message& message, int32_t hit_state) override;
    // Plays the button sound, calls back and pops the dialog, once.
    void close();

    const std::shared_ptr<base_game::LayeredControls>& scene() const { return scene_; }
    // The label of "gold", "silver", "data_0" or "data_1"; empty when the scene lacks the layer.
    std::shared_ptr<NumericTextControl> label(const std::string& layer) const;
    bool closed() const { return closed_; }

private:
    std::function<void()> on_close_;
    std::shared_ptr<base_game::LayeredControls> scene_;
    bool closed_ = false;
};

} // namespace cells_game
} // namespace kx
