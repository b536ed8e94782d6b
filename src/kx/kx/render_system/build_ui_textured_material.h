#pragma once

#include <memory>

namespace kx {
namespace render_system {

class Material;

// The one built-in material, "ui_textured_2d.rm": textured, alpha-blended
// screen-space geometry in a single pass, with shaders of the first device.
std::shared_ptr<Material> build_ui_textured_material();

} // namespace render_system
} // namespace kx
