#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace platform {
namespace window {
class Cursor;
class CursorSystem;
} // namespace window
} // namespace platform

namespace kx {
namespace user_interface {

class BaseControl;
class UserInterfaceContext;

// Cursor shapes of one window: cursor files (cached by name), the system's
// standard cursors, or a control drawn at the pointer in place of the system
// pointer. UI thread only.
class CursorManager {
public:
    using CursorHandle = std::shared_ptr<platform::window::Cursor>;
    // Turns a cursor name into the path of its file.
    using PathResolver = std::function<std::wstring(const std::string& name)>;

    // Uses the process's cursor system and finds files through the resource manager.
    explicit CursorManager(UserInterfaceContext* context);
    CursorManager(UserInterfaceContext* context, std::shared_ptr<platform::window::CursorSystem> system,
                  PathResolver resolver);
    ~CursorManager();

    void set_cursor(const std::string& name);
    void set_custom_cursors(bool enabled);
    // Once per frame: a shown control cursor is centred on the pointer, and an
    // animated cursor advances to the frame its rates give.
    void follow_pointer(UserInterfaceContext* context);
    // Sets the current cursor again (the cursor handler does it for every hit).
    void apply_current_cursor();

    // Tests and headless runs put another cursor system or file lookup in place.
    void set_cursor_system(std::shared_ptr<platform::window::CursorSystem> system) { system_ = std::move(system); }
    void set_path_resolver(PathResolver resolver) { resolver_ = std::move(resolver); }

    // A control shown in place of the pointer when set_cursor names it.
    void add_control_cursor(const std::string& name, const std::shared_ptr<BaseControl>& control);

    const CursorHandle& current_cursor() const { return current_; }
    const std::shared_ptr<BaseControl>& shown_control_cursor() const { return shown_control_; }
    bool system_cursor_mode() const { return system_cursor_mode_; }
    platform::window::CursorSystem& cursor_system() const { return *system_; }

private:
    UserInterfaceContext* context_;
    std::shared_ptr<platform::window::CursorSystem> system_;
    PathResolver resolver_;
    std::map<std::string, std::shared_ptr<BaseControl>> control_cursors_;
    std::map<std::string, CursorHandle> file_cursors_;
    CursorHandle current_;
    std::shared_ptr<BaseControl> shown_control_;
    bool system_cursor_mode_ = true;
};

} // namespace user_interface
} // namespace kx
