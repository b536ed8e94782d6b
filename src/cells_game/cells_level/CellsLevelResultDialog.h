#pragma once

#include "kx/base_game/BaseScreenControl.h"
#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kx {
namespace cells_game {

// The overlay over a won cell level: what the level paid, three figures of
// play and, after a chapter's tenth level, the chapter's name and sign, with
// fireworks behind the panel. The first left-button release once it is shown
// closes it and calls the result callback, once.
class CellsLevelResultDialog : public base_game::BaseScreenControl {
public:
    // A negative chapter shows the plain panel.
    CellsLevelResultDialog(std::function<void()> result_callback, user_interface::UserInterfaceContext* context,
                           const mathematics::Vector2f& size, int32_t chapter, int32_t gold, int32_t silver,
                           int32_t longest_chain, int32_t best_combo, int32_t coins);
    ~CellsLevelResultDialog() override;

    void on_update(float dt) override;
    void on_cursor_message(const user_interface::Message& message, int32_t hit_state) override;
    void launch_firework(const std::string& name, const mathematics::Vector2f& position, float speed,
                         float start_delay);

    const std::shared_ptr<user_interface::BaseControl>& fireworks_layer() const { return fireworks_; }
    float countdown() const { return countdown_; }
    bool closed() const { return closed_; }

private:
    std::function<void()> result_callback_;
    std::shared_ptr<user_interface::BaseControl> fireworks_;
    float countdown_ = 0.0f;
    bool closed_ = false;
};

} // namespace cells_game
} // namespace kx
