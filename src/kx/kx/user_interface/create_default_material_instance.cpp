/*
 * Builds the material instance for textured UI drawing by looking up a material and a texture for
 * one graphics device and joining them in a fresh instance. The material and the texture must
 * share the device index, which is why it is worked out once and used for both lookups.
 */
#include "kx/user_interface/create_default_material_instance.h"

#include "kx/graphics/BaseTexture.h"
#include "kx/graphics/GraphicsDevice.h"
#include "kx/render_system/Material.h"
#include "kx/render_system/MaterialContext.h"
#include "kx/render_system/MaterialInstance.h"
#include "kx/render_system/RenderContext.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"

namespace kx {
namespace user_interface {

std::shared_ptr<render_system::MaterialInstance> create_default_material_instance(
    const render_system::RenderContext* render_context) {
    // Without a render context or a device, index 0 is used.
    const uint8_t device_index =
        render_context && render_context->device() ? render_context->device()->device_index() : 0;
    auto instance = std::make_shared<render_system::MaterialInstance>(
        render_system::material_by_name("ui_textured_2d.rm", device_index));
    // The cast gives null for a resource that is not a BaseTexture, which leaves slot 0 empty.
    instance->context()->textures[0] = std::dynamic_pointer_cast<graphics::BaseTexture>(resource_manager::get_resource(
        resource_manager::ResourceId("user_interface.png", resource_manager::ResourceType::UiTexture, device_index)));
    return instance;
}

} // namespace user_interface
} // namespace kx
