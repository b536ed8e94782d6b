/*
 * Gives UI tests controls and renderables that write down the hooks called on them, so that a test
 * can compare a whole sequence of events as text. A template layers the recording over a control
 * class, and the button and the renderable follow the same "<name>:<event>" form. Several objects
 * can share one log, which then shows their relative order. The log is borrowed, so it has to
 * outlive every object that may still report to it.
 */
#pragma once

#include "kx/user_interface/BaseButtonControl.h"
#include "kx/user_interface/BaseButtonControlRenderable.h"
#include "kx/user_interface/BaseControl.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui_test {

using kx::user_interface::BaseControl;
using kx::user_interface::Message;

// Every notification, as "<name>:<event>", in the order it happened.
using Log = std::vector<std::string>;

// Kind 0 with state 1 becomes "cursor(0,1)"; the position is left out and can be read from
// last_cursor instead.
inline std::string describe(const Message& m, int32_t state) {
    return "cursor(" + std::to_string(m.kind) + "," + std::to_string(state) + ")";
}

// Mixin that records the hooks of a control class.
template <typename Base>
class Recording : public Base {
public:
    Recording(const std::string& name, kx::user_interface::UserInterfaceContext* context, Log* log)
        : Base(name, context), log_(log) {}

    // Recorded before the base class runs, so events that its handling sets off come after the
    // cursor line in the log.
    void on_cursor_message(const Message& m, int32_t state) override {
        last_cursor = m;
        record(describe(m, state));
        Base::on_cursor_message(m, state);
    }
    // The base class is not called for commands or symbols: the message ends up in the log and
    // nowhere else.
    void on_command_message(const Message& m) override { record("command(" + std::to_string(m.kind) + ")"); }
    // A symbol message carries its character code in x, so 'a' is logged as "symbol(97)".
    void on_symbol_message(const Message& m) override { record("symbol(" + std::to_string(m.x) + ")"); }
    void on_attached() override { record("attached"); }
    void on_detached() override { record("detached"); }
    void on_focus_gained() override { record("focus+"); }
    void on_focus_lost() override { record("focus-"); }
    void on_size_changed() override { record("size"); }
    void on_parent_size_changed() override { record("parent_size"); }
    void on_child_size_changed() override { record("child_size"); }
    void on_colour_changed() override { record("colour"); }
    void on_transform_changed() override { record("transform"); }
    void on_renderable_changed() override { record("renderable"); }
    // Press, release, enter and leave are passed on to the base after recording, so its own
    // reaction still takes place.
    void on_pressed() override {
        record("pressed");
        Base::on_pressed();
    }
    void on_released() override {
        record("released");
        Base::on_released();
    }
    void on_cursor_enter() override {
        record("enter");
        Base::on_cursor_enter();
    }
    void on_cursor_leave() override {
        record("leave");
        Base::on_cursor_leave();
    }
    void on_visibility_changed(bool v) override { record(v ? "shown" : "hidden"); }
    void on_enabled_changed(bool e) override { record(e ? "enabled" : "disabled"); }
    void on_update(float) override {
        record("update");
        // Receives the control itself, so a test can change things in the middle of an update
        // pass. An empty function is skipped.
        if (update_action) update_action(*this);
    }

    std::function<void(Recording&)> update_action;
    Message last_cursor;

protected:
    void record(const std::string& event) {
        // The name is read through this-> because the base is a template parameter and its members
        // are not found otherwise. A null log turns recording off.
        if (log_) log_->push_back(this->name() + ":" + event);
    }

private:
    Log* log_;
};

using RecordingControl = Recording<BaseControl>;

class RecordingButton : public Recording<kx::user_interface::BaseButtonControl> {
public:
    using Recording::Recording;
    // Only the button records clicks, and it does so without calling the base class.
    void on_clicked() override { record("clicked"); }
};

// A renderable that records its notifications and can be copied.
class RecordingRenderable : public kx::user_interface::BaseButtonControlRenderable {
public:
    RecordingRenderable(const std::string& name, Log* log) : name_(name), log_(log) {}

    std::shared_ptr<kx::render_system::BaseRenderable> on_clone() const override {
        // The copy constructor carries over the name and the log pointer, so a clone reports under
        // the same name as its source.
        return std::make_shared<RecordingRenderable>(*this);
    }
    void on_attached() override { record("attached"); }
    void on_detached() override { record("detached"); }
    void on_control_resized() override { record("resized"); }
    void on_control_colour_changed() override { record("colour"); }
    void on_cursor_enter() override { record("enter"); }
    void on_cursor_leave() override { record("leave"); }
    void on_pressed() override { record("pressed"); }
    void on_released() override { record("released"); }
    void on_clicked() override { record("clicked"); }

private:
    void record(const std::string& event) {
        if (log_) log_->push_back(name_ + ":" + event);
    }
    std::string name_;
    Log* log_;
};

// T needs a constructor taking name, context and log. Size and position are set after construction
// with the log already connected, so hooks fired by the setters are recorded too; clear the log
// afterwards if a test compares it exactly.
template <typename T = RecordingControl>
std::shared_ptr<T> make(const std::string& name, kx::user_interface::UserInterfaceContext* context, Log* log,
                        float w = 0, float h = 0, float x = 0, float y = 0) {
    auto c = std::make_shared<T>(name, context, log);
    c->set_size(kx::mathematics::Vector2f(w, h));
    c->set_position(kx::mathematics::Vector2f(x, y));
    return c;
}

} // namespace ui_test
