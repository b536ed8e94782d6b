#pragma once

#include "kx/graphics/StaticPrimitive.h"
#include "platform/soft_device/Types.h"

namespace kx {
namespace graphics_dx {

template <typename Dx>
class Primitive : public graphics::StaticPrimitive {
public:
    // Without buffers, format 0.
    explicit Primitive(typename Dx::Device* device)
        : graphics::StaticPrimitive(device, nullptr, nullptr, 0), m_dx_device(device) {}
    // With buffers from the device; either may be missing when it could not be made.
    Primitive(typename Dx::Device* device, uint32_t vertex_count, graphics::VertexFormat format, uint32_t index_count)
        : graphics::StaticPrimitive(device, device->create_vertex_buffer(vertex_count, format),
                                    device->create_index_buffer(index_count), format),
          m_dx_device(device) {}

    // One native draw of a triangle list over the whole buffers.
    void draw() override;

private:
    typename Dx::Device* m_dx_device;
};

template <typename Dx>
void Primitive<Dx>::draw() {
    const auto& vertices = vertex_buffer();
    const auto& device = m_dx_device->native_device();
    if (!vertices || !device) return;
    vertices->apply();
    if (const auto& indices = index_buffer()) {
        indices->apply();
        Dx::draw_indexed_triangles(*device, vertices->vertex_count(), indices->index_count() / 3);
    } else {
        device->draw_primitive(platform::soft_device::primitive::kTriangleList, 0, vertices->vertex_count() / 3);
    }
}

} // namespace graphics_dx
} // namespace kx
