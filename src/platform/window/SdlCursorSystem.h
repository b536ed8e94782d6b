#pragma once

#include "platform/window/CursorSystem.h"

#include <cstdint>

namespace platform {
namespace window {

// Cursors on SDL. SDL cannot animate a cursor, so animate() switches the
// frames of the shown one by the time elapsed since it was set.
class SdlCursorSystem : public CursorSystem {
public:
    std::shared_ptr<Cursor> load_cursor_from_file(const std::wstring& path) override;
    std::shared_ptr<Cursor> standard_cursor(Cursor::Standard which) override;
    void set_cursor(const std::shared_ptr<Cursor>& cursor) override;
    void show_cursor(bool show) override;
    void animate() override;

private:
    void show_frame(int32_t frame);

    std::shared_ptr<Cursor> arrow_;
    std::shared_ptr<Cursor> wait_;
    std::shared_ptr<Cursor> shown_;
    int32_t shown_frame_ = -1;
    uint32_t set_at_ms_ = 0;
};

} // namespace window
} // namespace platform
