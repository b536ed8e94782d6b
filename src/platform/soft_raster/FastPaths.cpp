/*
 * Draws flat-coloured triangles and axis-aligned rectangles with integer SIMD code, and returns
 * false before any pixel is written when a draw does not fit. The constructor judges the blend
 * state and sets m_usable; triangle and rectangle do not test it, so their caller has to.
 * make_plan turns the texture stages into one multiply and add per channel plus planes for u and
 * v, and PixelStage applies these and blends. A rectangle is tried as a solid fill, a texel copy,
 * a scaled blit and last as general spans.
 */
#include "platform/soft_raster/Pipeline.h"
#include "platform/soft_raster/RowKernels.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace soft_raster {

namespace {

// A channel value of the stage chain as mul * texel + add, texel in [0, 1].
struct Sym {
    // Texture times a diffuse of 0.5, for example, is mul 0.5 and add 0; a value that does not
    // depend on the texture has mul 0.
    float mul = 0.0f;
    float add = 0.0f;
};

// Fixed-point texel coordinates stay within this many texels of 0.
constexpr double kMaxTexelCoordinate = 30000.0;

// Division in C++ rounds towards zero, so a quotient with a remainder and unlike signs is moved
// down: -7 / 2 gives -3 and becomes -4. index_range needs this because coordinates left of the
// texture are negative.
int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

int64_t ceil_div(int64_t a, int64_t b) { return -floor_div(-a, b); }

// The indices i in [0, n) with lo <= f + i * df <= hi, as [*i0, *i1).
void index_range(int64_t f, int64_t df, int64_t lo, int64_t hi, int n, int* i0, int* i1) {
    // Solves the two inequalities for i instead of stepping along the row. With f = -3, df = 2, lo
    // = 0, hi = 7 and n = 10, first is 3 / 2 rounded up, 2, and last is 10 / 2 = 5. The result is
    // [2, 6), where the values run from 1 to 7.
    int64_t first = 0, last = n - 1;
    if (df == 0) {
        if (f < lo || f > hi) last = -1;
    } else if (df > 0) {
        first = std::max(first, ceil_div(lo - f, df));
        last = std::min(last, floor_div(hi - f, df));
    } else {
        // Dividing by a negative step turns the inequalities round, so hi now gives the first
        // index and lo the last.
        first = std::max(first, ceil_div(hi - f, df));
        last = std::min(last, floor_div(lo - f, df));
    }
    if (last < first) {
        *i0 = *i1 = 0;
        return;
    }
    *i0 = static_cast<int>(first);
    *i1 = static_cast<int>(last + 1);
}

// Divides eight 16-bit values by 255, rounded to nearest, for x up to 255 * 255 = 65025; adding
// 0x80 to that still fits 16 bits. The form (x + 128) * 257 >> 16 gives 0 for x = 127 and 1 for x
// = 128.
inline __m128i div255(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(0x80)), _mm_set1_epi16(0x0101));
}

// The remainder takes the sign of i, so -1 in a texture 64 wide gives -1 and is moved up to 63.
// The size need not be a power of two, but it must not be 0.
inline uint32_t wrap_index(int32_t i, uint32_t size) {
    const int32_t n = static_cast<int32_t>(size);
    const int32_t m = i % n;
    return static_cast<uint32_t>(m < 0 ? m + n : m);
}

inline uint32_t clamp_index(int32_t i, uint32_t size) {
    return static_cast<uint32_t>(i < 0 ? 0 : (i >= static_cast<int32_t>(size) ? static_cast<int32_t>(size) - 1 : i));
}

// Bilinear blend of t00, t10 (upper row) and t01, t11 with weights of 0-256.
inline uint32_t bilinear(uint64_t upper, uint64_t lower, int wx, int wy) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i t = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<int64_t>(upper)), zero);
    const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<int64_t>(lower)), zero);
    // At most 255 * 256: fits 16 bits unsigned; halved to fit the signed multiply-add.
    __m128i vertical = _mm_add_epi16(_mm_mullo_epi16(t, _mm_set1_epi16(static_cast<int16_t>(256 - wy))),
                                     _mm_mullo_epi16(b, _mm_set1_epi16(static_cast<int16_t>(wy))));
    vertical = _mm_srli_epi16(vertical, 1);
    // Pair each channel of the left texel with the same channel of the right one.
    const __m128i pairs = _mm_unpacklo_epi16(vertical, _mm_srli_si128(vertical, 8));
    const __m128i weights = _mm_set1_epi32((256 - wx) | (wx << 16));
    __m128i sum = _mm_madd_epi16(pairs, weights);
    // The shift is 15 and not 16 because the vertical step already dropped one bit; 1 << 14 is
    // half a unit, for rounding. Full white gives (32640 * 256 + 16384) >> 15 = 255.
    sum = _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(1 << 14)), 15);
    sum = _mm_packs_epi32(sum, sum);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
}

// The weight of the next texel, 0-256, from a 32.32 coordinate.
inline int weight(int64_t f) { return static_cast<int>(((f & 0xFFFFFFFF) + (1 << 23)) >> 24); }

inline uint64_t pair(uint32_t a, uint32_t b) { return static_cast<uint64_t>(a) | (static_cast<uint64_t>(b) << 32); }

} // namespace

