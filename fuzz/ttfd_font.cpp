// Links: kx_render_system
// A ".ttfd" font as the font context reads it, then measured.
#include "support/fuzz_support.h"

#include "kx/render_system/TrueTypeFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = kx_fuzz::stream_of(data, size);
    kx::render_system::TrueTypeFont font;
    font.load(*stream);
    if (!font.readable()) return 0;
    font.text_width(L"Ab c\x20AC");
    font.glyph(L'A');
    return 0;
}
