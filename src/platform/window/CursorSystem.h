#pragma once

#include "platform/window/Cursor.h"

#include <memory>
#include <string>

namespace platform {
namespace window {

// The window system's side of cursors, used on the UI thread only. Tests put
// a recording one in place of the SDL one.
class CursorSystem {
public:
    virtual ~CursorSystem() = default;
    // Empty when the file cannot be read.
    virtual std::shared_ptr<Cursor> load_cursor_from_file(const std::wstring& path) = 0;
    virtual std::shared_ptr<Cursor> standard_cursor(Cursor::Standard which) = 0;
    // Empty shows no shape until another is set.
    virtual void set_cursor(const std::shared_ptr<Cursor>& cursor) = 0;
    virtual void show_cursor(bool show) = 0;
    // Advances an animated cursor to the frame its rates give for now.
    virtual void animate() = 0;
};

// The process's cursor system, on SDL.
std::shared_ptr<CursorSystem> sdl_cursor_system();

} // namespace window
} // namespace platform
