/*
 * Turns the notifications a screen gets from its manager into strings in a log that the test
 * supplies. Screens that share one log leave their entries in the order of the calls across
 * screens, so a test can compare a whole transition with one list.
 */
#pragma once

#include "kx/base_game/BaseScreenControl.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {
namespace test_support {

// A screen that writes "<name>:<hook>" for every manager notification, and
// "<name>:enabled"/"<name>:disabled" as its enabled state changes.
class RecordingScreen : public base_game::BaseScreenControl {
public:
    RecordingScreen(user_interface::UserInterfaceContext* context, const std::string& name,
                    std::vector<std::string>* log)
        : BaseScreenControl(context, name), log_(log) {}

    void on_manager_attached(base_game::BaseScreensManager*) override { record("attached"); }
    void on_manager_detached() override { record("detached"); }
    void on_will_appear() override { record("will_appear"); }
    void on_did_appear() override { record("did_appear"); }
    void on_will_disappear() override { record("will_disappear"); }
    void on_did_disappear() override { record("did_disappear"); }
    void on_enabled_changed(bool enabled) override { record(enabled ? "enabled" : "disabled"); }

private:
    void record(const std::string& what) {
        // With a null log the screen records nothing.
        if (log_) log_->push_back(name() + ":" + what);
    }

    // Not owned; it has to outlive the last notification, which may be a late detach.
    std::vector<std::string>* log_;
};

} // namespace test_support
} // namespace kx
