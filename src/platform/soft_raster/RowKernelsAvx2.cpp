// The AVX2 variants of the fast paths' loops. Only these functions are built
// for AVX2; they run only when the CPU reports it.
#include "platform/soft_raster/RowKernels.h"

#include <immintrin.h>

namespace platform {
namespace soft_raster {

// The attribute enables AVX2 per function, so the file itself needs no special compiler flag.
#define KX_AVX2 __attribute__((target("avx2")))
#define KX_AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace {

// Divides by 255 with rounding, without a division: (x + 128) * 257 / 65536. It holds for x up to
// 255 * 255 = 65025, where the sum still fits 16 bits. For 32640 it gives 128.
KX_AVX2_INLINE __m256i div255(__m256i x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(0x80)), _mm256_set1_epi16(0x0101));
}

// Eight pixels of the baseline's four-pixel blend: the unpacks and packs stay
// within each 128-bit lane, so each pixel sees the same operations.
KX_AVX2_INLINE __m256i over8(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i s_lo = _mm256_unpacklo_epi8(s, zero), s_hi = _mm256_unpackhi_epi8(s, zero);
    const __m256i d_lo = _mm256_unpacklo_epi8(d, zero), d_hi = _mm256_unpackhi_epi8(d, zero);
    // Selector 0xFF copies the fourth word, alpha, over all four channels of each pixel.
    const __m256i a_lo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s_lo, 0xFF), 0xFF);
    const __m256i a_hi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s_hi, 0xFF), 0xFF);
    const __m256i max = _mm256_set1_epi16(255);
    // The weights add up to 255, so the sum is at most 65025 and fits an unsigned word. Source 200
    // with alpha 128 over 100 gives 38300, which becomes 150.
    const __m256i lo = div255(
        _mm256_add_epi16(_mm256_mullo_epi16(s_lo, a_lo), _mm256_mullo_epi16(d_lo, _mm256_sub_epi16(max, a_lo))));
    const __m256i hi = div255(
        _mm256_add_epi16(_mm256_mullo_epi16(s_hi, a_hi), _mm256_mullo_epi16(d_hi, _mm256_sub_epi16(max, a_hi))));
    return _mm256_packus_epi16(lo, hi);
}

// The multipliers must lie in 0..255, because only the low 16 bits of each product are kept. The
// final addition saturates, so 200 + 100 stops at 255.
KX_AVX2_INLINE __m256i transform8(__m256i s, __m256i mul, __m256i add) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = div255(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), mul));
    const __m256i hi = div255(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), mul));
    return _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), add);
}

// Pixels i and i + 1 of the horizontal blend, one per lane, as 32-bit channels.
KX_AVX2_INLINE __m256i two_pixels(const uint16_t* blended, const uint32_t* left, const uint32_t* right,
                                  const int32_t* weights, int i, __m256i round) {
    const __m128i a0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(blended + left[i] * 4));
    const __m128i b0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(blended + right[i] * 4));
    const __m128i a1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(blended + left[i + 1] * 4));
    const __m128i b1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(blended + right[i + 1] * 4));
    // Interleaving left and right channels lets one multiply-add compute left * (256 - w) + right
    // * w per channel; left comes first because its weight is in the low half of the pair.
    const __m256i pairs =
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi16(a0, b0)), _mm_unpacklo_epi16(a1, b1), 1);
    const __m256i w = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_set1_epi32(weights[i])),
                                              _mm_set1_epi32(weights[i + 1]), 1);
    // The vertical pass leaves a scale of 128 and this one adds 256, together 2^15, which the
    // shift removes. A constant 255 arrives as 32640 and comes out as 255.
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(pairs, w), round), 15);
}

} // namespace

KX_AVX2 int blend_row_avx2(uint32_t* dst, const uint32_t* src, int n, const StageParams& stage) {
    const __m256i mul = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(stage.mul)));
    const __m256i add = _mm256_set1_epi32(static_cast<int32_t>(stage.add));
    int i = 0;
    // Only whole groups of eight are drawn: for n = 19 the function returns 16 and the caller must
    // finish the other three.
    for (; i + 8 <= n; i += 8) {
        __m256i* p = reinterpret_cast<__m256i*>(dst + i);
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        // The transform precedes the blend, since the blend must weigh by the transformed alpha.
        if (!stage.identity) s = transform8(s, mul, add);
        if (stage.over) s = over8(s, _mm256_loadu_si256(p));
        _mm256_storeu_si256(p, s);
    }
    return i;
}

KX_AVX2 uint32_t blend_vertical_avx2(const uint32_t* r0, const uint32_t* r1, uint32_t lo, uint32_t hi, int wy,
                                     uint16_t* out) {
    const __m256i w_top = _mm256_set1_epi16(static_cast<int16_t>(256 - wy));
    const __m256i w_bottom = _mm256_set1_epi16(static_cast<int16_t>(wy));
    uint32_t c = lo;
    // hi is inclusive, so the test asks for four full texels and nothing beyond hi is read. From
    // lo = 2 to hi = 8 it handles 2 to 5 and returns 6.
    for (; c + 3 <= hi; c += 4) {
        const __m256i t = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + c)));
        const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + c)));
        const __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(t, w_top), _mm256_mullo_epi16(b, w_bottom));
        // The sum can reach 65280, which fits only as unsigned. Halving brings it to at most
        // 32640, because the horizontal multiply-add reads signed words. Texel lo lands at out[0].
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + (c - lo) * 4), _mm256_srli_epi16(v, 1));
    }
    return c;
}

KX_AVX2 int blend_horizontal_avx2(const uint16_t* blended, const uint32_t* left, const uint32_t* right,
                                  const int32_t* weights, int n, uint32_t* out) {
    // Half of 2^15, so the final shift rounds to nearest.
    const __m256i round = _mm256_set1_epi32(1 << 14);
    // packs and packus leave the pixels of the two lanes interleaved.
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        // Each call yields two neighbouring pixels, the even one in the low lane and the odd one
        // in the high lane.
        const __m256i q0 = two_pixels(blended, left, right, weights, i, round);
        const __m256i q1 = two_pixels(blended, left, right, weights, i + 2, round);
        const __m256i q2 = two_pixels(blended, left, right, weights, i + 4, round);
        const __m256i q3 = two_pixels(blended, left, right, weights, i + 6, round);
        const __m256i p0 = _mm256_packs_epi32(q0, q1);  // lanes: 0 2 | 1 3
        const __m256i p1 = _mm256_packs_epi32(q2, q3);  // lanes: 4 6 | 5 7
        const __m256i bytes = _mm256_packus_epi16(p0, p1);              // 0 2 4 6 | 1 3 5 7
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permutevar8x32_epi32(bytes, order));
    }
    return i;
}

} // namespace soft_raster
} // namespace platform
