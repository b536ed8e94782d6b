#pragma once

#include "kx/graphics/DeviceResource.h"

#include <cstdint>

namespace kx {
namespace graphics {

// Vertices in device storage. Writes go to the locked bytes, vertex after
// vertex; a write to a vertex outside the locked range, or past the end of
// a vertex, is skipped.
class VertexBuffer : public DeviceResource {
public:
    VertexBuffer(GraphicsDevice* device, uint32_t vertex_count, uint32_t vertex_size)
        : DeviceResource(device), m_vertex_count(vertex_count), m_vertex_size(vertex_size) {}

    // Null when there is no storage or the buffer is already locked.
    virtual void* lock(uint32_t first_vertex, uint32_t count, uint32_t flags) = 0;
    virtual void unlock() = 0;
    virtual void apply() = 0;
    virtual void write_elements(uint32_t first_vertex, const void* data, uint32_t offset, uint32_t element_size,
                                uint32_t count);
    virtual void write_packed_positions(uint32_t first_vertex, const float* xyz, uint32_t offset, uint32_t count,
                                        float scale);
    virtual void write_unorm_bytes(uint32_t first_vertex, const float* data, uint32_t offset, uint32_t components,
                                   uint32_t count);
    virtual void write_biased_bytes(uint32_t first_vertex, const float* data, uint32_t offset, uint32_t components,
                                    uint32_t count);
    virtual void write_packed_coords(uint32_t first_vertex, const float* uv, uint32_t offset, uint32_t count,
                                     float scale);

    // All vertices: read from the stream into a lock with flags 0, written
    // out of a read-only lock.
    void load(std::istream& stream) override;
    void save(std::ostream& stream) override;

    uint32_t vertex_count() const { return m_vertex_count; }
    uint32_t vertex_size() const { return m_vertex_size; }
    bool is_locked() const { return m_locked; }
    uint8_t* locked_bytes() const { return m_locked_bytes; }
    uint32_t locked_first() const { return m_locked_first; }
    uint32_t locked_count() const { return m_locked_count; }

protected:
    void set_lock_state(uint8_t* bytes, uint32_t first, uint32_t count) {
        m_locked = true;
        m_locked_bytes = bytes;
        m_locked_first = first;
        m_locked_count = count;
    }
    void clear_lock_state() {
        m_locked = false;
        m_locked_bytes = nullptr;
        m_locked_first = 0;
        m_locked_count = 0;
    }

private:
    // The locked bytes of a vertex at an offset, or null when they are not
    // locked or `size` bytes would leave the vertex.
    uint8_t* target(uint32_t vertex, uint32_t offset, uint32_t size) const;

    uint32_t m_vertex_count;
    uint32_t m_vertex_size;
    bool m_locked = false;
    uint8_t* m_locked_bytes = nullptr;
    uint32_t m_locked_first = 0;
    uint32_t m_locked_count = 0;
};

} // namespace graphics
} // namespace kx
