#pragma once

#include "kx/image/Color4.h"
#include "kx/mathematics/Matrix4x4.h"

#include <array>
#include <memory>

namespace kx {
namespace graphics {
class BaseTexture;
} // namespace graphics

namespace render_system {

// The textures and colours of one drawable. Copies share the textures.
struct MaterialContext {
    static constexpr size_t kTextureSlots = 5;

    // Slot 0 is the texture every material of the system samples.
    std::array<std::shared_ptr<graphics::BaseTexture>, kTextureSlots> textures;
    std::array<mathematics::Matrix4x4f, kTextureSlots> texture_matrices;
    // Added to the textured result (the owner's world additive colour).
    image::Color4f additive_colour{0.0f, 0.0f, 0.0f, 0.0f};
    // Multiplies the textured result (the owner's world colour).
    image::Color4f colour{1.0f, 1.0f, 1.0f, 1.0f};
    image::Color4f specular_colour{1.0f, 1.0f, 1.0f, 1.0f};
    // Reaches only shader constants.
    image::Color4f constant_colour{0.0f, 0.0f, 0.0f, 0.0f};
    float factor = 1.0f;
};

} // namespace render_system
} // namespace kx
