/*
 * Wraps a native index buffer and keeps it in step with the device's record of the current index
 * source. Locking hands out native memory and notes the range in the base class, unlocking clears
 * that note, and apply binds the buffer unless the device already records it. The destructor
 * clears the record through the device pointer, so the device must still exist then.
 */
#pragma once

#include "kx/graphics/IndexBuffer.h"
#include "kx/graphics_dx/buffer_lock.h"
#include "platform/soft_device/Buffers.h"

#include <memory>

namespace kx {
namespace graphics_dx {

template <typename Dx>
class IndexBuffer : public graphics::IndexBuffer {
public:
    IndexBuffer(typename Dx::Device* device, std::shared_ptr<platform::soft_device::IndexBuffer> native,
                uint32_t index_count)
        : graphics::IndexBuffer(device, index_count), m_dx_device(device), m_native(std::move(native)) {}
    ~IndexBuffer() override;

    void* lock(uint32_t first_index, uint32_t count, uint32_t flags) override;
    void unlock() override;
    // Makes the buffer the index source of the next native draws.
    void apply() override;

private:
    typename Dx::Device* m_dx_device;
    std::shared_ptr<platform::soft_device::IndexBuffer> m_native;
};

template <typename Dx>
IndexBuffer<Dx>::~IndexBuffer() {
    if (m_dx_device->current_index_buffer() == this) m_dx_device->set_current_index_buffer(nullptr);
}

template <typename Dx>
void* IndexBuffer<Dx>::lock(uint32_t first_index, uint32_t count, uint32_t flags) {
    // Locks do not nest: a second one returns null and leaves the first in force.
    if (!m_native || is_locked()) return nullptr;
    void* data = lock_elements(*m_native, first_index, count, kIndexSize, flags);
    if (!data) return nullptr;
    set_lock_state(static_cast<uint8_t*>(data), first_index, count);
    return data;
}

template <typename Dx>
void IndexBuffer<Dx>::unlock() {
    if (!is_locked()) return;
    clear_lock_state();
    m_native->unlock();
}

template <typename Dx>
void IndexBuffer<Dx>::apply() {
    // A restore or an indexed draw from memory empties the record, so the buffer is bound again
    // afterwards.
    if (m_dx_device->current_index_buffer() == this) return;
    const auto& device = m_dx_device->native_device();
    if (!device) return;
    m_dx_device->set_current_index_buffer(this);
    Dx::set_indices(*device, m_native);
}

} // namespace graphics_dx
} // namespace kx
