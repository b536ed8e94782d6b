#pragma once

#include <cstdint>

namespace kx {
namespace image {
template <typename T>
struct Color4;
} // namespace image

namespace render_system {
class MaterialInstance;
} // namespace render_system

namespace user_interface {

class BaseControl;

// The owner's world colour becomes the instance's colour, its world additive
// colour the instance's additive colour; the colour may be tinted first.
void copy_owner_colours(const BaseControl& owner, render_system::MaterialInstance& instance);
void copy_owner_colours(const BaseControl& owner, render_system::MaterialInstance& instance,
                        const image::Color4<float>& tint);

// The order of the first pass of the instance's material (16 for the built-in one).
int32_t first_pass_order(const render_system::MaterialInstance& instance);

} // namespace user_interface
} // namespace kx
