// Links: kx_base_game
// A UI scene file as its context reads it, its items laid out as a screen
// lays them out, then written back.
#include "support/fuzz_support.h"

#include "kx/base_game/UISceneDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto stream = kx_fuzz::stream_of(data, size);
    kx::base_game::UISceneDescription scene;
    scene.load(*stream);
    if (!scene.readable()) return 0;
    for (const auto& item : scene.items()) {
        // A side keeps the sign of its corners' order, however far apart they lie.
        for (const auto& r : {item.placement, item.source}) {
            KX_FUZZ_CHECK((r.x2 >= r.x1) == (r.width() >= 0) && (r.y2 >= r.y1) == (r.height() >= 0));
        }
    }
    std::ostringstream saved;
    scene.save(saved);
    return 0;
}