struct FastPaths::Plan {
    bool textured = false;
    bool bilinear = false;
    bool wrap_u = false;
    bool wrap_v = false;
    // Not owned: it points into the sampling cache of the draw, and it stays null in an untextured
    // plan.
    const SampledLevel* level = nullptr;
    // The texel's colour transform, per channel in memory order b, g, r, a.
    uint8_t mul[4] = {255, 255, 255, 255};
    uint8_t add[4] = {0, 0, 0, 0};
    bool identity = true;
    uint32_t solid = 0;  // the colour of an untextured plan
    // Texel coordinates in the chosen level: u = u0 + ux * x + uy * y.
    double u0 = 0, ux = 0, uy = 0, v0 = 0, vx = 0, vy = 0;
};

namespace {

using Plan = FastPaths::Plan;

#define KX_ALWAYS_INLINE inline __attribute__((always_inline))

// Source over destination with the source's alpha, four pixels.
KX_ALWAYS_INLINE __m128i over4(__m128i s, __m128i d) {
    // Each channel becomes (s * a + d * (255 - a)) / 255. The sum is at most 255 * 255, so it fits
    // 16 unsigned bits: s = 200, d = 100 and a = 128 give 25600 + 12700 = 38300, which rounds to
    // 150. Alpha itself is blended by the same rule.
    const __m128i zero = _mm_setzero_si128();
    const __m128i s_lo = _mm_unpacklo_epi8(s, zero), s_hi = _mm_unpackhi_epi8(s, zero);
    const __m128i d_lo = _mm_unpacklo_epi8(d, zero), d_hi = _mm_unpackhi_epi8(d, zero);
    // 0xFF picks word 3 of each half four times. That word is a pixel's alpha, so it comes to
    // stand beside all four of its channels.
    const __m128i a_lo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s_lo, 0xFF), 0xFF);
    const __m128i a_hi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s_hi, 0xFF), 0xFF);
    const __m128i max = _mm_set1_epi16(255);
    const __m128i lo =
        div255(_mm_add_epi16(_mm_mullo_epi16(s_lo, a_lo), _mm_mullo_epi16(d_lo, _mm_sub_epi16(max, a_lo))));
    const __m128i hi =
        div255(_mm_add_epi16(_mm_mullo_epi16(s_hi, a_hi), _mm_mullo_epi16(d_hi, _mm_sub_epi16(max, a_hi))));
    return _mm_packus_epi16(lo, hi);
}

bool use_avx2() { return cpu_variant() == CpuVariant::Avx2; }

// The colour transform and blend of up to four source pixels.
class PixelStage {
public:
    PixelStage(const Plan& plan, bool over) : m_over(over), m_identity(plan.identity) {
        m_mul = _mm_setr_epi16(plan.mul[0], plan.mul[1], plan.mul[2], plan.mul[3], plan.mul[0], plan.mul[1],
                               plan.mul[2], plan.mul[3]);
        uint32_t add;
        std::memcpy(&add, plan.add, 4);
        m_add = _mm_set1_epi32(static_cast<int32_t>(add));
        // The same constants again, in the form the AVX2 kernels take. Both copies must come from
        // one plan, or the pixels would depend on which path drew them.
        for (int i = 0; i < 8; ++i) m_params.mul[i] = plan.mul[i % 4];
        m_params.add = add;
        m_params.identity = m_identity;
        m_params.over = m_over;
    }

    bool over() const { return m_over; }
    bool identity() const { return m_identity; }
    const StageParams& params() const { return m_params; }

    KX_ALWAYS_INLINE __m128i transform(__m128i s) const {
        if (m_identity) return s;
        const __m128i zero = _mm_setzero_si128();
        const __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), m_mul));
        const __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), m_mul));
        // The saturating add is the clamp of the last texture stage: 200 after the multiply with
        // an add of 100 gives 255, not 44.
        return _mm_adds_epu8(_mm_packus_epi16(lo, hi), m_add);
    }

    // Four pixels at dst.
    KX_ALWAYS_INLINE void apply4(uint32_t* dst, __m128i s) const {
        s = transform(s);
        __m128i* p = reinterpret_cast<__m128i*>(dst);
        if (m_over) {
            // Alpha is read after the colour transform, which can change it. Four clear pixels
            // need no write, and four opaque ones need no read of the target. Both shortcuts give
            // what over4 would, as alpha 0 yields the target exactly and alpha 255 the source.
            const __m128i alpha = _mm_srli_epi32(s, 24);
            const int transparent = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128()));
            if (transparent == 0xFFFF) return;
            const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255)));
            if (opaque != 0xFFFF) s = over4(s, _mm_loadu_si128(p));
        }
        _mm_storeu_si128(p, s);
    }

    // Sources in `s`, `count` (1-4) pixels to write at dst.
    void apply(uint32_t* dst, __m128i s, int count) const {
        if (count == 4) {
            apply4(dst, s);
            return;
        }
        // One to three pixels go through a full-sized buffer, so the target beyond count is
        // neither read nor written. The spare lanes are worked out and thrown away.
        alignas(16) uint32_t tmp[4] = {0, 0, 0, 0};
        std::memcpy(tmp, dst, static_cast<size_t>(count) * 4);
        s = transform(s);
        __m128i out = s;
        if (m_over) out = over4(s, _mm_load_si128(reinterpret_cast<const __m128i*>(tmp)));
        _mm_store_si128(reinterpret_cast<__m128i*>(tmp), out);
        std::memcpy(dst, tmp, static_cast<size_t>(count) * 4);
    }

private:
    bool m_over;
    bool m_identity;
    __m128i m_mul;
    __m128i m_add;
    StageParams m_params;
};

// Mixed runs are mostly a sprite's few-pixel rims: a call to the wide loop
// pays only from about this length on.
constexpr int kAvx2MinRun = 16;

