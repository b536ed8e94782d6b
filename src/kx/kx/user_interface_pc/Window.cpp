/*
 * Ties an OS window to its graphics device, UI context, renderer and input devices, and drives
 * them once per frame. Init builds these in order of dependence and the destructor releases them
 * in an order of its own, since controls, cached resources and the device refer to one another. OS
 * messages arrive through process_messages and are passed to the input devices or the UI context;
 * update then runs input and UI logic, and render draws the control tree and presents it. Child
 * windows are updated and rendered from their parent.
 */
#include "kx/user_interface_pc/Window.h"

#include "kx/graphics/GraphicsDevice.h"
#include "kx/graphics/GraphicsDeviceContext.h"
#include "kx/graphics/device_calls.h"
#include "kx/graphics/load_graphics_device.h"
#include "kx/image/Image.h"
#include "kx/input_system/InputDeviceManager.h"
#include "kx/input_system_pc/DXKeyboardInputDevice.h"
#include "kx/input_system_pc/DirectInputObject.h"
#include "kx/input_system_pc/WinKeyboardInputDevice.h"
#include "kx/input_system_pc/WinMouseInputDevice.h"
#include "kx/render_system/RenderContext.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/system_tools/FrameLimiter.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/CursorManager.h"
#include "kx/user_interface/Message.h"
#include "kx/user_interface/SimpleUserInterfaceRenderer.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "kx/user_interface_pc/WindowsUserInterfaceInputEventListener.h"
#include "platform/input/InputSystem.h"
#include "platform/process/MessageBox.h"
#include "platform/window/NativeWindow.h"

