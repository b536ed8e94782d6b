/*
 * Wraps a native vertex buffer for locking and for use as the stream source of draws. The vertex
 * format fixes the vertex size once, and that size serves both as the unit of lock offsets and as
 * the stream stride. The device remembers which buffer was applied last, and apply, together with
 * the destructor, keeps that record true.
 */
#pragma once

#include "kx/graphics/VertexBuffer.h"
#include "kx/graphics/graphics_types.h"
#include "kx/graphics/vertex_format.h"
#include "kx/graphics_dx/buffer_lock.h"
#include "platform/soft_device/Buffers.h"

#include <memory>

namespace kx {
namespace graphics_dx {

template <typename Dx>
class VertexBuffer : public graphics::VertexBuffer {
public:
    VertexBuffer(typename Dx::Device* device, std::shared_ptr<platform::soft_device::VertexBuffer> native,
                 uint32_t vertex_count, graphics::VertexFormat format)
        : graphics::VertexBuffer(device, vertex_count, graphics::vertex_format_size(format)), m_dx_device(device),
          m_native(std::move(native)) {}
    ~VertexBuffer() override;

    void* lock(uint32_t first_vertex, uint32_t count, uint32_t flags) override;
    void unlock() override;
    // Makes the buffer the vertex source of the next native draws.
    void apply() override;

protected:
    typename Dx::Device* dx_device() const { return m_dx_device; }
    // What the device draws the stream with besides, when the buffer applies.
    virtual void apply_vertex_source(typename Dx::NativeDevice&) {}

private:
    typename Dx::Device* m_dx_device;
    std::shared_ptr<platform::soft_device::VertexBuffer> m_native;
};

template <typename Dx>
VertexBuffer<Dx>::~VertexBuffer() {
    // A later buffer at this address must not be taken for this one.
    if (m_dx_device->current_vertex_buffer() == this) m_dx_device->set_current_vertex_buffer(nullptr);
}

// Only one lock can be open at a time; a second request returns null. For 24-byte vertices,
// first_vertex 10 and count 4 lock 96 bytes from offset 240.
template <typename Dx>
void* VertexBuffer<Dx>::lock(uint32_t first_vertex, uint32_t count, uint32_t flags) {
    if (!m_native || is_locked()) return nullptr;
    void* data = lock_elements(*m_native, first_vertex, count, vertex_size(), flags);
    if (!data) return nullptr;
    set_lock_state(static_cast<uint8_t*>(data), first_vertex, count);
    return data;
}

template <typename Dx>
void VertexBuffer<Dx>::unlock() {
    // An open lock implies that m_native exists, so no null test is needed after this.
    if (!is_locked()) return;
    clear_lock_state();
    m_native->unlock();
}

// A repeated apply ends at the first test, so apply_vertex_source must depend only on the buffer
// itself. Without a native device nothing is recorded, and a later apply tries again.
template <typename Dx>
void VertexBuffer<Dx>::apply() {
    if (m_dx_device->current_vertex_buffer() == this) return;
    const auto& device = m_dx_device->native_device();
    if (!device) return;
    m_dx_device->set_current_vertex_buffer(this);
    Dx::set_stream_source(*device, m_native, vertex_size());
    apply_vertex_source(*device);
}

} // namespace graphics_dx
} // namespace kx
