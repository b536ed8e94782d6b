#pragma once

#include "kx/base_game/BaseScreenControl.h"

#include <functional>
#include <list>
#include <memory>
#include <string>

namespace kx {
namespace user_interface {
class AnimatedControl;
} // namespace user_interface

namespace cells_game {

class GameRun;

// The first screen: up to five full-screen logos named by the option set
// "developer", each fading in from black, holding and fading out; a click
// cuts the current one short. on_end runs once when none is left.
class NewSplashScreen : public base_game::BaseScreenControl {
public:
    explicit NewSplashScreen(GameRun* owner);
    ~NewSplashScreen() override;

    void on_cursor_message(const user_interface::Message& message, int32_t hit_state) override;
    void on_update(float dt) override;

    std::function<void()> on_end;

    bool skippable() const { return skippable_; }
    size_t logos_left() const { return logos_.size(); }
    const std::shared_ptr<user_interface::AnimatedControl>& current_logo() const;

private:
    void add_logo(const std::string& name);
    void show_next_logo();
    void remove_current_logo();
    void skip_current_logo();
    void set_skippable(bool skippable) { skippable_ = skippable; }
    void end();

    std::list<std::shared_ptr<user_interface::AnimatedControl>> logos_;
    bool skippable_ = true;
    bool logo_shown_ = false;
    bool ended_ = false;
};

} // namespace cells_game
} // namespace kx
