#pragma once

#include <memory>

namespace kx {
namespace render_system {
class MaterialInstance;
class RenderContext;
} // namespace render_system

namespace user_interface {

// A new instance of the material "ui_textured_2d.rm" with the picture
// "user_interface.png" (a UI texture, when it exists) in texture slot 0, both
// for the render context's device.
std::shared_ptr<render_system::MaterialInstance> create_default_material_instance(
    const render_system::RenderContext* render_context);

} // namespace user_interface
} // namespace kx
