#pragma once

// The innermost loops of the fast paths, in variants per instruction set.
// Each variant runs the same integer formulas on the same lanes, so their
// results are identical; a variant may stop early and leave the rest to the
// baseline, which finishes every count.

#include "platform/soft_raster/CpuVariant.h"

#include <cstdint>

namespace platform {
namespace soft_raster {

// The colour transform of a pixel stage (texel * mul / 255 + add, per
// channel b, g, r, a, saturated) and whether sources go over the target.
struct StageParams {
    int16_t mul[8] = {255, 255, 255, 255, 255, 255, 255, 255};  // b, g, r, a twice
    uint32_t add = 0;                                             // b, g, r, a bytes
    bool identity = true;
    bool over = false;
};

// Transforms n sources and writes them, or blends them over dst, without
// looking for transparent or opaque groups. Returns how many were done.
int blend_row_avx2(uint32_t* dst, const uint32_t* src, int n, const StageParams& stage);

// The vertical half of the separable bilinear filter for texels [lo, hi] of
// two rows: per channel (top * (256 - wy) + bottom * wy) / 2, four 16-bit
// channels per texel from out[0]. Returns the first texel not done.
uint32_t blend_vertical_avx2(const uint32_t* r0, const uint32_t* r1, uint32_t lo, uint32_t hi, int wy,
                             uint16_t* out);

// The horizontal half for n pixels: texels left[i] and right[i] of the
// vertically blended row (indices of four-channel groups), weighted by
// weights[i] = (256 - w) | (w << 16). Returns how many were done.
int blend_horizontal_avx2(const uint16_t* blended, const uint32_t* left, const uint32_t* right,
                          const int32_t* weights, int n, uint32_t* out);

} // namespace soft_raster
} // namespace platform