// Texels straight from a row of the texture, one per pixel. In a mixed run
// whole blocks of alpha 0 or 255 are rare: blend without looking.
void copy_row(uint32_t* dst, const uint32_t* src, int n, const PixelStage& stage, bool mixed, bool avx2) {
    int i = 0;
    if (mixed && stage.over()) {
        if (avx2 && n >= kAvx2MinRun) i = blend_row_avx2(dst, src, n, stage.params());
        for (; i + 8 <= n; i += 8) {
            __m128i* p = reinterpret_cast<__m128i*>(dst + i);
            const __m128i s0 = stage.transform(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
            const __m128i s1 = stage.transform(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4)));
            const __m128i d0 = _mm_loadu_si128(p), d1 = _mm_loadu_si128(p + 1);
            _mm_storeu_si128(p, over4(s0, d0));
            _mm_storeu_si128(p + 1, over4(s1, d1));
        }
        for (; i + 4 <= n; i += 4) {
            __m128i* p = reinterpret_cast<__m128i*>(dst + i);
            const __m128i s = stage.transform(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
            _mm_storeu_si128(p, over4(s, _mm_loadu_si128(p)));
        }
    }
    for (; i + 4 <= n; i += 4) stage.apply(dst + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), 4);
    // The last one to three texels are copied out first, as a load of four could run past the end
    // of the source.
    if (i < n) {
        alignas(16) uint32_t tmp[4] = {0, 0, 0, 0};
        std::memcpy(tmp, src + i, static_cast<size_t>(n - i) * 4);
        stage.apply(dst + i, _mm_load_si128(reinterpret_cast<const __m128i*>(tmp)), n - i);
    }
}

// Collects pixels four at a time for the pixel stage.
class Batch {
public:
    Batch(uint32_t* dst, const PixelStage& stage) : m_dst(dst), m_stage(stage) {}
    void push(uint32_t texel) {
        m_pixels[m_count++] = texel;
        if (m_count == 4) flush();
    }
    // Has to be called once after the last push, or up to three pixels stay in the buffer; calling
    // it when empty does nothing.
    void flush() {
        if (m_count == 0) return;
        m_stage.apply(m_dst, _mm_load_si128(reinterpret_cast<const __m128i*>(m_pixels)), m_count);
        m_dst += m_count;
        m_count = 0;
    }

private:
    alignas(16) uint32_t m_pixels[4] = {0, 0, 0, 0};
    int m_count = 0;
    uint32_t* m_dst;
    const PixelStage& m_stage;
};

// A texel fetched with addressing, for pixels near the texture's edges.
uint32_t careful_texel(const Plan& p, int64_t fu, int64_t fv) {
    const SampledLevel& level = *p.level;
    // Shifting a signed coordinate right by 32 takes its floor, so -0.25 becomes texel -1 with a
    // fraction of 0.75, as wrapping and blending need.
    const int32_t x = static_cast<int32_t>(fu >> 32), y = static_cast<int32_t>(fv >> 32);
    auto ix = [&](int32_t i) { return p.wrap_u ? wrap_index(i, level.width) : clamp_index(i, level.width); };
    auto iy = [&](int32_t i) { return p.wrap_v ? wrap_index(i, level.height) : clamp_index(i, level.height); };
    if (!p.bilinear) return level.row(iy(y))[ix(x)];
    const uint32_t* r0 = level.row(iy(y));
    const uint32_t* r1 = level.row(iy(y + 1));
    // The neighbour is addressed by itself: at the last column of a wrapped texture x + 1 comes
    // back to column 0, and with clamping it stays on the last column.
    const uint32_t x0 = ix(x), x1 = ix(x + 1);
    return bilinear(pair(r0[x0], r0[x1]), pair(r1[x0], r1[x1]), weight(fu), weight(fv));
}

// Shades n pixels of one row from texel coordinates in 32.32 fixed point;
// their steps stay exact to far below a texel over any row.
void shade_span(uint32_t* dst, int n, int64_t fu, int64_t fv, int64_t dfu, int64_t dfv, const Plan& p,
                const PixelStage& stage) {
    const SampledLevel& level = *p.level;
    // Pixels whose every tap lies inside the texture take the direct fetch.
    const int64_t reach = p.bilinear ? 1 : 0;
    int a0, a1, b0, b1;
    // The highest coordinate allowed is just below width - reach. For a bilinear texture 64 wide
    // that is below 63, so x is at most 62 and the tap at x + 1 is at most 63. A bilinear texture
    // one texel wide has no such pixels, and the careful fetch takes the whole row.
    index_range(fu, dfu, 0, ((static_cast<int64_t>(level.width) - reach) << 32) - 1, n, &a0, &a1);
    index_range(fv, dfv, 0, ((static_cast<int64_t>(level.height) - reach) << 32) - 1, n, &b0, &b1);
    int i0 = std::max(a0, b0), i1 = std::min(a1, b1);
    if (i1 < i0) i0 = i1 = 0;

    Batch batch(dst, stage);
    int i = 0;
    auto at = [](int64_t f, int64_t df, int i) { return f + i * df; };
    for (; i < i0; ++i) batch.push(careful_texel(p, at(fu, dfu, i), at(fv, dfv, i)));
    int64_t u = at(fu, dfu, i0), v = at(fv, dfv, i0);
    if (p.bilinear) {
        for (; i < i1; ++i, u += dfu, v += dfv) {
            const uint32_t* r0 = level.row(static_cast<uint32_t>(v >> 32)) + (u >> 32);
            const uint32_t* r1 = r0 + level.stride;
            uint64_t upper, lower;
            std::memcpy(&upper, r0, 8);
            std::memcpy(&lower, r1, 8);
            batch.push(bilinear(upper, lower, weight(u), weight(v)));
        }
    } else {
        for (; i < i1; ++i, u += dfu, v += dfv) batch.push(level.row(static_cast<uint32_t>(v >> 32))[u >> 32]);
    }
    for (; i < n; ++i) batch.push(careful_texel(p, at(fu, dfu, i), at(fv, dfv, i)));
    batch.flush();
}

