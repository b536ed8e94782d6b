/*
 * Lets callers use a graphics device without first testing that there is one. The wrappers test
 * the pointer and forward to the device's own method. The two lookups start from process-wide
 * state instead: one goes through the current device context, the other through the resource
 * manager.
 */
#include "kx/graphics/device_calls.h"

#include "kx/graphics/GraphicsDeviceContext.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"

namespace kx {
namespace graphics {

std::shared_ptr<PixelShader> create_pixel_shader_call(GraphicsDevice* device) {
    return device ? device->create_pixel_shader() : nullptr;
}

std::shared_ptr<VertexShader> create_vertex_shader_call(GraphicsDevice* device) {
    return device ? device->create_vertex_shader() : nullptr;
}

std::shared_ptr<BaseTexture> create_texture_call(GraphicsDevice* device) {
    return device ? device->create_texture() : nullptr;
}

mathematics::Vector2l closest_display_mode_call(GraphicsDevice* device, const mathematics::Vector2l& requested) {
    return device ? device->closest_display_mode(requested) : requested;
}

std::shared_ptr<image::Image> capture_back_buffer_call(GraphicsDevice* device, const mathematics::Vector2l& origin,
                                                       const mathematics::Vector2l& size) {
    return device ? device->capture_back_buffer(origin, size) : nullptr;
}

GraphicsDevice* device_at(uint8_t index) {
    // The shared pointer keeps the context alive only during the lookup. The device pointer handed
    // back owns nothing, so the caller must not outlive the device with it.
    std::shared_ptr<GraphicsDeviceContext> context = graphics_device_context();
    return context ? context->device(index) : nullptr;
}

std::shared_ptr<BaseTexture> texture_by_name(const std::string& name, uint8_t device_index) {
    // The cast gives an empty result when the resource found under this id is not a texture.
    return std::dynamic_pointer_cast<BaseTexture>(
        resource_manager::get_resource(resource_manager::ResourceId(name, resource_manager::Texture, device_index)));
}

} // namespace graphics
} // namespace kx
