#pragma once

#include "kx/mathematics/Vector2.h"

#include <cstdint>

namespace kx {
namespace window {

// A top-level window that knows only its geometry and flags; the platform's
// window builds everything else in init.
class BaseWindow {
public:
    // The window system's handle of the OS window (an SDL window here).
    using NativeHandle = void*;
    // What the OS hands the program at start; unused where the OS has none.
    using InstanceHandle = void*;

    BaseWindow() = default;
    virtual ~BaseWindow() = default;
    BaseWindow(const BaseWindow&) = delete;
    BaseWindow& operator=(const BaseWindow&) = delete;

    // Pumps every pending message; false once the OS asked the program to quit.
    virtual bool process_messages() = 0;
    virtual bool init(InstanceHandle instance) = 0;
    virtual void minimize() = 0;
    virtual void fill_screen() = 0;
    virtual void close() = 0;
    virtual void apply_size() = 0;
    virtual void apply_position() = 0;
    virtual void activate() = 0;
    virtual void set_fullscreen(bool fullscreen) { (void)fullscreen; }
    virtual void resize(const mathematics::Vector2l& size) { (void)size; }

    // Stores the client size and position, then builds the window; its result
    // is the running flag.
    bool create(const mathematics::Vector2l& size, const mathematics::Vector2l& position,
                InstanceHandle instance = nullptr) {
        size_ = size;
        position_ = position;
        window_state_ = 0;
        running_ = init(instance);
        return running_;
    }

    NativeHandle handle() const { return handle_; }
    const mathematics::Vector2l& size() const { return size_; }
    // The origin of the window's own moves and the offset taken off mouse
    // positions; centring the OS window does not change it.
    const mathematics::Vector2l& position() const { return position_; }
    bool is_running() const { return running_; }
    // Cleared by the application to stop the main loop.
    void set_running(bool running) { running_ = running; }
    int32_t window_state() const { return window_state_; }

protected:
    NativeHandle handle_ = nullptr;
    mathematics::Vector2l size_;
    mathematics::Vector2l position_;
    bool running_ = false;
    int32_t window_state_ = 0;
};

} // namespace window
} // namespace kx
