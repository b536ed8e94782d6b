/*
 * Resolves a cursor name to one of two exclusive states: a system cursor held in current_, or a
 * control in shown_control_ that hangs under the root while the system pointer is hidden.
 * set_cursor clears the old state before it picks the new one, and follow_pointer must then run
 * each frame to move the control. Both members stay empty after a name that is neither a file nor
 * a registered control.
 */
#include "kx/user_interface/CursorManager.h"

#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/user_interface/BaseControl.h"
#include "kx/user_interface/UserInterfaceContext.h"
#include "platform/window/CursorSystem.h"

namespace kx {
namespace user_interface {

namespace {

std::wstring cursor_path(const std::string& name) {
    const auto manager = resource_manager::resource_context_manager();
    if (!manager) return std::wstring();
    return manager->resource_path(resource_manager::ResourceId(name, resource_manager::Cursor, 0));
}

// The match is case-sensitive and may fall anywhere in the name: "hand.cur" counts as a file,
// "hand.CUR" is looked up as a control.
bool names_cursor_file(const std::string& name) {
    return name.find(".ani") != std::string::npos || name.find(".cur") != std::string::npos;
}

} // namespace

CursorManager::CursorManager(UserInterfaceContext* context)
    : CursorManager(context, platform::window::sdl_cursor_system(), &cursor_path) {}

CursorManager::CursorManager(UserInterfaceContext* context, std::shared_ptr<platform::window::CursorSystem> system,
                             PathResolver resolver)
    : context_(context), system_(std::move(system)), resolver_(std::move(resolver)) {}

CursorManager::~CursorManager() = default;

void CursorManager::set_cursor(const std::string& name) {
    current_.reset();
    if (shown_control_) {
        // Moved to a local first, so shown_control_ is already empty while the tree changes and
        // the control lives until remove_child returns.
        const std::shared_ptr<BaseControl> shown = std::move(shown_control_);
        shown_control_.reset();
        context_->root_control()->remove_child(shown.get());
    }

    using Standard = platform::window::Cursor::Standard;
    if (!names_cursor_file(name)) {
        const auto found = control_cursors_.find(name);
        if (found != control_cursors_.end() && found->second) {
            shown_control_ = found->second;
            system_->show_cursor(false);
            context_->root_control()->add_child(shown_control_);
            return;
        }
        // current_ stays empty on this path, so a later apply_current_cursor leaves the arrow
        // alone.
        system_->set_cursor(system_->standard_cursor(Standard::kArrow));
        system_->show_cursor(true);
        return;
    }

    // In system mode no file is loaded; the name only picks the shape, so "wait.ani" gives kWait
    // and "hand.cur" the arrow.
    if (system_cursor_mode_) {
        current_ = system_->standard_cursor(name.find("wait") != std::string::npos ? Standard::kWait
                                                                                    : Standard::kArrow);
    } else {
        auto cached = file_cursors_.find(name);
        if (cached == file_cursors_.end()) {
            // A file that cannot be read is remembered as such, not retried.
            const std::wstring path = resolver_ ? resolver_(name) : std::wstring();
            cached = file_cursors_.emplace(name, system_->load_cursor_from_file(path)).first;
            // Reached only on the first lookup of a name, so a missing file is reported once.
            if (!cached->second) {
                resource_manager::report_missing_resource(resource_manager::ResourceId(name, resource_manager::Cursor, 0));
            }
        }
        current_ = cached->second;
        // Better the arrow than no pointer at all.
        if (!current_) current_ = system_->standard_cursor(Standard::kArrow);
    }
    system_->set_cursor(current_);
    system_->show_cursor(true);
}

// The mode counts from the next set_cursor with a file name on; current_ is set again as it is,
// not resolved anew.
void CursorManager::set_custom_cursors(bool enabled) {
    system_cursor_mode_ = !enabled;
    if (current_) system_->set_cursor(current_);
    if (shown_control_) {
        system_->show_cursor(false);
        shown_control_->set_visible(true);
    } else {
        system_->show_cursor(true);
    }
}

void CursorManager::follow_pointer(UserInterfaceContext* context) {
    if (shown_control_ && context) {
        // For a 32 by 32 control and a pointer at (100, 50), half is (16, 16) and the position
        // becomes (84, 34).
        const mathematics::Vector2f half = shown_control_->size() * 0.5f;
        shown_control_->set_position(context->cursor_position - half);
    }
    system_->animate();
}

void CursorManager::apply_current_cursor() {
    if (current_) system_->set_cursor(current_);
}

// A second control under the same name replaces the first, but one already shown stays until the
// next set_cursor.
void CursorManager::add_control_cursor(const std::string& name, const std::shared_ptr<BaseControl>& control) {
    control_cursors_[name] = control;
}

} // namespace user_interface
} // namespace kx