void fill_span(uint32_t* dst, int n, const PixelStage& stage, uint32_t colour) {
    // The solid colour goes through the same transform as a texel and comes out unchanged, because
    // an untextured plan has mul 0 and its add bytes are the colour.
    const __m128i s = _mm_set1_epi32(static_cast<int32_t>(colour));
    int i = 0;
    for (; i + 4 <= n; i += 4) stage.apply(dst + i, s, 4);
    if (i < n) stage.apply(dst + i, s, n - i);
}

// An axis-aligned rectangle with bilinear filtering at any scale: the two
// texture rows of an output row are blended once per texel, then each pixel
// blends two neighbours of that row. Same arithmetic as bilinear().
void scaled_rectangle(Surface& target, const Rect& area, const Plan& plan, const PixelStage& stage,
                      int64_t (*to_fixed)(double)) {
    const SampledLevel& level = *plan.level;
    const int n = area.width();
    auto address_x = [&](int64_t i) {
        return plan.wrap_u ? wrap_index(static_cast<int32_t>(i), level.width) : clamp_index(static_cast<int32_t>(i), level.width);
    };
    auto address_y = [&](int64_t i) {
        return plan.wrap_v ? wrap_index(static_cast<int32_t>(i), level.height) : clamp_index(static_cast<int32_t>(i), level.height);
    };
    std::vector<uint32_t> left(n), right(n);
    std::vector<int32_t> weights(n);
    uint32_t lo = level.width, hi = 0;
    // u is worked out for the first row only and serves all the others, which is why the caller
    // must first check that uy is as good as zero.
    const int64_t u = to_fixed(plan.u0 + plan.ux * area.left + plan.uy * area.top), du = to_fixed(plan.ux);
    for (int i = 0; i < n; ++i) {
        const int64_t f = u + i * du;
        left[i] = address_x(f >> 32);
        right[i] = address_x((f >> 32) + 1);
        const int w = weight(f);
        weights[i] = (256 - w) | (w << 16);
        // lo and hi bound the columns in use, so that only those are blended. With wrapping they
        // can span the whole width: columns 63 and 0 of a texture 64 wide give 0 to 63.
        lo = std::min({lo, left[i], right[i]});
        hi = std::max({hi, left[i], right[i]});
    }
    // From here on texel c of the blended row is group c - lo.
    for (int i = 0; i < n; ++i) {
        left[i] -= lo;
        right[i] -= lo;
    }
    const bool avx2 = use_avx2();
    std::vector<uint32_t> sources(avx2 ? n : 0);
    // Texel c of the blended row is at blended[(c - lo) * 4], four 16-bit channels.
    std::vector<uint16_t> blended((hi - lo + 2) * 4);
    const __m128i zero = _mm_setzero_si128();
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const int64_t f = to_fixed(plan.v0 + plan.vx * area.left + plan.vy * y);
        const uint32_t* r0 = level.row(address_y(f >> 32));
        const uint32_t* r1 = level.row(address_y((f >> 32) + 1));
        const int wy = weight(f);
        const __m128i w_top = _mm_set1_epi16(static_cast<int16_t>(256 - wy)), w_bottom = _mm_set1_epi16(static_cast<int16_t>(wy));
        uint32_t c = avx2 ? blend_vertical_avx2(r0, r1, lo, hi, wy, blended.data()) : lo;
        // Texels go in pairs, and an odd one at the end is loaded alone so that this code does not
        // read past column hi: 3 to 7 is done as 3 and 4, 5 and 6, then 7.
        for (; c + 1 <= hi; c += 2) {
            const __m128i t = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + c)), zero);
            const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + c)), zero);
            const __m128i v = _mm_add_epi16(_mm_mullo_epi16(t, w_top), _mm_mullo_epi16(b, w_bottom));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(&blended[(c - lo) * 4]), _mm_srli_epi16(v, 1));
        }
        if (c == hi) {
            const __m128i t = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(r0[c])), zero);
            const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int32_t>(r1[c])), zero);
            const __m128i v = _mm_add_epi16(_mm_mullo_epi16(t, w_top), _mm_mullo_epi16(b, w_bottom));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(&blended[(c - lo) * 4]), _mm_srli_epi16(v, 1));
        }
        uint32_t* dst = reinterpret_cast<uint32_t*>(target.row(static_cast<uint32_t>(y))) + area.left;
        auto pixel = [&](int i) {
            const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&blended[left[i] * 4]));
            const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&blended[right[i] * 4]));
            __m128i sum = _mm_madd_epi16(_mm_unpacklo_epi16(a, b), _mm_set1_epi32(weights[i]));
            return _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(1 << 14)), 15);
        };
        int i = 0;
        if (avx2) {
            const int done = blend_horizontal_avx2(blended.data(), left.data(), right.data(), weights.data(), n,
                                                   sources.data());
            i = blend_row_avx2(dst, sources.data(), done, stage.params());
        }
        for (; i + 4 <= n; i += 4) {
            const __m128i p01 = _mm_packs_epi32(pixel(i), pixel(i + 1));
            const __m128i p23 = _mm_packs_epi32(pixel(i + 2), pixel(i + 3));
            stage.apply4(dst + i, _mm_packus_epi16(p01, p23));
        }
        for (; i < n; ++i) {
            const __m128i p = _mm_packs_epi32(pixel(i), zero);
            stage.apply(dst + i, _mm_packus_epi16(p, zero), 1);
        }
    }
}

