/*
 * Compiles the Direct3D 9 buffer templates and decides how a vertex buffer describes its layout.
 * The constructor prepares either a fixed-function code or a declaration, and apply_vertex_source
 * later sends the one prepared.
 */
#include "kx/graphics_dx/draw_rule.h"
#include "kx/graphics_dx9/GraphicsDevice.h"
#include "kx/graphics_dx9/IndexBuffer.h"
#include "kx/graphics_dx9/VertexBuffer.h"

namespace kx {

template class graphics_dx::VertexBuffer<graphics_dx9::Dx9>;
template class graphics_dx::IndexBuffer<graphics_dx9::Dx9>;

namespace graphics_dx9 {

namespace d3d = platform::direct3d9;

KX_DEFINE_TYPE_ID(VertexBuffer);
KX_DEFINE_TYPE_ID(IndexBuffer);

VertexBuffer::VertexBuffer(GraphicsDevice* device, std::shared_ptr<d3d::VertexBuffer> native, uint32_t vertex_count,
                           graphics::VertexFormat format)
    : graphics_dx::VertexBuffer<Dx9>(device, std::move(native), vertex_count, format) {
    // Only one of the two members is filled, so fixed_function must give the same answer here and
    // when the buffer is applied.
    if (device->fixed_function()) {
        m_fixed_function_code = graphics_dx::fixed_function_code(format);
    } else {
        m_declaration = device->vertex_declaration(format);
    }
}

void VertexBuffer::apply_vertex_source(d3d::Device& device) {
    if (dx_device()->fixed_function()) {
        device.set_fvf(m_fixed_function_code);
    } else {
        device.set_vertex_declaration(m_declaration);
    }
}

} // namespace graphics_dx9
} // namespace kx
