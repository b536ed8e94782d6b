/*
 * Turns a resource id into a loaded shader: the id selects the stream, the device and the kind of
 * shader, and the new shader then reads its content from the stream. Each step that yields nothing
 * ends the request with an empty pointer.
 */
#include "kx/graphics/ShaderResourceContext.h"

#include "kx/graphics/PixelShader.h"
#include "kx/graphics/VertexShader.h"
#include "kx/graphics/device_calls.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/resource_manager/stream_length.h"

namespace kx {
namespace graphics {

ShaderResourceContext::ShaderResourceContext(
    std::shared_ptr<resource_manager::BaseResourceStreamManager> stream_manager)
    : BaseResourceContext(std::move(stream_manager)) {}

std::shared_ptr<resource_manager::BaseResource> ShaderResourceContext::on_create_resource(
    const resource_manager::ResourceId& id) {
    std::shared_ptr<std::istream> stream = stream_manager()->open_input_stream(id);
    if (!stream) return nullptr;
    GraphicsDevice* device = device_at(id.device);
    if (!device) return nullptr;
    std::shared_ptr<BaseShader> shader;
    if (id.type == resource_manager::PixelShader) {
        shader = create_pixel_shader_call(device);
    } else if (id.type == resource_manager::VertexShader) {
        shader = create_vertex_shader_call(device);
    }
    // Empty for an id of neither shader type as well as for a failed creation.
    if (!shader) return nullptr;
    shader->set_id(id);
    // Id and size are in place before load starts reading the stream.
    shader->set_size(resource_manager::stream_length(*stream));
    shader->load(*stream);
    return shader;
}

} // namespace graphics
} // namespace kx