bool same_color(const ColorF& a, const ColorF& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Channel value in memory order b, g, r, a.
float channel(const ColorF& c, int i) { return i == 0 ? c.b : i == 1 ? c.g : i == 2 ? c.r : c.a; }

bool combine(TextureOp op, const Sym& x, const Sym& y, Sym& out) {
    switch (op) {
    case TextureOp::SelectArg1:
        out = x;
        return true;
    case TextureOp::SelectArg2:
        out = y;
        return true;
    case TextureOp::Modulate:
        // Two factors that both depend on the texel would give its square, which mul and add
        // cannot hold. Otherwise one term of the product vanishes: {1, 0} times {0, 0.5} gives
        // {0.5, 0}.
        if (x.mul != 0.0f && y.mul != 0.0f) return false;
        out = {x.mul * y.add + y.mul * x.add, x.add * y.add};
        return true;
    case TextureOp::Add:
        out = {x.mul + y.mul, x.add + y.add};
        return true;
    default:
        return false;
    }
}

} // namespace

FastPaths::FastPaths(const DrawContext& context) : m_context(context) {
    const RenderState& rs = context.state->render;
    // Returning here keeps m_usable from being set. The row writers store whole pixels and have no
    // step that adds specular, so all four channels must be writable and specular off.
    if (rs.color_write_mask != 0xF || rs.specular_enable) return;
    if (rs.alpha_blend) {
        if (rs.src_blend != Blend::SrcAlpha || rs.dest_blend != Blend::InvSrcAlpha) return;
        m_over = true;
    }
    m_usable = true;
}

namespace {

// Works out the plan of one triangle; false when it needs the reference path.
bool make_plan(const DrawContext& context, const TriangleSetup& t, Plan& plan) {
    const DeviceState& st = *context.state;
    const ScreenVertex* v = t.v;
    if (!same_color(v[0].diffuse, v[1].diffuse) || !same_color(v[0].diffuse, v[2].diffuse)) return false;
    if (!same_color(v[0].specular, v[1].specular) || !same_color(v[0].specular, v[2].specular)) return false;
    // With equal rhw there is no perspective to divide out, so u and v are linear on the screen
    // and a plane describes them. The tolerance is relative to rhw.
    const float rhw = v[0].rhw;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(v[i].rhw - rhw) > 1e-6f * std::fabs(rhw)) return false;

