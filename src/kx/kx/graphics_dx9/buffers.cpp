#include "kx/graphics/native_state_tables.h"
#include "kx/graphics/vertex_format.h"
#include "kx/graphics_dx9/GraphicsDevice.h"
#include "kx/graphics_dx9/IndexBuffer.h"
#include "kx/graphics_dx9/VertexBuffer.h"
#include "kx/graphics_dx/buffer_lock.h"
#include "kx/graphics_dx/draw_rule.h"

namespace kx {
namespace graphics_dx9 {

namespace d3d = platform::direct3d9;

KX_DEFINE_TYPE_ID(VertexBuffer);
KX_DEFINE_TYPE_ID(IndexBuffer);

VertexBuffer::VertexBuffer(GraphicsDevice* device, std::shared_ptr<d3d::VertexBuffer> native, uint32_t vertex_count,
                           graphics::VertexFormat format)
    : graphics::VertexBuffer(device, vertex_count, graphics::vertex_format_size(format)), m_dx9_device(device),
      m_native(std::move(native)) {
    if (device->fixed_function()) {
        m_fixed_function_code = graphics_dx::fixed_function_code(format);
    } else {
        m_declaration = device->vertex_declaration(format);
    }
}

VertexBuffer::~VertexBuffer() {
    // A later buffer at this address must not be taken for this one.
    if (m_dx9_device->current_vertex_buffer() == this) m_dx9_device->set_current_vertex_buffer(nullptr);
}

void* VertexBuffer::lock(uint32_t first_vertex, uint32_t count, uint32_t flags) {
    if (!m_native || is_locked()) return nullptr;
    void* data = graphics_dx::lock_elements(*m_native, first_vertex, count, vertex_size(), flags);
    if (!data) return nullptr;
    set_lock_state(static_cast<uint8_t*>(data), first_vertex, count);
    return data;
}

void VertexBuffer::unlock() {
    if (!is_locked()) return;
    clear_lock_state();
    m_native->unlock();
}

void VertexBuffer::apply() {
    if (m_dx9_device->current_vertex_buffer() == this) return;
    const auto& device = m_dx9_device->native_device();
    if (!device) return;
    m_dx9_device->set_current_vertex_buffer(this);
    device->set_stream_source(0, m_native, 0, vertex_size());
    if (m_dx9_device->fixed_function()) {
        device->set_fvf(m_fixed_function_code);
    } else {
        device->set_vertex_declaration(m_declaration);
    }
}

IndexBuffer::IndexBuffer(GraphicsDevice* device, std::shared_ptr<d3d::IndexBuffer> native, uint32_t index_count)
    : graphics::IndexBuffer(device, index_count), m_dx9_device(device), m_native(std::move(native)) {}

IndexBuffer::~IndexBuffer() {
    if (m_dx9_device->current_index_buffer() == this) m_dx9_device->set_current_index_buffer(nullptr);
}

void* IndexBuffer::lock(uint32_t first_index, uint32_t count, uint32_t flags) {
    if (!m_native || is_locked()) return nullptr;
    void* data = graphics_dx::lock_elements(*m_native, first_index, count, kIndexSize, flags);
    if (!data) return nullptr;
    set_lock_state(static_cast<uint8_t*>(data), first_index, count);
    return data;
}

void IndexBuffer::unlock() {
    if (!is_locked()) return;
    clear_lock_state();
    m_native->unlock();
}

void IndexBuffer::apply() {
    if (m_dx9_device->current_index_buffer() == this) return;
    const auto& device = m_dx9_device->native_device();
    if (!device) return;
    m_dx9_device->set_current_index_buffer(this);
    device->set_indices(m_native);
}

} // namespace graphics_dx9
} // namespace kx
