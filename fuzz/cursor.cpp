// Links: platform_window
// Cursor files: a still ".cur" and a RIFF ".ani", told apart by the content
// as the cursor loader does; each reader is also given the other kind.
#include "support/fuzz_support.h"

#include "platform/window/CursorFile.h"

#include <cstring>

namespace {

void check(const platform::window::CursorImage& image) {
    KX_FUZZ_CHECK(image.width > 0 && image.height > 0);
    KX_FUZZ_CHECK(image.rgba.size() == size_t(image.width) * size_t(image.height) * 4);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (auto still = platform::window::read_cursor(data, size)) check(*still);
    if (auto animation = platform::window::read_animated_cursor(data, size)) {
        for (const auto& frame : animation->frames) check(frame);
        for (const auto& step : animation->steps) {
            KX_FUZZ_CHECK(step.frame >= 0 && size_t(step.frame) < animation->frames.size());
        }
    }
    return 0;
}
