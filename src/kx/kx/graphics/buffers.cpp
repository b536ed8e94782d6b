/*
 * Moves vertex and index data between callers, streams and locked device memory. The vertex
 * writers work one vertex at a time and get their destination from target, which turns a vertex
 * number and an offset into an address or refuses it. Floats pass through truncate before they are
 * narrowed to 16 or 8 bits. The stream functions take their own lock over the whole buffer, so
 * they do nothing while a caller holds one.
 */
#include "kx/graphics/IndexBuffer.h"
#include "kx/graphics/VertexBuffer.h"
#include "kx/graphics/graphics_types.h"

#include <climits>
#include <cstring>
#include <istream>
#include <ostream>

namespace kx {
namespace graphics {

namespace {

// Truncation toward zero that stays defined for values outside int32.
int32_t truncate(float value) {
    // Only NaN differs from itself. Casting NaN or an out-of-range float to an integer is
    // undefined in C++, hence the tests before the cast.
    if (!(value == value)) return 0;
    // 2147483647 has no exact float and rounds up to 2147483648, so >= is needed to keep that
    // value from the cast.
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Keeps the low 16 bits, so 40000 reads back as -25536 when taken as signed. memcpy allows a
// destination at an odd address.
void put16(uint8_t* p, int32_t v) {
    const uint16_t u = static_cast<uint16_t>(v);
    std::memcpy(p, &u, 2);
}

} // namespace

uint8_t* VertexBuffer::target(uint32_t vertex, uint32_t offset, uint32_t size) const {
    if (!m_locked || !m_locked_bytes) return nullptr;
    // The first test keeps the subtraction from wrapping below zero.
    if (vertex < m_locked_first || vertex - m_locked_first >= m_locked_count) return nullptr;
    // Summed in 64 bits, so a huge offset cannot wrap round and pass.
    if (static_cast<uint64_t>(offset) + size > m_vertex_size) return nullptr;
    // With a lock starting at vertex 10 and 32-byte vertices, vertex 12 at offset 12 lies at byte
    // 2 * 32 + 12 = 76.
    return m_locked_bytes + static_cast<size_t>(vertex - m_locked_first) * m_vertex_size + offset;
}

void VertexBuffer::write_elements(uint32_t first_vertex, const void* data, uint32_t offset, uint32_t element_size,
                                  uint32_t count) {
    const uint8_t* source = static_cast<const uint8_t*>(data);
    // The source advances for skipped vertices too, so later elements still match their own
    // vertex.
    for (uint32_t i = 0; i < count; ++i, source += element_size) {
        if (uint8_t* p = target(first_vertex + i, offset, element_size)) std::memcpy(p, source, element_size);
    }
}

void VertexBuffer::write_packed_positions(uint32_t first_vertex, const float* xyz, uint32_t offset, uint32_t count,
                                          float scale) {
    for (uint32_t i = 0; i < count; ++i, xyz += 3) {
        if (uint8_t* p = target(first_vertex + i, offset, 8)) {
            put16(p, truncate(xyz[0] * scale));
            put16(p + 2, truncate(xyz[1] * scale));
            put16(p + 4, truncate(xyz[2] * scale));
            // The fourth value is the scale itself, so dividing by it gives back the position: at
            // scale 256, x = 1.5 is stored as 384, and 384 / 256 = 1.5.
            put16(p + 6, truncate(scale));
        }
    }
}

void VertexBuffer::write_unorm_bytes(uint32_t first_vertex, const float* data, uint32_t offset, uint32_t components,
                                     uint32_t count) {
    for (uint32_t i = 0; i < count; ++i, data += components) {
        if (uint8_t* p = target(first_vertex + i, offset, components)) {
            // Adding 0.5 before truncation rounds to nearest: 0.5 becomes 128 and 1.0 becomes 255.
            // Inputs are expected in 0 to 1, as nothing clamps them.
            for (uint32_t k = 0; k < components; ++k) p[k] = static_cast<uint8_t>(truncate(data[k] * 255.0f + 0.5f));
        }
    }
}

void VertexBuffer::write_biased_bytes(uint32_t first_vertex, const float* data, uint32_t offset, uint32_t components,
                                      uint32_t count) {
    // At least four bytes are written, so a three-component vector needs room for four and gets 0
    // in the last. The range -1 to 1 maps to 0 to 255, with 0 truncated from 127.5 to 127.
    const uint32_t width = components < 4 ? 4 : components;
    for (uint32_t i = 0; i < count; ++i, data += components) {
        if (uint8_t* p = target(first_vertex + i, offset, width)) {
            for (uint32_t k = 0; k < components; ++k)
                p[k] = static_cast<uint8_t>(truncate(255.0f * (0.5f + 0.5f * data[k])));
            for (uint32_t k = components; k < width; ++k) p[k] = 0;
        }
    }
}

void VertexBuffer::write_packed_coords(uint32_t first_vertex, const float* uv, uint32_t offset, uint32_t count,
                                       float scale) {
    for (uint32_t i = 0; i < count; ++i, uv += 2) {
        if (uint8_t* p = target(first_vertex + i, offset, 4)) {
            put16(p, truncate(uv[0] * scale));
            put16(p + 2, truncate(uv[1] * scale));
        }
    }
}

void VertexBuffer::load(std::istream& stream) {
    void* bytes = lock(0, m_vertex_count, 0);
    if (!bytes) return;
    stream.read(static_cast<char*>(bytes), static_cast<std::streamsize>(m_vertex_count) * m_vertex_size);
    unlock();
}

void VertexBuffer::save(std::ostream& stream) {
    void* bytes = lock(0, m_vertex_count, kLockReadOnly);
    if (!bytes) return;
    stream.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(m_vertex_count) * m_vertex_size);
    unlock();
}

void IndexBuffer::write(uint32_t first, const uint16_t* data, uint32_t count) {
    // Here first counts from the start of the locked range, unlike the vertex writers, which take
    // vertex numbers of the whole buffer.
    if (!m_locked || !m_locked_bytes || first >= m_locked_count) return;
    const uint32_t room = m_locked_count - first;
    // Clips instead of refusing: with 10 indices locked, writing 5 from position 8 stores 2.
    const uint32_t n = count < room ? count : room;
    std::memcpy(m_locked_bytes + static_cast<size_t>(first) * kIndexSize, data, static_cast<size_t>(n) * kIndexSize);
}

void IndexBuffer::load(std::istream& stream) {
    // The old indices can be discarded because the lock covers the whole buffer and the read
    // replaces it.
    void* bytes = lock(0, m_index_count, kLockDiscard);
    if (!bytes) return;
    stream.read(static_cast<char*>(bytes), static_cast<std::streamsize>(m_index_count) * kIndexSize);
    unlock();
}

void IndexBuffer::save(std::ostream& stream) {
    void* bytes = lock(0, m_index_count, kLockReadOnly);
    if (!bytes) return;
    stream.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(m_index_count) * kIndexSize);
    unlock();
}

} // namespace graphics
} // namespace kx
