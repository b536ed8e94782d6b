/*
 * Translates a vertex format's bits into the native fixed-function code; no state is kept.
 */
#include "kx/graphics_dx/draw_rule.h"

#include "kx/graphics/vertex_format.h"

namespace kx {
namespace graphics_dx {

namespace {
constexpr uint32_t kPositionCode = 0x2;
constexpr uint32_t kDiffuseCode = 0x40;
constexpr uint32_t kOneCoordinateSetCode = 0x100;
} // namespace

uint32_t fixed_function_code(graphics::VertexFormat format) {
    // Position with diffuse gives 0x100 | 0x2 | 0x40 = 0x142; other format bits leave the code
    // unchanged.
    uint32_t code = kOneCoordinateSetCode;
    if (format & graphics::kPosition) code |= kPositionCode;
    if (format & graphics::kDiffuse) code |= kDiffuseCode;
    return code;
}

} // namespace graphics_dx
} // namespace kx