    auto sat = [](float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); };
    const ColorF diffuse{sat(v[0].diffuse.r), sat(v[0].diffuse.g), sat(v[0].diffuse.b), sat(v[0].diffuse.a)};
    const ColorF specular{sat(v[0].specular.r), sat(v[0].specular.g), sat(v[0].specular.b), sat(v[0].specular.a)};
    const ColorF factor = unpack_color(st.render.texture_factor);
    const bool has_texture = context.sampling[0] != nullptr;

    // Walk the stages symbolically, channel by channel.
    Sym current[4];
    for (int c = 0; c < 4; ++c) current[c] = {0.0f, channel(diffuse, c)};
    int active = 0;
    while (active < kMaxTextureStages && st.stages[active].color_op != TextureOp::Disable) ++active;
    for (int s = 0; s < active; ++s) {
        const StageState& stage = st.stages[s];
        if (s > 0 && context.sampling[s]) return false;  // only stage 0 samples here
        Sym next[4];
        for (int c = 0; c < 4; ++c) {
            const bool alpha = c == 3;
            const TextureOp op = alpha ? stage.alpha_op : stage.color_op;
            if (alpha && op == TextureOp::Disable) {
                // A disabled alpha operation passes alpha on from the stage before, while a
                // disabled colour operation ends the chain.
                next[c] = current[c];
                continue;
            }
            auto arg = [&](uint32_t a, Sym& out) {
                const int ch = (a & texture_arg::AlphaReplicate) ? 3 : c;
                switch (a & texture_arg::SourceMask) {
                case texture_arg::Diffuse:
                    out = {0.0f, channel(diffuse, ch)};
                    break;
                case texture_arg::Current:
                    out = current[ch];
                    break;
                case texture_arg::Texture:
                    // With no texture bound the argument is a constant 1, so the stage works as if
                    // on white.
                    out = (s == 0 && has_texture) ? Sym{1.0f, 0.0f} : Sym{0.0f, 1.0f};
                    break;
                case texture_arg::Factor:
                    out = {0.0f, channel(factor, ch)};
                    break;
                case texture_arg::Specular:
                    out = {0.0f, channel(specular, ch)};
                    break;
                default:
                    return false;
                }
                // 1 - (mul * t + add) is linear again, with mul negated. A mul that is still
                // negative at the end of the chain is refused below.
                if (a & texture_arg::Complement) out = {-out.mul, 1.0f - out.add};
                return true;
            };
            Sym x, y;
            if (!arg(alpha ? stage.alpha_arg1 : stage.color_arg1, x) || !arg(alpha ? stage.alpha_arg2 : stage.color_arg2, y))
                return false;
            if (!combine(op, x, y, next[c])) return false;
            // A linear value has its extremes at texel 0 and 1, so two sums give the range.
            // Texture plus 0.5 runs from 0.5 to 1.5: in the last stage the saturating add clips
            // it, but a later modulate by 0.5 would start from 1.5 instead of 1.
            const float lo = std::min(next[c].add, next[c].add + next[c].mul);
            const float hi = std::max(next[c].add, next[c].add + next[c].mul);
            // Saturation inside the chain is not affine; only the last stage may need it.
            if ((lo < 0.0f || hi > 1.0f) && s + 1 < active) return false;
        }
        for (int c = 0; c < 4; ++c) current[c] = next[c];
    }

    plan.textured = false;
    plan.identity = true;
    for (int c = 0; c < 4; ++c) {
        const Sym& x = current[c];
        // The 8-bit constants hold only 0 to 1, so a negative or larger multiplier cannot be
        // expressed; the small tolerance lets float rounding through. An add above 1 may pass,
        // because with a multiplier of 0 or more the result saturates anyway.
        if (x.mul < -1e-6f || x.mul > 1.0f + 1e-6f || x.add < -1e-6f) return false;
        plan.mul[c] = static_cast<uint8_t>(sat(x.mul) * 255.0f + 0.5f);
        plan.add[c] = static_cast<uint8_t>(sat(x.add) * 255.0f + 0.5f);
        if (x.mul != 0.0f) plan.textured = true;
        if (plan.mul[c] != 255 || plan.add[c] != 0) plan.identity = false;
    }
    if (!plan.textured) {
        plan.solid = static_cast<uint32_t>(plan.add[0]) | (static_cast<uint32_t>(plan.add[1]) << 8) |
                     (static_cast<uint32_t>(plan.add[2]) << 16) | (static_cast<uint32_t>(plan.add[3]) << 24);
        return true;
    }

    // Texture coordinates as planes over the snapped positions.
    double x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = static_cast<double>(v[i].fx) / kSubpixel;
        y[i] = static_cast<double>(v[i].fy) / kSubpixel;
    }
    const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    auto plane = [&](double q0, double q1, double q2, double& q_x, double& q_y, double& q_c) {
        q_x = ((q1 - q0) * (y[2] - y[0]) - (q2 - q0) * (y[1] - y[0])) / area;
        q_y = ((q2 - q0) * (x[1] - x[0]) - (q1 - q0) * (x[2] - x[0])) / area;
        q_c = q0 - q_x * x[0] - q_y * y[0];
    };
    double ux, uy, uc, vx, vy, vc;
    plane(v[0].u, v[1].u, v[2].u, ux, uy, uc);
    plane(v[0].v, v[1].v, v[2].v, vx, vy, vc);

    const SamplerState& sampler = st.samplers[0];
    const SamplingCache& cache = *context.sampling[0];
    const uint32_t count = static_cast<uint32_t>(cache.levels.size());
    // The first level to use is kept within the chain. The cache must hold at least one level,
    // since count - 1 would wrap at zero.
    const uint32_t base = std::min(sampler.max_mip_level, count - 1);
    const double w0 = cache.levels[0].width, h0 = cache.levels[0].height;
    // The longer of the texel steps made by one pixel across and one pixel down, in texels of
    // level 0. If the longer step is 4, as for a texture 256 wide shown over 64 pixels, lod is 2
    // and point mip filtering goes two levels beyond base.
    const double footprint = std::sqrt(std::max((ux * w0) * (ux * w0) + (vx * h0) * (vx * h0),
                                                (uy * w0) * (uy * w0) + (vy * h0) * (vy * h0)));
    Filter filter = sampler.mag_filter;
    uint32_t level = base;
    if (footprint > kMagnificationFootprint) {
        const double lod = std::log2(footprint);
        filter = sampler.min_filter;
        if (sampler.mip_filter == Filter::Point) {
            level = static_cast<uint32_t>(std::min<double>(base + std::floor(lod + 0.5), count - 1));
        } else if ((sampler.mip_filter == Filter::Linear || sampler.mip_filter == Filter::Anisotropic) &&
                   base + 1 < count) {
            return false;
        }
    }
    if ((sampler.address_u != Address::Clamp && sampler.address_u != Address::Wrap) ||
        (sampler.address_v != Address::Clamp && sampler.address_v != Address::Wrap))
        return false;
    plan.wrap_u = sampler.address_u == Address::Wrap;
    plan.wrap_v = sampler.address_v == Address::Wrap;
    plan.bilinear = filter == Filter::Linear || filter == Filter::Anisotropic;
    plan.level = &cache.levels[level];
    const double w = plan.level->width, h = plan.level->height;
    // Texel k has its centre at k + 0.5. The bilinear shift turns a coordinate of 10.5 into 10.0:
    // the whole part is then the left texel and the fraction is the weight of the right one, here
    // 0. Point sampling shifts by kPointSnap instead.
    const double shift = plan.bilinear ? -0.5 : kPointSnap;
    plan.u0 = uc * w + shift;
    plan.ux = ux * w;
    plan.uy = uy * w;
    plan.v0 = vc * h + shift;
    plan.vx = vx * h;
    plan.vy = vy * h;
    const double steep = 16384.0;
    // Written as not below the limit, so that a NaN is refused as well.
    if (!(std::fabs(plan.ux) < steep && std::fabs(plan.uy) < steep && std::fabs(plan.vx) < steep &&
          std::fabs(plan.vy) < steep))
        return false;
    // u and v are linear, so bounds that hold at the three corners hold all over the triangle.
    // This keeps the whole parts well within an int32_t for the fixed-point code.
    for (int i = 0; i < 3; ++i) {
        const double tu = plan.u0 + plan.ux * x[i] + plan.uy * y[i];
        const double tv = plan.v0 + plan.vx * x[i] + plan.vy * y[i];
        if (!(std::fabs(tu) < kMaxTexelCoordinate) || !(std::fabs(tv) < kMaxTexelCoordinate)) return false;
    }
    return true;
}

