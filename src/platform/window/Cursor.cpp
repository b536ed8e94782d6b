/*
 * Picks the frame of a cursor for a given time and makes the matching SDL cursor on demand. Both
 * constructors size natives_ and attempted_ alike, one slot per frame, and native() fills a slot
 * at its first request. The object owns the SDL cursors and frees them when destroyed.
 */
#include "platform/window/Cursor.h"

#include <SDL.h>

namespace platform {
namespace window {

Cursor::Cursor(CursorAnimation animation)
    : animation_(std::move(animation)),
      natives_(animation_.frames.size(), nullptr),
      attempted_(animation_.frames.size(), false) {}

Cursor::Cursor(Standard standard) : standard_(standard), natives_(1, nullptr), attempted_(1, false) {}

Cursor::~Cursor() {
    for (SDL_Cursor* native : natives_) {
        if (native) SDL_FreeCursor(native);
    }
}

int32_t Cursor::frame_at(uint64_t elapsed_ms) const {
    const auto& steps = animation_.steps;
    if (steps.empty()) return 0;
    uint64_t total = 0;
    for (const auto& step : steps) total += step.jiffies;
    // Rates count sixtieths of a second.
    const uint64_t total_ms = total * 1000 / 60;
    // Still cursors have zero length; returning here also avoids a modulo by zero.
    if (total_ms == 0) return steps.front().frame;
    uint64_t t = elapsed_ms % total_ms;
    for (const auto& step : steps) {
        const uint64_t length = static_cast<uint64_t>(step.jiffies) * 1000 / 60;
        if (t < length) return step.frame;
        t -= length;
    }
    // Lengths are rounded down one by one, so their sum can fall short: three one-jiffy steps
    // total 50 ms but cover 48, and the last frame fills the rest.
    return steps.back().frame;
}

SDL_Cursor* Cursor::native(int32_t frame) {
    if (frame < 0 || static_cast<size_t>(frame) >= natives_.size()) return nullptr;
    const size_t i = static_cast<size_t>(frame);
    // A failed attempt is remembered too, so SDL is not asked again for that frame.
    if (attempted_[i]) return natives_[i];
    attempted_[i] = true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    if (standard_ != Standard::kNone) {
        natives_[i] =
            SDL_CreateSystemCursor(standard_ == Standard::kWait ? SDL_SYSTEM_CURSOR_WAIT : SDL_SYSTEM_CURSOR_ARROW);
        return natives_[i];
    }
    CursorImage& image = animation_.frames[i];
    // The surface borrows the image's pixels instead of copying them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height, 32,
                                                              image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    natives_[i] = SDL_CreateColorCursor(surface, image.hot_x, image.hot_y);
    SDL_FreeSurface(surface);
    return natives_[i];
}

} // namespace window
} // namespace platform
