#pragma once

#include "platform/window/CursorImage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Cursor;

namespace platform {
namespace window {

// A cursor shape: either the system's own arrow or wait cursor or pictures
// read from a file. Native cursors are made on first use, on the UI thread;
// where SDL makes none (headless) the shape still exists, it just shows nothing.
class Cursor {
public:
    enum class Standard { kNone, kArrow, kWait };

    explicit Cursor(CursorAnimation animation);
    explicit Cursor(Standard standard);
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    Standard standard() const { return standard_; }
    const CursorAnimation& animation() const { return animation_; }
    bool is_animated() const { return animation_.steps.size() > 1; }

    // The frame shown this many milliseconds after the cursor was set; the
    // steps repeat.
    int32_t frame_at(uint64_t elapsed_ms) const;
    // Null where SDL cannot make the cursor.
    SDL_Cursor* native(int32_t frame);

private:
    Standard standard_ = Standard::kNone;
    CursorAnimation animation_;
    std::vector<SDL_Cursor*> natives_;
    std::vector<bool> attempted_;
};

} // namespace window
} // namespace platform