// 32.32 fixed point: 1.5 becomes 0x180000000, with the texel in the upper half and the fraction in
// the lower.
int64_t fixed(double v) { return std::llround(v * 4294967296.0); }

void shade_row(uint32_t* row, int32_t y, int32_t x0, int32_t x1, const Plan& plan, const PixelStage& stage) {
    const int n = x1 - x0;
    if (n <= 0) return;
    if (!plan.textured) {
        fill_span(row + x0, n, stage, plan.solid);
        return;
    }
    // Each row starts afresh from the plane, so rounding in the steps cannot add up from row to
    // row.
    const double tu = plan.u0 + plan.ux * x0 + plan.uy * y;
    const double tv = plan.v0 + plan.vx * x0 + plan.vy * y;
    shade_span(row + x0, n, fixed(tu), fixed(tv), fixed(plan.ux), fixed(plan.vx), plan, stage);
}

} // namespace

bool FastPaths::triangle(const TriangleSetup& t) {
    Plan plan;
    if (!make_plan(m_context, t, plan)) return false;
    const PixelStage stage(plan, m_over);
    for (int32_t y = t.bounds.top; y < t.bounds.bottom; ++y) {
        int32_t x0, x1;
        if (!t.row_span(y, &x0, &x1)) continue;
        shade_row(reinterpret_cast<uint32_t*>(m_context.target->row(static_cast<uint32_t>(y))), y, x0, x1, plan, stage);
    }
    ++m_context.stats->span_triangles;
    return true;
}

