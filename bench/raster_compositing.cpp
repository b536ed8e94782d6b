// The game's drawing workload on the software rasteriser, side by side with
// pixman doing the same compositing: 200 sprites of 128 x 128 onto a
// 1024 x 768 target per frame, in six variants. Prints megapixels per second
// of both and their ratio (medians with --benchmark_repetitions).

#include "platform/soft_raster/SoftRaster.h"

// The rasteriser tests' helpers build the same vertices, texture and state.
#include "../tests/platform/soft_raster/Helpers.h"

#include "support/RatioReporter.h"

#include <benchmark/benchmark.h>
#ifdef KX_HAVE_PIXMAN
#include <pixman.h>
#endif

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace platform::soft_raster;

namespace {

constexpr int kTargetWidth = 1024;
constexpr int kTargetHeight = 768;
constexpr int kSprites = 200;
constexpr int kSpriteSize = 128;

// The order is shared with kVariantNames and the aims in main, and the value is the benchmark
// argument; a new variant goes before VariantCount and needs an entry in both tables.
enum Variant { Unscaled, Tinted, Scaled, Rotated, Regions, Background, VariantCount };
const char* const kVariantNames[VariantCount] = {"a_unscaled_blend", "b_tinted", "c_scaled_1.5_bilinear",
                                                 "d_rotated_30_bilinear", "e_opaque_transparent_regions",
                                                 "f_fullscreen_opaque"};

// Sprite texels 0xAARRGGBB, not premultiplied.
std::vector<uint32_t> sprite_texels(bool regions) {
    std::vector<uint32_t> texels(kSpriteSize * kSpriteSize);
    for (int y = 0; y < kSpriteSize; ++y) {
        for (int x = 0; x < kSpriteSize; ++x) {
            uint32_t alpha;
            if (regions) {
                // An opaque disc with a soft rim on a transparent square.
                const double d = std::hypot(x - 63.5, y - 63.5);
                // Opaque up to 52 pixels from the centre and clear beyond 56, with a linear fall
                // between: at 54 it is 2 / 4 * 255, cut to 127.
                alpha = d < 52 ? 255 : d > 56 ? 0 : static_cast<uint32_t>((56 - d) / 4 * 255);
            } else {
                // Ranges from 1 to 254, so no texel is fully clear or fully opaque and each needs
                // real blending. At (100, 50) the sum 550 leaves 42, which gives 43.
                alpha = 1 + (x * 3 + y * 5) % 254;  // partly transparent everywhere
            }
            const uint32_t r = (x * 2) & 255, g = (y * 2) & 255, b = (x + y) & 255;
            texels[y * kSpriteSize + x] = (alpha << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return texels;
}

std::vector<uint32_t> background_texels() {
    std::vector<uint32_t> texels(kTargetWidth * kTargetHeight);
    for (int y = 0; y < kTargetHeight; ++y)
        for (int x = 0; x < kTargetWidth; ++x)
            texels[y * kTargetWidth + x] = 0xFF000000u | ((x & 255) << 16) | ((y & 255) << 8) | ((x ^ y) & 255);
    return texels;
}

struct Placement {
    float x, y;
};

std::vector<Placement> placements() {
    // The fixed seed gives both sides the same positions, so they write to the same places in the
    // same order.
    std::mt19937 rng(7);
    std::vector<Placement> p(kSprites);
    for (auto& s : p) {
        // The margin of 256 is wider than the largest footprint, 192, so nothing is clipped: x is
        // at most 767 and the sprite then ends at 959 of 1024.
        s.x = static_cast<float>(rng() % (kTargetWidth - 2 * kSpriteSize));
        s.y = static_cast<float>(rng() % (kTargetHeight - 2 * kSpriteSize));
    }
    return p;
}

double pixels_per_frame(Variant v) {
    if (v == Background) return static_cast<double>(kTargetWidth) * kTargetHeight;
    // A scaled sprite covers 192 x 192, so a frame counts 7,372,800 pixels against 3,276,800 for
    // the unscaled variants.
    const double side = v == Scaled ? kSpriteSize * 1.5 : kSpriteSize;
    // Both sides use this count. For the rotation it leaves out the empty corners of the 192 x 192
    // box that pixman walks over.
    return kSprites * side * side;  // a rotation keeps the area
}

std::map<std::string, double> g_rates;  // "raster/..." and "pixman/..." in megapixels per second

void BM_Raster(benchmark::State& state) {
    const Variant variant = static_cast<Variant>(state.range(0));
    auto target = Surface::create(kTargetWidth, kTargetHeight, Format::A8R8G8B8);
    Rasterizer r;
    r.set_render_target(target);
    // The state the game's user-interface material sets.
    if (variant == Tinted) {
        // The same tint and alpha as in the mask of BM_Pixman; change them together or the two
        // sides do different work.
        soft_raster_test::game_state(r, 0.8f, 0.6f, 0.9f, 0.85f);
    } else {
        soft_raster_test::game_state(r);
    }
    DeviceState& s = r.state();
    s.projection = soft_raster_test::screen_projection(kTargetWidth, kTargetHeight);

    const bool background = variant == Background;
    // The background texture has the size of the target, so it is drawn at one texel per pixel.
    const int tw = background ? kTargetWidth : kSpriteSize, th = background ? kTargetHeight : kSpriteSize;
    const std::vector<uint32_t> texels = background ? background_texels() : sprite_texels(variant == Regions);
    s.textures[0] = soft_raster_test::make_texture(tw, th, texels);

    const auto where = placements();
    const VertexLayout layout = soft_raster_test::vertex_layout();
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    const float angle = 30.0f * 3.14159265f / 180.0f;
    for (auto _ : state) {
        const int count = background ? 1 : kSprites;
        for (int i = 0; i < count; ++i) {
            soft_raster_test::Vertex v[4];
            // The corners run top left, bottom left, bottom right, top right, and the indices
            // split the quad along the diagonal from the first to the third.
            const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (int k = 0; k < 4; ++k) {
                float cx = corners[k][0], cy = corners[k][1];
                float x, y;
                if (background) {
                    // Puts the edges at -0.5 and 1023.5, which lines texels up with pixels when
                    // pixel centres lie on whole coordinates.
                    x = cx * kTargetWidth - 0.5f;
                    y = cy * kTargetHeight - 0.5f;
                } else if (variant == Rotated) {
                    const float dx = (cx - 0.5f) * kSpriteSize, dy = (cy - 0.5f) * kSpriteSize;
                    // Turns the corner about the sprite's centre, then moves it to the middle of a
                    // 192 x 192 box at the placement, where pixman centres it as well. The top
                    // left corner, (-64, -64) from the centre, goes to about (-23.4, -87.4).
                    x = where[i].x + 96 + dx * std::cos(angle) - dy * std::sin(angle);
                    y = where[i].y + 96 + dx * std::sin(angle) + dy * std::cos(angle);
                } else {
                    const float side = variant == Scaled ? kSpriteSize * 1.5f : kSpriteSize;
                    x = where[i].x + cx * side - 0.5f;
                    y = where[i].y + cy * side - 0.5f;
                }
                v[k] = {x, y, 0, 0xFFFFFFFF, cx, cy};
            }
            r.draw_indexed(PrimitiveType::TriangleList, 2, v, 4, layout, indices);
        }
        // Nothing reads the target, so this keeps the compiler from treating the writes to it as
        // needless.
        benchmark::ClobberMemory();
    }
    // The total over all iterations; kIsRate later divides it by the elapsed time, which makes it
    // megapixels per second.
    const double rate = pixels_per_frame(variant) * state.iterations();
    state.counters["MP/s"] = benchmark::Counter(rate / 1e6, benchmark::Counter::kIsRate);
}

#ifdef KX_HAVE_PIXMAN
// Pixman blends premultiplied colours, so each channel is scaled by alpha and rounded: 200 at
// alpha 128 becomes 100. Alpha itself stays as it is.
uint32_t premultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    auto m = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (m((p >> 16) & 255) << 16) | (m((p >> 8) & 255) << 8) | m(p & 255);
}

void BM_Pixman(benchmark::State& state) {
    const Variant variant = static_cast<Variant>(state.range(0));
    std::vector<uint32_t> target(kTargetWidth * kTargetHeight, 0xFF203040);
    // The image uses the vector's memory instead of a copy, so the vector must outlive it. The
    // last argument is the row length in bytes.
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kTargetWidth, kTargetHeight, target.data(),
                                                   kTargetWidth * 4);
    const bool background = variant == Background;
    const int tw = background ? kTargetWidth : kSpriteSize, th = background ? kTargetHeight : kSpriteSize;
    std::vector<uint32_t> texels = background ? background_texels() : sprite_texels(variant == Regions);
    for (auto& p : texels) p = premultiply(p);
    // The opaque background goes in as a format without alpha, which pixman copies.
    pixman_image_t* src = pixman_image_create_bits(background ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, tw, th,
                                                   texels.data(), tw * 4);
    pixman_image_t* mask = nullptr;
    if (variant == Tinted) {
        // Per-channel multiply: a solid component-alpha mask.
        const pixman_color_t tint = {static_cast<uint16_t>(0.8 * 0.85 * 65535), static_cast<uint16_t>(0.6 * 0.85 * 65535),
                                     static_cast<uint16_t>(0.9 * 0.85 * 65535), static_cast<uint16_t>(0.85 * 65535)};
        // The colour parts include the alpha of 0.85, because the source is premultiplied: red is
        // 0.8 * 0.85 = 0.68.
        mask = pixman_image_create_solid_fill(&tint);
        // Without this pixman would use only the mask's alpha and the tint would be lost.
        pixman_image_set_component_alpha(mask, 1);
    }
    int side = kSpriteSize;
    if (variant == Scaled || variant == Rotated) {
        pixman_f_transform_t f;
        pixman_f_transform_init_identity(&f);
        if (variant == Scaled) {
            side = static_cast<int>(kSpriteSize * 1.5);
            // The transform leads from the target back to the source, hence the inverse factor:
            // 192 target pixels map onto 128 texels.
            pixman_f_transform_scale(&f, nullptr, 1 / 1.5, 1 / 1.5);
        } else {
            side = 192;  // the bounding box of the rotated sprite, centred
            // Negative for the same reason: the way back from the target undoes the 30 degrees
            // that BM_Raster turns its corners by.
            const double a = -30.0 * 3.14159265358979 / 180.0;
            // The steps apply in this order: the box centre (96, 96) moves to the origin, is
            // turned there, and then lands on the sprite's centre (64, 64). Swapping them would
            // turn the sprite about another point.
            pixman_f_transform_translate(&f, nullptr, -side / 2.0, -side / 2.0);
            pixman_f_transform_rotate(&f, nullptr, std::cos(a), std::sin(a));
            pixman_f_transform_translate(&f, nullptr, kSpriteSize / 2.0, kSpriteSize / 2.0);
        }
        pixman_transform_t t;
        pixman_transform_from_pixman_f_transform(&t, &f);
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    const auto where = placements();
    for (auto _ : state) {
        if (background) {
            pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kTargetWidth, kTargetHeight);
        } else {
            // The placements are whole numbers, so the casts to int lose nothing.
            for (int i = 0; i < kSprites; ++i)
                pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, static_cast<int>(where[i].x),
                                         static_cast<int>(where[i].y), side, side);
        }
        benchmark::ClobberMemory();
    }
    const double rate = pixels_per_frame(variant) * state.iterations();
    state.counters["MP/s"] = benchmark::Counter(rate / 1e6, benchmark::Counter::kIsRate);
    // Only the tinted variant has a mask. The images are released before the vectors they point
    // into go out of scope.
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
#endif

// Keeps the console output and notes each run's rate for the table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the benchmark; single runs otherwise.
        for (const Run& run : runs) {
            auto it = run.counters.find("MP/s");
            // Passes over runs without a rate, which have no place in the table.
            if (it == run.counters.end()) continue;
            std::string name = run.benchmark_name();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name != "median") continue;
                // The median of BM_Raster/2 is reported as BM_Raster/2_median; cutting the suffix
                // gives the key that main looks up.
                name = name.substr(0, name.size() - std::string("_median").size());
                // Once a median is noted, a single run of the same name no longer replaces it.
                // Single runs reported earlier are simply overwritten by the median.
                m_medians[name] = true;
            } else if (m_medians.count(name)) {
                continue;
            }
            g_rates[name] = it->second.value;
        }
    }

