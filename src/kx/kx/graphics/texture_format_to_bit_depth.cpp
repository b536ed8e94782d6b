/*
 * Gives the bits per pixel of a texture format; the three known formats share one answer, and
 * anything else throws.
 */
#include "kx/graphics/texture_format_to_bit_depth.h"

#include "kx/Exception.h"

namespace kx {
namespace graphics {

uint8_t texture_format_to_bit_depth(TextureFormat format) {
    switch (format) {
    case TextureFormat::Float32:
    case TextureFormat::TwoHalfFloats:
    case TextureFormat::Color32:
        return 32;
    }
    throw make_unreachable("texture_format_to_bit_depth", 17, "");
}

} // namespace graphics
} // namespace kx