namespace kx {
namespace user_interface_pc {

namespace ui = user_interface;
namespace pw = platform::window;
using mathematics::Vector2f;
using mathematics::Vector2l;

namespace {

constexpr float kMinimumFrameTime = 1.0f / 70.0f;
// Colour, depth and stencil.
constexpr uint32_t kClearAll = 7;

// The caches that hold resources of a device, dropped in this order before it goes.
constexpr int32_t kDeviceResourceTypes[] = {
    resource_manager::Material,     resource_manager::Effect,  resource_manager::PixelShader,
    resource_manager::VertexShader, resource_manager::Texture,
};

void error_box(const char* text) { platform::process::show_message_box(text, "Error!"); }

} // namespace

Window::Window(const std::wstring& title) : title_(title) {}

Window::~Window() {
    // The renderer's last tree must not outlive the context its controls point to.
    if (renderer_) renderer_->root.reset();
    client_control_.reset();
    ui_context_.reset();
    renderer_.reset();
    render_context_.reset();
    if (graphics_device_) {
        // Read while the device still exists, since the caches are asked to drop their resources
        // by this index. They must do so before shutdown, while the device those resources belong
        // to is still working.
        const uint8_t index = graphics_device_->device_index();
        if (const auto manager = resource_manager::resource_context_manager()) {
            for (int32_t type : kDeviceResourceTypes) {
                if (const auto context = manager->context_for_type(type)) context->remove_device_resources(index);
            }
        }
        // Unregistered before shutdown, so that the device context no longer lists a device that
        // is being taken down.
        if (const auto devices = graphics::graphics_device_context()) devices->unregister_device(graphics_device_.get());
        graphics_device_->shutdown();
        // Its destructor runs inside the plug-in, which is still loaded.
        graphics_device_.reset();
    }
    graphics_module_.reset();
    keyboard_.reset();
    mouse_.reset();
    close_callback = nullptr;
    child_windows_.clear();
    title_.clear();
    input_listener_.reset();
    input_device_manager_.reset();
    // Only now that nothing draws into it.
    native_.reset();
}

// Each step uses what earlier ones made: the device needs the window handle, the render context
// the device, the UI context the render context, and the listener both the UI context and the
// input devices' context. A failure in either of the first two steps returns false and leaves the
// later members null.
bool Window::init(InstanceHandle instance) {
    if (!create_os_window(instance)) return false;
    if (!load_graphics_device()) return false;
    render_context_ = std::make_shared<render_system::RenderContext>(graphics_device_);
    ui_context_ = std::make_shared<ui::UserInterfaceContext>(render_context_);
    create_renderer();
    input_device_manager_ = std::make_unique<input_system::InputDeviceManager>();
    auto direct_input =
        std::make_shared<input_system_pc::DirectInputObject>(platform::input::create_sdl_input_system());
    // Kept by the device manager alone. The mouse and the other keyboard device are also stored in
    // members, because window_procedure feeds them directly.
    input_device_manager_->add_device(std::make_shared<input_system_pc::DXKeyboardInputDevice>(handle_, direct_input));
    mouse_ = std::make_shared<input_system_pc::WinMouseInputDevice>(handle_);
    input_device_manager_->add_device(mouse_);
    keyboard_ = std::make_shared<input_system_pc::WinKeyboardInputDevice>(handle_);
    input_device_manager_->add_device(keyboard_);
    subscribe_input_listener();
    create_client_control();
    // Comes last because it passes the size and position on to the client control, the root and
    // the listener, and skips those that do not exist yet.
    on_resized(size_);
    return true;
}

bool Window::create_os_window(InstanceHandle) {
    if (!pw::NativeWindow::init_video()) {
        error_box("Registering window class failed!");
        return false;
    }
    native_ = pw::NativeWindow::create(title_, size_.x, size_.y, position_.x, position_.y);
    if (!native_) {
        error_box("Creating window failed!");
        return false;
    }
    // Created centred on the work area; the stored position stays as given.
    handle_ = native_->sdl_window();
    return true;
}

bool Window::load_graphics_device() {
    return graphics::load_graphics_device(size_, handle_, graphics_module_, graphics_device_);
}

void Window::create_renderer() { renderer_ = std::make_unique<ui::SimpleUserInterfaceRenderer>(); }

void Window::subscribe_input_listener() {
    const auto context = input_device_manager_->context();
    input_listener_ = std::make_shared<WindowsUserInterfaceInputEventListener>(ui_context_.get());
    user_interface_pc::subscribe_input_listener(*context, input_listener_);
}

void Window::create_client_control() {
    // Owned by this window and by the root it is added to, so the destructor's reset of the member
    // does not end it while the root still holds it.
    client_control_ = std::make_shared<ui::BaseControl>("client", ui_context_.get());
    ui_context_->root_control()->add_child(client_control_);
}

// Gives the root and the client control the same extent with their origin at the window's corner,
// so the client control covers the whole root. The listener gets the window's position as its
// offset, which has to follow each stored move.
void Window::on_resized(const Vector2l& size) {
    const Vector2f extent(static_cast<float>(size.x), static_cast<float>(size.y));
    if (client_control_) {
        client_control_->set_position(Vector2f(0.0f, 0.0f));
        client_control_->set_size(extent);
    }
    if (ui_context_) {
        const auto& root = ui_context_->root_control();
        root->set_position(Vector2f(0.0f, 0.0f));
        root->set_size(extent);
    }
    if (input_listener_) input_listener_->set_offset(position_.x, position_.y);
}

bool Window::is_active() const { return !native_ || native_->is_active(); }

bool Window::process_messages() {
    if (!native_) return true;
    return native_->process_messages(
        [this](const pw::WindowMessage& message) {
            // Recorded before the message is handled, so that the held keys match this point in
            // the message order when the second callback asks about them.
            if (message.kind == pw::MessageKind::kKeyDown || message.kind == pw::MessageKind::kKeyUp) {
                held_keys_.on_key(message.scancode, message.kind == pw::MessageKind::kKeyDown);
            }
            window_procedure(message);
        },
        [this](int key_code) { return held_keys_.is_held(key_code); });
}

void Window::window_procedure(const pw::WindowMessage& message) {
    switch (message.kind) {
    case pw::MessageKind::kActivate:
        // An inactive window is not updated: the first frame back must not
        // advance the game by the whole time away.
        if (message.active) system_tools::FrameLimiter::instance().reset();
        // Activation while init runs comes before there is a UI to tell.
        if (!ui_context_) return;
        if (!message.active) {
            // The releases of keys held now go to whichever window gets the keyboard.
            held_keys_.clear();
            // Reset together with the held keys, for the same reason: a shift or control released
            // elsewhere would otherwise still count as held on return.
            if (input_listener_) input_listener_->reset_modifiers();
        }
        ui_context_->dispatch_message(ui::Message::of_kind(message.active ? ui::kWindowActivated
                                                                          : ui::kWindowDeactivated));
        break;
    case pw::MessageKind::kClose:
        // Nothing is closed here; whether the window goes away is up to the callback, and without
        // one the request has no effect.
        if (close_callback) close_callback();
        break;
    case pw::MessageKind::kCharacter:
        if (keyboard_) keyboard_->add_character(static_cast<wchar_t>(message.character));
        break;
    case pw::MessageKind::kMouseMove:
        // Messages can arrive before init has made the mouse, so it is checked. The values are
        // handed to the device here, and update runs the devices later, ahead of the control tree.
        if (mouse_) {
            mouse_->set_value(input_system_pc::WinMouseInputDevice::kAxisX, message.x);
            mouse_->set_value(input_system_pc::WinMouseInputDevice::kAxisY, message.y);
        }
        break;
    case pw::MessageKind::kLeftDown:
    case pw::MessageKind::kLeftUp:
        if (mouse_) {
            mouse_->set_value(input_system_pc::WinMouseInputDevice::kLeftButton,
                              message.kind == pw::MessageKind::kLeftDown ? 1 : 0);
        }
        break;
    case pw::MessageKind::kRightDown:
    case pw::MessageKind::kRightUp:
        if (mouse_) {
            mouse_->set_value(input_system_pc::WinMouseInputDevice::kRightButton,
                              message.kind == pw::MessageKind::kRightDown ? 1 : 0);
        }
        break;
    case pw::MessageKind::kPaint:
    case pw::MessageKind::kKeyDown:
    case pw::MessageKind::kKeyUp:
        // Drawing happens in render; the keyboard follows SDL's keys itself.
        break;
    }
}

void Window::update() {
    if (!running_) return;
    const float dt = system_tools::FrameLimiter::instance().next_frame(kMinimumFrameTime);
    // Input goes first so that controllers and controls work with this frame's input.
    input_device_manager_->update_devices();
    ui_context_->update_controllers(dt);
    ui_context_->root_control()->update(dt);
    ui_context_->cursor_manager()->follow_pointer(ui_context_.get());
    // Runs after the controllers and the tree, so items they post during this update are delivered
    // in the same frame. What a delivery posts waits for the next one.
    ui_context_->deliver_posted_messages();
    // Walks by index because a child's update may change this list, which would invalidate
    // iterators. The local pointer keeps the child alive even if its entry disappears during the
    // call.
    for (size_t i = 0; i < child_windows_.size();) {
        const std::shared_ptr<Window> child = child_windows_[i];
        if (!child->is_running()) {
            // The index stays put after an erase, as the next child has moved into this place.
            child_windows_.erase(child_windows_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        child->update();
        ++i;
    }
    on_update();
}

void Window::render() {
    if (!running_) return;
    // Restoring is also the point at which a change of windowed mode made by set_fullscreen takes
    // effect, so it comes before any drawing.
    if (!graphics_device_->is_ready()) graphics_device_->restore();
    draw_scene(ui_context_->root_control());
    graphics_device_->present();
    // Iterates over a copy, so a child may add or remove windows while it renders without
    // upsetting the loop.
    for (const auto& child : std::vector<std::shared_ptr<Window>>(child_windows_)) child->render();
}

void Window::draw_scene(const std::shared_ptr<ui::BaseControl>& root) {
    graphics_device_->clear(kClearAll, 1.0f, 0);
    graphics_device_->begin_scene();
    graphics_device_->set_in_scene(true);
    // The renderer keeps this tree after the call, and after render_to_image that may be a control
    // outside the root. The next draw replaces it, and the destructor clears it.
    renderer_->root = root;
    renderer_->prepare();
    renderer_->render(render_context_.get());
    graphics_device_->end_scene();
    graphics_device_->set_in_scene(false);
}

std::shared_ptr<image::Image> Window::render_to_image(const std::shared_ptr<ui::BaseControl>& control) {
    if (!graphics_device_ || !renderer_ || !control) return nullptr;
    draw_scene(control);
    // Fractions are cut off: a control 100.7 wide gives a picture 100 pixels wide.
    const Vector2l size(static_cast<int32_t>(control->size().x), static_cast<int32_t>(control->size().y));
    // Read back before the callback runs, because a picture drawn inside the callback overwrites
    // the same back buffer.
    std::shared_ptr<image::Image> picture = graphics::capture_back_buffer_call(graphics_device_.get(), Vector2l(0, 0), size);
    if (picture_callback && !in_picture_callback_) {
        // The flag lets the callback call render_to_image itself: the inner call returns its
        // picture but skips the callback, which would otherwise recurse without end.
        in_picture_callback_ = true;
        picture_callback(control);
        in_picture_callback_ = false;
    }
    return picture;
}

void Window::set_fullscreen(bool fullscreen) {
    if (native_) {
        native_->set_fullscreen_style(fullscreen);
        // Only the way back to a window needs centring, and it uses the stored size, which resize
        // leaves alone.
        if (!fullscreen) native_->centre_on_work_area(size_.x, size_.y);
    }
    // Applied by the device at its next restore.
    if (graphics_device_) graphics_device_->set_windowed(!fullscreen);
}

void Window::resize(const Vector2l& size) {
    // Sizes the root alone; unlike apply_size, this does not go through on_resized, so the client
    // control keeps its extent.
    if (ui_context_) ui_context_->root_control()->set_size(Vector2f(static_cast<float>(size.x),
                                                                    static_cast<float>(size.y)));
    if (graphics_device_) graphics_device_->set_resolution(size);
    // The stored size stays what create was given, for the way back to a window.
    if (native_) native_->move(position_.x, position_.y, size.x, size.y);
}

void Window::fill_screen() {
    Vector2l screen;
    pw::NativeWindow::screen_size(screen.x, screen.y);
    if (native_) native_->move(0, 0, screen.x, screen.y);
    position_ = Vector2l(0, 0);
    // Still works with the old size_. The apply_size call below then gives the window its final
    // extent and passes the screen size on to the root and the client control.
    apply_position();
    size_ = screen;
    apply_size();
}

void Window::apply_size() {
    if (native_) native_->move(position_.x, position_.y, size_.x, size_.y);
    on_resized(size_);
}

void Window::apply_position() {
    if (native_) native_->move(position_.x, position_.y, size_.x, size_.y);
    if (input_listener_) input_listener_->set_offset(position_.x, position_.y);
}

void Window::activate() {
    if (!native_) return;
    if (window_state_ == 2) native_->show();
    native_->raise();
}

void Window::minimize() {
    if (native_) native_->minimize();
}

void Window::close() {
    // Closing goes down through grandchildren by recursion. Clearing the running flag makes the
    // parent's next update drop the child from its list; this window's own flag is not touched
    // here.
    for (const auto& child : std::vector<std::shared_ptr<Window>>(child_windows_)) {
        child->set_running(false);
        child->close();
    }
    // The device keeps drawing into the SDL window until the destructor
    // releases it, so the window only disappears here and is destroyed then.
    if (native_) native_->hide();
}

} // namespace user_interface_pc
} // namespace kx
