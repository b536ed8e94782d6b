#include "kx/graphics_dx8/Primitive.h"

#include "kx/graphics_dx8/GraphicsDevice.h"

namespace kx {
namespace graphics_dx8 {

namespace d3d = platform::direct3d8;

KX_DEFINE_TYPE_ID(Primitive);

Primitive::Primitive(GraphicsDevice* device)
    : graphics::StaticPrimitive(device, nullptr, nullptr, 0), m_dx8_device(device) {}

Primitive::Primitive(GraphicsDevice* device, uint32_t vertex_count, graphics::VertexFormat format, uint32_t index_count)
    : graphics::StaticPrimitive(device, device->create_vertex_buffer(vertex_count, format),
                                device->create_index_buffer(index_count), format),
      m_dx8_device(device) {}

void Primitive::draw() {
    const auto& vertices = vertex_buffer();
    const auto& device = m_dx8_device->native_device();
    if (!vertices || !device) return;
    vertices->apply();
    if (const auto& indices = index_buffer()) {
        indices->apply();
        device->draw_indexed_primitive(d3d::primitive::kTriangleList, 0, vertices->vertex_count(), 0,
                                       indices->index_count() / 3);
    } else {
        device->draw_primitive(d3d::primitive::kTriangleList, 0, vertices->vertex_count() / 3);
    }
}

} // namespace graphics_dx8
} // namespace kx
