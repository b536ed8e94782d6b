/*
 * Converts colours and matrices to their native structures and copies part of a native surface
 * into a picture. Each function builds a new result from its arguments and keeps nothing between
 * calls.
 */
#include "kx/graphics_dx/native_values.h"

namespace kx {
namespace graphics_dx {

namespace sd = platform::soft_device;

sd::Material native_material(const image::Color4f& ambient, const image::Color4f& specular) {
    sd::Material material;
    // The ambient colour's alpha travels in the white diffuse colour, because the native ambient
    // alpha is fixed at 1.
    material.diffuse = sd::ColorValue{1.0f, 1.0f, 1.0f, ambient.a};
    material.ambient = sd::ColorValue{ambient.b, ambient.g, ambient.r, 1.0f};
    material.specular = sd::ColorValue{specular.b, specular.g, specular.r, specular.a};
    material.emissive = sd::ColorValue{0.0f, 0.0f, 0.0f, 0.0f};
    material.power = 1.0f;
    return material;
}

sd::Matrix native_matrix(const mathematics::Matrix4x4<float>& matrix) {
    sd::Matrix native;
    for (int i = 0; i < 16; ++i) native.m[i] = matrix.m[i];
    return native;
}

std::shared_ptr<image::Image> capture_surface(sd::Surface* surface, const mathematics::Vector2l& origin,
                                              const mathematics::Vector2l& size) {
    auto picture = std::make_shared<image::Image>(size);
    if (!surface) return picture;
    sd::LockedRect locked;
    // The whole surface is locked, so rows and columns below count from its top left corner.
    if (sd::failed(surface->lock_rect(locked, nullptr, sd::lock::kReadOnly)) || !locked.bits) return picture;
    const int32_t width = picture->width();
    const int32_t height = picture->height();
    const int64_t surface_width = surface->width();
    const int64_t surface_height = surface->height();
    for (int32_t i = 0; i < height; ++i) {
        // Taken in 64 bits, so a large origin plus the offset cannot overflow before the bounds
        // test.
        const int64_t y = int64_t{origin.y} + i;
        if (y < 0 || y >= surface_height) continue;
        const uint8_t* row = static_cast<const uint8_t*>(locked.bits) + y * locked.pitch;
        for (int32_t j = 0; j < width; ++j) {
            const int64_t x = int64_t{origin.x} + j;
            if (x < 0 || x >= surface_width) continue;
            // Pixels must be four bytes wide, stored as blue, green, red and a fourth byte that is
            // ignored.
            const uint8_t* pixel = row + x * 4;
            // Surface rows run from the top, so with a height of 4 the first row read goes to
            // picture row 3.
            picture->set_pixel(j, height - 1 - i, pixel[2], pixel[1], pixel[0], 0xFF);
        }
    }
    surface->unlock_rect();
    return picture;
}

} // namespace graphics_dx
} // namespace kx
