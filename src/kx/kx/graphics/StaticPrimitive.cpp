/*
 * Fills and stores geometry made of one vertex buffer and one index buffer. The setters find their
 * element's byte offset from the vertex format and write through a lock, taking one themselves
 * only when the caller holds none. Saving writes a header of three 32-bit values followed by the
 * vertex and index data; loading reads the same order and creates both buffers anew on the owning
 * device.
 */
#include "kx/graphics/StaticPrimitive.h"

#include "kx/graphics/GraphicsDevice.h"
#include "kx/graphics/vertex_format.h"
#include "kx/resource_manager/stream_length.h"

#include <istream>
#include <ostream>

namespace kx {
namespace graphics {

namespace {

// Lowest byte first whatever the machine's byte order: 260 is stored as 4, 1, 0, 0.
void put32(std::ostream& stream, uint32_t v) {
    const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                           static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    stream.write(bytes, 4);
}

bool get32(std::istream& stream, uint32_t& v) {
    unsigned char bytes[4];
    if (!stream.read(reinterpret_cast<char*>(bytes), 4)) return false;
    // The top byte is widened to unsigned before the shift, because a value of 128 or more would
    // otherwise reach the sign bit of an int.
    v = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

} // namespace

StaticPrimitive::StaticPrimitive(GraphicsDevice* device, std::shared_ptr<VertexBuffer> vertices,
                                 std::shared_ptr<IndexBuffer> indices, VertexFormat format)
    : BasePrimitive(device), m_vertex_buffer(std::move(vertices)), m_index_buffer(std::move(indices)),
      m_vertex_format(format) {}

// Shared path of the vertex setters: `write` gets the buffer only while it is locked. A missing
// buffer, a zero count or a refused lock drops the data silently.
template <typename Write>
void StaticPrimitive::write_vertices(uint32_t first_vertex, uint32_t count, Write write) {
    if (!m_vertex_buffer || count == 0) return;
    // A lock the caller already holds is used and left in place, so several setters can fill
    // different elements under one lock; the caller then has to unlock.
    if (m_vertex_buffer->is_locked()) {
        write(*m_vertex_buffer);
        return;
    }
    if (!m_vertex_buffer->lock(first_vertex, count, 0)) return;
    write(*m_vertex_buffer);
    m_vertex_buffer->unlock();
}

void StaticPrimitive::set_positions(uint32_t first, const float* xyz, uint32_t count) {
    const uint32_t offset = vertex_format_offset(m_vertex_format, kPosition);
    // Twelve bytes are the three floats of one position.
    write_vertices(first, count, [&](VertexBuffer& b) { b.write_elements(first, xyz, offset, 12, count); });
}

void StaticPrimitive::set_packed_positions(uint32_t first, const float* xyz, uint32_t count) {
    const uint32_t offset = vertex_format_offset(m_vertex_format, kPackedPosition);
    write_vertices(first, count, [&](VertexBuffer& b) { b.write_packed_positions(first, xyz, offset, count, 1000.0f); });
}

void StaticPrimitive::set_normals(uint32_t first, const float* xyz, uint32_t count) {
    const uint32_t offset = vertex_format_offset(m_vertex_format, kNormal);
    write_vertices(first, count, [&](VertexBuffer& b) { b.write_biased_bytes(first, xyz, offset, 3, count); });
}

void StaticPrimitive::set_binormals(uint32_t first, const float* xyz, uint32_t count) {
    const uint32_t offset = vertex_format_offset(m_vertex_format, kBinormal);
    write_vertices(first, count, [&](VertexBuffer& b) { b.write_biased_bytes(first, xyz, offset, 3, count); });
}

void StaticPrimitive::set_tangents(uint32_t first, const float* xyz, uint32_t count) {
    const uint32_t offset = vertex_format_offset(m_vertex_format, kTangent);
    write_vertices(first, count, [&](VertexBuffer& b) { b.write_biased_bytes(first, xyz, offset, 3, count); });
}

void StaticPrimitive::set_blend_weights(uint32_t first, const float* weights, uint32_t count) {
    const uint32_t offset = vertex_format_offset(m_vertex_format, kBlendWeights);
    write_vertices(first, count, [&](VertexBuffer& b) { b.write_unorm_bytes(first, weights, offset, 4, count); });
}

void StaticPrimitive::set_blend_indices(uint32_t first, const uint8_t* indices, uint32_t count) {
    const uint32_t offset = vertex_format_offset(m_vertex_format, kBlendIndices);
    write_vertices(first, count, [&](VertexBuffer& b) { b.write_elements(first, indices, offset, 4, count); });
}

void StaticPrimitive::set_texture_coords(uint32_t, uint32_t first, const float* uv, uint32_t count) {
    const uint32_t offset = vertex_format_offset(m_vertex_format, kTextureCoordinates);
    // Eight bytes are one pair of floats.
    write_vertices(first, count, [&](VertexBuffer& b) { b.write_elements(first, uv, offset, 8, count); });
}

void StaticPrimitive::set_indices(uint32_t first, const uint16_t* data, uint32_t count) {
    if (!m_index_buffer || count == 0) return;
    if (m_index_buffer->is_locked()) {
        m_index_buffer->write(first, data, count);
        return;
    }
    // Locking from index 0 makes `first` an absolute index, since write counts from the start of
    // the locked range. Under a caller's lock in the branch above, `first` is relative to that
    // lock instead.
    if (!m_index_buffer->lock(0, m_index_buffer->index_count(), 0)) return;
    m_index_buffer->write(first, data, count);
    m_index_buffer->unlock();
}

void StaticPrimitive::save(std::ostream& stream) {
    // A missing buffer is recorded as a count of 0 and adds no data after the header.
    put32(stream, m_vertex_buffer ? m_vertex_buffer->vertex_count() : 0);
    put32(stream, m_index_buffer ? m_index_buffer->index_count() : 0);
    put32(stream, m_vertex_format);
    if (m_vertex_buffer) {
        m_vertex_buffer->save(stream);
        m_vertex_buffer->set_size(resource_manager::stream_length(stream));
    }
    if (m_index_buffer) {
        m_index_buffer->save(stream);
        m_index_buffer->set_size(resource_manager::stream_length(stream));
    }
}

void StaticPrimitive::load(std::istream& stream) {
    uint32_t vertex_count = 0, index_count = 0, format = 0;
    if (!get32(stream, vertex_count) || !get32(stream, index_count) || !get32(stream, format)) return;
    const uint32_t total = resource_manager::stream_length(stream);
    const auto position = stream.tellg();
    if (position >= 0) {
        // Computed in 64 bits so that large counts cannot wrap and pass the check. With a vertex
        // size of 24 bytes, 4 vertices and 6 indices need 96 + 12 = 108 bytes.
        const uint64_t needed = static_cast<uint64_t>(vertex_count) * vertex_format_size(format) +
                                static_cast<uint64_t>(index_count) * IndexBuffer::kIndexSize;
        if (needed > total - static_cast<uint64_t>(position)) return;
    }
    // Up to this point nothing has been changed: a short header, too little data or a missing
    // device leaves the present buffers in place.
    GraphicsDevice* owner = device();
    if (!owner) return;
    m_vertex_buffer = owner->create_vertex_buffer(vertex_count, format);
    m_index_buffer = owner->create_index_buffer(index_count);
    if (m_vertex_buffer) {
        // Both buffers get the length of the whole stream as their size, not their own share of
        // it.
        m_vertex_buffer->set_size(total);
        // The vertex data has to be read first, as save writes it first and the index data starts
        // where it ends.
        m_vertex_buffer->load(stream);
    }
    if (m_index_buffer) {
        m_index_buffer->set_size(total);
        m_index_buffer->load(stream);
    }
}

} // namespace graphics
} // namespace kx
