#pragma once

#include "kx/mathematics/Vector2.h"
#include "kx/window/BaseWindow.h"
#include "platform/input/KeyboardState.h"
#include "platform/window/WindowMessage.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace window {
class NativeWindow;
} // namespace window
} // namespace platform

namespace kx {
namespace graphics {
class GraphicsDevice;
} // namespace graphics
namespace image {
class Image;
} // namespace image
namespace input_system {
class InputDeviceManager;
} // namespace input_system
namespace input_system_pc {
class WinKeyboardInputDevice;
class WinMouseInputDevice;
} // namespace input_system_pc
namespace render_system {
class RenderContext;
} // namespace render_system
namespace user_interface {
class BaseControl;
class SimpleUserInterfaceRenderer;
class UserInterfaceContext;
} // namespace user_interface

namespace user_interface_pc {

class DLLLoader;
class WindowsUserInterfaceInputEventListener;

// The game's one top-level window: an SDL window with the graphics device of
// the chosen plug-in, the UI context and its renderer, and the input devices
// that the window's messages feed. Everything runs on the UI thread.
class Window : public window::BaseWindow {
public:
    explicit Window(const std::wstring& title);
    ~Window() override;

    bool process_messages() override;
    bool init(InstanceHandle instance) override;
    void minimize() override;
    void fill_screen() override;
    // Stops the child windows and takes the OS window off the screen.
    void close() override;
    void apply_size() override;
    void apply_position() override;
    void activate() override;
    void set_fullscreen(bool fullscreen) override;
    void resize(const mathematics::Vector2l& size) override;
    // Called at the end of every update.
    virtual void on_update() {}

    // One frame of input and UI logic; nothing while not running.
    void update();
    // One frame of drawing; nothing while not running.
    void render();
    // Draws the control alone into the back buffer's top-left corner, without
    // presenting, and reads that rectangle back (bottom row first). Empty
    // without a device or a control.
    std::shared_ptr<image::Image> render_to_image(const std::shared_ptr<user_interface::BaseControl>& control);

    // Handles one message of the OS window.
    void window_procedure(const platform::window::WindowMessage& message);

    const std::shared_ptr<user_interface::UserInterfaceContext>& ui_context() const { return ui_context_; }
    const std::shared_ptr<render_system::RenderContext>& render_context() const { return render_context_; }
    const std::shared_ptr<graphics::GraphicsDevice>& graphics_device() const { return graphics_device_; }
    input_system::InputDeviceManager* input_device_manager() const { return input_device_manager_.get(); }
    const std::shared_ptr<WindowsUserInterfaceInputEventListener>& input_listener() const { return input_listener_; }
    const std::wstring& title() const { return title_; }
    const std::shared_ptr<user_interface::BaseControl>& client_control() const { return client_control_; }
    std::vector<std::shared_ptr<Window>>& child_windows() { return child_windows_; }
    const std::shared_ptr<DLLLoader>& graphics_module() const { return graphics_module_; }
    const std::shared_ptr<input_system_pc::WinMouseInputDevice>& mouse() const { return mouse_; }
    const std::shared_ptr<input_system_pc::WinKeyboardInputDevice>& keyboard() const { return keyboard_; }
    platform::window::NativeWindow* native_window() const { return native_.get(); }
    // Whether the OS window holds the focus; a window without one counts as active.
    bool is_active() const;

    // Called when the user asks to close the window; the window stays open.
    std::function<void()> close_callback;
    // Called with each control render_to_image has drawn and read back, so
    // that tests can look at what a picture shows; pictures drawn inside the
    // call do not call it again.
    std::function<void(const std::shared_ptr<user_interface::BaseControl>&)> picture_callback;

protected:
    bool create_os_window(InstanceHandle instance);
    bool load_graphics_device();
    void create_renderer();
    void subscribe_input_listener();
    void create_client_control();
    void on_resized(const mathematics::Vector2l& size);

private:
    // Clears, draws the tree under root between begin and end of scene; presents nothing.
    void draw_scene(const std::shared_ptr<user_interface::BaseControl>& root);

    // Held first so that it goes last: the device draws into it until then.
    std::unique_ptr<platform::window::NativeWindow> native_;
    std::shared_ptr<user_interface::UserInterfaceContext> ui_context_;
    std::shared_ptr<render_system::RenderContext> render_context_;
    std::shared_ptr<graphics::GraphicsDevice> graphics_device_;
    std::unique_ptr<user_interface::SimpleUserInterfaceRenderer> renderer_;
    std::unique_ptr<input_system::InputDeviceManager> input_device_manager_;
    std::shared_ptr<WindowsUserInterfaceInputEventListener> input_listener_;
    std::wstring title_;
    std::shared_ptr<user_interface::BaseControl> client_control_;
    std::vector<std::shared_ptr<Window>> child_windows_;
    std::shared_ptr<DLLLoader> graphics_module_;
    std::shared_ptr<input_system_pc::WinMouseInputDevice> mouse_;
    std::shared_ptr<input_system_pc::WinKeyboardInputDevice> keyboard_;
    // Keys held as this window's messages tell them, in message order, for
    // the character filter: a shortcut typed and released before the pump
    // still counts as one.
    platform::input::KeyboardState held_keys_;
    bool in_picture_callback_ = false;
};

} // namespace user_interface_pc
} // namespace kx
