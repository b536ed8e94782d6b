/*
 * Loads cursors, hands out the shared standard ones and puts a cursor on screen through SDL.
 * set_cursor() restarts the clock when the cursor changes; animate() has to be called repeatedly,
 * and passes SDL a new frame when the time elapsed since then calls for one.
 */
#include "platform/window/SdlCursorSystem.h"

#include "platform/text/Utf8.h"
#include "platform/process/Clock.h"
#include "platform/window/CursorFile.h"

#include <SDL.h>

namespace platform {
namespace window {

std::shared_ptr<Cursor> SdlCursorSystem::load_cursor_from_file(const std::wstring& path) {
    std::optional<CursorAnimation> animation = read_cursor_file(platform::text::to_utf8(path));
    if (!animation) return std::shared_ptr<Cursor>();
    return std::make_shared<Cursor>(std::move(*animation));
}

std::shared_ptr<Cursor> SdlCursorSystem::standard_cursor(Cursor::Standard which) {
    // Whatever is not kWait gets the arrow, built at its first request and then shared.
    std::shared_ptr<Cursor>& slot = which == Cursor::Standard::kWait ? wait_ : arrow_;
    if (!slot) slot = std::make_shared<Cursor>(which == Cursor::Standard::kWait ? which : Cursor::Standard::kArrow);
    return slot;
}

void SdlCursorSystem::set_cursor(const std::shared_ptr<Cursor>& cursor) {
    if (cursor != shown_) {
        shown_ = cursor;
        set_at_ms_ = process::tick_count();
    }
    shown_frame_ = -1;
    show_frame(shown_ ? shown_->frame_at(0) : -1);
}

void SdlCursorSystem::show_cursor(bool show) {
    // Before the video subsystem is up the request is dropped, not remembered.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SdlCursorSystem::animate() {
    if (!shown_ || !shown_->is_animated()) return;
    // Unsigned subtraction survives a wrap of the counter: set at 4294967290 and read at 10, it
    // gives 16.
    const uint32_t elapsed = process::tick_count() - set_at_ms_;
    const int32_t frame = shown_->frame_at(elapsed);
    if (frame != shown_frame_) show_frame(frame);
}

void SdlCursorSystem::show_frame(int32_t frame) {
    shown_frame_ = frame;
    if (!shown_) return;
    if (SDL_Cursor* native = shown_->native(frame)) SDL_SetCursor(native);
}

std::shared_ptr<CursorSystem> sdl_cursor_system() {
    static const std::shared_ptr<CursorSystem> instance = std::make_shared<SdlCursorSystem>();
    return instance;
}

} // namespace window
} // namespace platform
