#pragma once

#include "kx/image/Color4.h"
#include "kx/image/Image.h"
#include "kx/mathematics/Matrix4x4.h"
#include "kx/mathematics/Vector2.h"
#include "platform/soft_device/Surface.h"
#include "platform/soft_device/Types.h"

#include <memory>

namespace kx {
namespace graphics_dx {

// The native material of the device's set_material: components go to the
// native fields in the order of the colour packing (the first is blue).
platform::soft_device::Material native_material(const image::Color4f& ambient, const image::Color4f& specular);

platform::soft_device::Matrix native_matrix(const mathematics::Matrix4x4<float>& matrix);

// A size.x x size.y picture of the surface from origin, bottom row first,
// pixels (red, green, blue, 255); what lies outside the surface stays 0.
std::shared_ptr<image::Image> capture_surface(platform::soft_device::Surface* surface,
                                              const mathematics::Vector2l& origin, const mathematics::Vector2l& size);

} // namespace graphics_dx
} // namespace kx
