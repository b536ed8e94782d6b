// Links: kx_base_game
// A selection mask file as its context reads it, then asked for pixels and
// rectangles as a masked control's hit test asks.
#include "support/fuzz_support.h"

#include "kx/base_game/SelectionMask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = kx_fuzz::stream_of(data, size);
    kx::base_game::SelectionMask mask;
    mask.load(*stream);
    if (!mask.readable()) return 0;
    KX_FUZZ_CHECK(mask.width() <= kx::base_game::SelectionMask::kMaxSide &&
                  mask.height() <= kx::base_game::SelectionMask::kMaxSide);
    if (!mask.full()) {
        KX_FUZZ_CHECK(mask.bitmap().size() >= kx::base_game::SelectionMask::bitmap_bytes(mask.width(), mask.height()));
    }
    const int32_t w = static_cast<int32_t>(mask.width());
    const int32_t h = static_cast<int32_t>(mask.height());
    for (int32_t x : {-1, 0, w / 2, w - 1, w}) {
        for (int32_t y : {-1, 0, h / 2, h - 1, h}) mask.sample(x, y);
    }
    mask.test_rectangle(-2, -2, 3, 3, false);
    mask.test_rectangle(w - 3, h - 3, w + 2, h + 2, true);
    std::ostringstream saved;
    mask.save(saved);
    return 0;
}