private:
    std::map<std::string, bool> m_medians;
};

} // namespace

// Runs once for each variant, named BM_Raster/0 to BM_Raster/5.
BENCHMARK(BM_Raster)->DenseRange(0, VariantCount - 1)->Unit(benchmark::kMillisecond);
#ifdef KX_HAVE_PIXMAN
BENCHMARK(BM_Pixman)->DenseRange(0, VariantCount - 1)->Unit(benchmark::kMillisecond);
#endif

int main(int argc, char** argv) {
    // Repetitions in random order by default, so that both sides see the
    // same machine load; the command line may say otherwise.
    std::vector<char*> args(argv, argv + argc);
    // The argument list keeps pointers into these two strings, so they have to live until
    // Initialize has read them.
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    bool has_repetitions = false;
    // The rfind call with position 0 tests whether the argument starts with the option's name,
    // whatever value follows.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0) has_repetitions = true;
    // Giving a repetition count on the command line drops both defaults, the random order
    // included.
    if (!has_repetitions) {
        args.push_back(&repetitions[0]);
        args.push_back(&interleave[0]);
    }
    // Taken before the closing null pointer is added, so the count covers real arguments only, as
    // with argc.
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n| workload | rasteriser MP/s | pixman MP/s | ratio |\n|---|---|---|---|\n");
    std::vector<std::pair<std::string, double>> summaries;
    for (int v = 0; v < VariantCount; ++v) {
        const std::string suffix = "/" + std::to_string(v);
        const auto ours = g_rates.find("BM_Raster" + suffix), theirs = g_rates.find("BM_Pixman" + suffix);
        // A variant that a filter left out gets no row. One without a pixman rate gets dashes and
        // no summary.
        if (ours == g_rates.end()) continue;
        if (theirs == g_rates.end()) {
            std::printf("| %s | %.0f | - | - |\n", kVariantNames[v], ours->second);
        } else {
            // These are rates, so a ratio above 1 means that our rasteriser is the faster one.
            std::printf("| %s | %.0f | %.0f | %.2f |\n", kVariantNames[v], ours->second, theirs->second,
                        ours->second / theirs->second);
            summaries.push_back({kVariantNames[v], ours->second / theirs->second});
        }
    }
    const char* const aims[VariantCount] = {">= 1.15", ">= 1.0", ">= 1.0", ">= 1.5", ">= 1.3", ">= 0.95"};
    for (const auto& summary : summaries) {
        // Summaries may skip variants, so their position says nothing about the variant; the name
        // is looked up again to find its aim.
        int v = 0;
        while (v < VariantCount && summary.first != kVariantNames[v]) ++v;
        kx_bench::print_summary("raster " + summary.first + ", ours / pixman MP/s", summary.second,
                                v < VariantCount ? aims[v] : "");
    }
    std::printf("simd: %s\n", cpu_variant() == CpuVariant::Avx2 ? "AVX2" : "baseline (SSE2)");
    benchmark::Shutdown();
    return 0;
}
