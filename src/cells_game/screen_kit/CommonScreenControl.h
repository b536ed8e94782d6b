#pragma once

#include "kx/base_game/BaseScreenControl.h"

#include <memory>
#include <string>

namespace kx {
namespace cells_game {

// Screen base with the two decorative side panels that fill the window
// beside the 1024 x 768 design area when the window is wider. Answers the
// type id of its base.
class CommonScreenControl : public base_game::BaseScreenControl {
public:
    CommonScreenControl(user_interface::UserInterfaceContext* context, const std::string& name);
    ~CommonScreenControl() override;

    // Builds "left_panel" and "right_panel" from the scenes "left_side_panel"
    // and "right_side_panel", adds them to the parent and places them.
    void create_side_panels(base_game::BaseScreenControl& screen, user_interface::BaseControl& parent);
    // The left panel ends at the screen's left edge, the right one starts at
    // its parent's right edge; a panel not made is skipped.
    void place_side_panels(base_game::BaseScreenControl& screen);

    const std::shared_ptr<user_interface::BaseControl>& left_panel() const { return left_panel_; }
    const std::shared_ptr<user_interface::BaseControl>& right_panel() const { return right_panel_; }

private:
    std::shared_ptr<user_interface::BaseControl> make_panel(const std::string& name, const std::string& scene,
                                                            user_interface::BaseControl& parent);

    std::shared_ptr<user_interface::BaseControl> left_panel_;
    std::shared_ptr<user_interface::BaseControl> right_panel_;
};

} // namespace cells_game
} // namespace kx
