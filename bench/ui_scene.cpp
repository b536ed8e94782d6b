// A busy screen's UI scene: 300 overlapping pictures, each with a selection
// mask. Measures a cursor move walked through all of them (hit margins 0 and
// 2; aim under 0.1 ms) and reading plus building the scene with its textures
// and masks cached (aim under 10 ms).
#include "kx/base_game/LayeredControls.h"
#include "kx/base_game/SelectionMaskResourceContext.h"
#include "kx/base_game/UISceneDescription.h"
#include "kx/graphics/BaseTexture.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/user_interface/UserInterfaceContext.h"

#include "../tests/kx/kx/resource_manager/support/MemoryStreamManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>

namespace {

namespace rm = kx::resource_manager;
using kx::mathematics::Vector2f;
using kx::user_interface::Message;
using kx::user_interface::UserInterfaceContext;

constexpr int kItems = 300;
constexpr int kSide = 96;

// A texture with a size and no storage, as the scene only asks for its size.
class SizedTexture : public kx::graphics::BaseTexture {
public:
    // Large enough to contain the 96 x 96 source rectangle that the items use.
    SizedTexture() : BaseTexture(nullptr) { set_dimensions(512, 512, 32); }
    int32_t type_id() const override { return 0; }
    void create_render_target(uint32_t, uint32_t, kx::graphics::TextureFormat) override {}
    void create(uint32_t, uint32_t, kx::graphics::TextureFormat) override {}
    void write_pixels(const uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void lock(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void unlock() override {}
    kx::graphics::NativeDeviceContext get_dc() override { return nullptr; }
    void release_dc(kx::graphics::NativeDeviceContext) override {}
    void make_opaque() override {}
};

// Answers a request for any id with a new SizedTexture and reads no stream, so the picture names
// in the scene need no data behind them.
class SizedTextures : public rm::BaseResourceContext {
public:
    using BaseResourceContext::BaseResourceContext;
    std::shared_ptr<rm::BaseResource> on_create_resource(const rm::ResourceId& id) override {
        auto texture = std::make_shared<SizedTexture>();
        texture->set_id(id);
        return texture;
    }
};

// The resources of the scene, cached once for the whole program.
struct SceneData {
    // Shared with the manager and both contexts, so masks put here after the contexts are made can
    // still be found by name.
    std::shared_ptr<kx::test_support::MemoryStreamManager> streams =
        std::make_shared<kx::test_support::MemoryStreamManager>();
    std::string scene_bytes;

    // The order counts: the global manager is installed and the masks are stored before the scene
    // is built at the end, because building looks up textures and masks by name.
    SceneData() {
        auto manager = std::make_shared<rm::ResourceContextManager>(streams);
        manager->set_context(rm::Texture, std::make_shared<SizedTextures>(streams));
        manager->set_context(rm::SelectionMask, std::make_shared<kx::base_game::SelectionMaskResourceContext>(streams));
        rm::set_resource_context_manager(manager);

        kx::base_game::UISceneDescription scene;
        scene.set_dimensions(1024, 768);
        for (int i = 0; i < kItems; ++i) {
            const std::string mask_name = "mask_" + std::to_string(i);
            kx::base_game::SelectionMask mask;
            // Every fourth item, 75 of the 300, is solid over its whole square.
            if (i % 4 == 0) {
                mask.make_full(kSide, kSide);
            } else {
                // A disk whose radius varies: most clicks near an edge miss.
                mask.reset(kSide, kSide);
                // Multiples of 4 took the branch above, and 28 is itself a multiple of 4, so the
                // radius here runs from 21 to 47 and stays below half the side, 48.
                const float radius = 20.0f + float(i % 28);
                // Distances are taken from pixel centres: x = 0 lies 47.5 from the middle, so even
                // the widest disk leaves the outermost pixels clear.
                for (int y = 0; y < kSide; ++y)
                    for (int x = 0; x < kSide; ++x)
                        if (std::hypot(x + 0.5f - kSide / 2.0f, y + 0.5f - kSide / 2.0f) < radius)
                            mask.set_pixel(uint32_t(x), uint32_t(y), true);
            }
            std::ostringstream mask_bytes;
            mask.save(mask_bytes);
            // The key must equal the item's mask_name below.
            streams->put(rm::SelectionMask, mask_name, mask_bytes.str());

            kx::base_game::UISceneItem item;
            item.name = "item_" + std::to_string(i);
            // Ten names for 300 items, so each texture is shared by 30 of them.
            item.texture_name = "pictures_" + std::to_string(i % 10) + ".png";
            item.mask_name = mask_name;
            // The remainders keep x below 928 and y below 672, so each 96-pixel square lies inside
            // the 1024 x 768 screen. Item 22 lands at x = 1166 - 928 = 238 and y = 682 - 672 = 10.
            const int x = (i * 53) % (1024 - kSide), y = (i * 31) % (768 - kSide);
            item.placement = {x, y, x + kSide, y + kSide};
            item.source = {0, 0, kSide, kSide};
            scene.add_item(item);
        }
        // Kept in saved form so that the benchmarks can time the parsing as well.
        std::ostringstream bytes;
        scene.save(bytes);
        scene_bytes = bytes.str();
        // Warm the caches.
        auto read = read_scene();
        kx::base_game::LayeredControls warm(nullptr, nullptr, read);
    }

    // Parses scene_bytes afresh on each call, so every caller owns a separate description;
    // scene_bytes must be filled first.
    std::shared_ptr<kx::base_game::UISceneDescription> read_scene() const {
        auto scene = std::make_shared<kx::base_game::UISceneDescription>();
        std::istringstream in(scene_bytes);
        scene->load(in);
        return scene;
    }
};

// Built on the first call and then shared by both benchmarks until the program ends.
SceneData& data() {
    static SceneData instance;
    return instance;
}

void BM_CursorMoveOverMaskedScene(benchmark::State& state) {
    UserInterfaceContext context(nullptr);
    context.root_control()->set_size(Vector2f(1024, 768));
    // The data() argument is evaluated before the constructor runs, so the resource manager is in
    // place when the controls are built.
    kx::base_game::LayeredControls layered(&context, context.root_control().get(), data().read_scene());
    for (const auto& control : layered.controls()) control->hit_margin = static_cast<int32_t>(state.range(0));
    int32_t x = 0, y = 0;
    for (auto _ : state) {
        context.dispatch_message(Message::at(kx::user_interface::kCursorMove, x, y));
        // 37 has no common factor with 1024, nor 23 with 768, so each coordinate takes every value
        // in its range, and the path repeats only after 3072 moves. From x = 999 the next is 1036
        // - 1024 = 12.
        x = (x + 37) % 1024;
        y = (y + 23) % 768;
    }
    // Counts each move as a pass over all 300 items, so 0.1 ms a move reads as 3 million items a
    // second.
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_CursorMoveOverMaskedScene)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_ReadAndBuildScene(benchmark::State& state) {
    UserInterfaceContext context(nullptr);
    for (auto _ : state) {
        // Declared before layered, which gets a raw pointer to it, so the parent is destroyed
        // last. Tearing both down is part of the measured time.
        auto parent = std::make_shared<kx::user_interface::BaseControl>("screen", &context);
        kx::base_game::LayeredControls layered(&context, parent.get(), data().read_scene());
        benchmark::DoNotOptimize(layered.controls().data());
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_ReadAndBuildScene)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