bool FastPaths::rectangle(const TriangleSetup& a, const TriangleSetup& b) {
    // The corners: both triangles' vertices on two x and two y positions.
    int64_t xs[2] = {a.v[0].fx, a.v[0].fx}, ys[2] = {a.v[0].fy, a.v[0].fy};
    for (const TriangleSetup* t : {&a, &b}) {
        for (int i = 0; i < 3; ++i) {
            xs[0] = std::min(xs[0], t->v[i].fx);
            xs[1] = std::max(xs[1], t->v[i].fx);
            ys[0] = std::min(ys[0], t->v[i].fy);
            ys[1] = std::max(ys[1], t->v[i].fy);
        }
    }
    // Corner bits: 1 right, 2 bottom. Each triangle covers three corners;
    // the two halves of a rectangle miss opposite corners.
    int missing[2];
    int k = 0;
    for (const TriangleSetup* t : {&a, &b}) {
        int seen = 0;
        for (int i = 0; i < 3; ++i) {
            const int64_t fx = t->v[i].fx, fy = t->v[i].fy;
            // A vertex away from the corners of the outline means that this is no axis-aligned
            // rectangle. A box without width or height is turned down below, since it cannot show
            // three different corners.
            if ((fx != xs[0] && fx != xs[1]) || (fy != ys[0] && fy != ys[1])) return false;
            seen |= 1 << ((fx == xs[1] ? 1 : 0) | (fy == ys[1] ? 2 : 0));
        }
        if (__builtin_popcount(static_cast<unsigned>(seen)) != 3) return false;
        // The missing corner is the bit not seen: corners 0, 1 and 2 make seen 0x7 and missing 3.
        // The other half must then miss 0, as 3 ^ 0 = 3; missing 1 and 2 passes too.
        missing[k++] = __builtin_ctz(static_cast<unsigned>(~seen & 0xF));
    }
    if ((missing[0] ^ missing[1]) != 3) return false;

    Plan plan;
    if (!make_plan(m_context, a, plan)) return false;
    {
        // The second half must carry the same colours and the same texture planes.
        Plan second;
        if (!make_plan(m_context, b, second)) return false;
        if (second.textured != plan.textured || std::memcmp(second.mul, plan.mul, 4) != 0 ||
            std::memcmp(second.add, plan.add, 4) != 0 || second.level != plan.level)
            return false;
        // Linear planes that agree at the four corners agree in between, so shading can go on with
        // the first plan alone. The levels were compared first because u and v are in texels of
        // the level.
        for (int corner = 0; corner < 4 && plan.textured; ++corner) {
            const double x = static_cast<double>(xs[corner & 1]) / kSubpixel;
            const double y = static_cast<double>(ys[corner >> 1]) / kSubpixel;
            const double du = std::fabs((second.u0 + second.ux * x + second.uy * y) - (plan.u0 + plan.ux * x + plan.uy * y));
            const double dv = std::fabs((second.v0 + second.vx * x + second.vy * y) - (plan.v0 + plan.vx * x + plan.vy * y));
            if (du > 1e-3 || dv > 1e-3) return false;
        }
    }

    // Pixels whose centres lie in [left, right) x [top, bottom).
    Rect area;
    // Rounding up puts a pixel on the left edge inside and one on the right edge outside, so
    // rectangles that share an edge do not both draw it: an edge at 10 gives 10 for either side,
    // one at 10.25 gives 11. The clamp comes before the narrowing to 32 bits.
    area.left = static_cast<int32_t>(std::clamp<int64_t>(ceil_div(xs[0], kSubpixel), -65536, 65536));
    area.right = static_cast<int32_t>(std::clamp<int64_t>(ceil_div(xs[1], kSubpixel), -65536, 65536));
    area.top = static_cast<int32_t>(std::clamp<int64_t>(ceil_div(ys[0], kSubpixel), -65536, 65536));
    area.bottom = static_cast<int32_t>(std::clamp<int64_t>(ceil_div(ys[1], kSubpixel), -65536, 65536));
    area = intersect(area, m_context.clip);
    const PixelStage stage(plan, m_over);
    Surface& target = *m_context.target;
    if (area.empty()) return true;

    if (!plan.textured) {
        for (int32_t y = area.top; y < area.bottom; ++y)
            fill_span(reinterpret_cast<uint32_t*>(target.row(static_cast<uint32_t>(y))) + area.left, area.width(),
                      stage, plan.solid);
        ++m_context.stats->rect_fill;
        return true;
    }

    // One texel per pixel, on texel centres: copy rows of texels.
    const int n = area.width(), rows = area.height();
    const double tu = plan.u0 + plan.ux * area.left + plan.uy * area.top;
    const double tv = plan.v0 + plan.vx * area.left + plan.vy * area.top;
    const double eps = 1e-3;
    // The error of a step is multiplied by the number of steps, so the drift over the whole
    // rectangle is what stays below eps: a ux of 1.00001 passes at 50 pixels with 0.0005 but not
    // at 200 with 0.002.
    bool unit = std::fabs(plan.ux - 1.0) * n < eps && std::fabs(plan.vy - 1.0) * rows < eps &&
                std::fabs(plan.uy) * rows < eps && std::fabs(plan.vx) * n < eps;
    int64_t tx = 0, ty = 0;
    if (unit) {
        if (plan.bilinear) {
            tx = std::llround(tu);
            ty = std::llround(tv);
            // Bilinear filtering may copy only when it lands on texel centres, where the
            // neighbour's weight rounds away: an offset of 0.001 is a weight of 0.256 out of 256,
            // which becomes 0.
            unit = std::fabs(tu - tx) < eps && std::fabs(tv - ty) < eps;
        } else {
            tx = static_cast<int64_t>(std::floor(tu));
            ty = static_cast<int64_t>(std::floor(tv));
            const double fu = tu - tx, fv = tv - ty;
            // Point sampling may land anywhere inside the texel, but a start too close to an edge
            // could slip into the neighbour further along the row or column.
            unit = fu > eps && fu < 1.0 - eps - n * 1e-6 && fv > eps && fv < 1.0 - eps - rows * 1e-6;
        }
        // The copy uses no wrapping or clamping, so the whole block must lie inside the level.
        unit = unit && tx >= 0 && ty >= 0 && tx + n <= plan.level->width && ty + rows <= plan.level->height;
    }
    if (unit) {
        const SampledLevel& level = *plan.level;
        const bool skip_clear = m_over && plan.add[3] == 0;
        const bool copy_opaque = plan.identity;
        const bool avx2 = use_avx2();
        for (int32_t r = 0; r < rows; ++r) {
            uint32_t* dst = reinterpret_cast<uint32_t*>(target.row(static_cast<uint32_t>(area.top + r))) + area.left;
            const uint32_t texel_row = static_cast<uint32_t>(ty + r);
            const uint32_t* src = level.row(texel_row) + tx;
            if (!m_over && plan.identity) {
                std::memcpy(dst, src, static_cast<size_t>(n) * 4);
                continue;
            }
            // Walk the row's alpha runs from texel tx. Blending is exact for
            // any alpha, so a blended stretch may run on to a multiple of four
            // pixels into the next run.
            const uint32_t* run = level.runs.data() + level.row_runs[texel_row];
            // run_end is the column just past the current run. With runs of 5, 3 and 8 and tx = 6
            // it goes from 5 to 8, and the first stretch is the two texels left in the second run.
            int64_t run_end = SampledLevel::run_length(*run);
            while (run_end <= tx) run_end += SampledLevel::run_length(*++run);
            int i = 0;
            while (true) {
                const int length = static_cast<int>(std::min<int64_t>(run_end - tx, n) - i);
                const RunKind kind = SampledLevel::run_kind(*run);
                if (kind == RunKind::Transparent && skip_clear) {
                    i += length;  // alpha stays 0 through the colour transform: nothing to draw
                } else if (kind == RunKind::Opaque && copy_opaque) {
                    std::memcpy(dst + i, src + i, static_cast<size_t>(length) * 4);
                    i += length;
                } else {
                    // A length of 5 becomes 8, or 6 if only 6 pixels are left; the loop below then
                    // skips any run this has swallowed.
                    const int blended = std::min((length + 3) & ~3, n - i);
                    copy_row(dst + i, src + i, blended, stage, kind == RunKind::Mixed, avx2);
                    i += blended;
                }
                // Leaving before the walk below keeps it from stepping past the row's last run.
                if (i >= n) break;
                while (run_end <= tx + i) run_end += SampledLevel::run_length(*++run);
            }
        }
        ++m_context.stats->rect_copy;
        if (avx2) m_context.stats->avx2_rows += static_cast<uint64_t>(rows);
        return true;
    }

    // The limits cover the drift over the whole area, because scaled_rectangle takes u from the
    // first row and v from the first column and reuses them.
    if (plan.bilinear && std::fabs(plan.uy) * rows < 1e-4 && std::fabs(plan.vx) * n < 1e-4) {
        scaled_rectangle(target, area, plan, stage, fixed);
        if (use_avx2()) m_context.stats->avx2_rows += static_cast<uint64_t>(rows);
    } else {
        for (int32_t y = area.top; y < area.bottom; ++y)
            shade_row(reinterpret_cast<uint32_t*>(target.row(static_cast<uint32_t>(y))), y, area.left, area.right,
                      plan, stage);
    }
    m_context.stats->span_triangles += 2;
    return true;
}

} // namespace soft_raster
} // namespace platform
