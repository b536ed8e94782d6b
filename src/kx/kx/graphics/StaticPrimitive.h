#pragma once

#include "kx/graphics/BasePrimitive.h"
#include "kx/graphics/IndexBuffer.h"
#include "kx/graphics/VertexBuffer.h"
#include "kx/graphics/graphics_types.h"

#include <cstdint>
#include <memory>

namespace kx {
namespace graphics {

// Geometry in device buffers. The setters write into the buffers, locking
// the range they write themselves (or writing through a lock the caller
// holds); without the buffer they do nothing.
//
// Stream: vertex count, index count and vertex format as little-endian
// uint32, then the vertex bytes, then the index bytes.
class StaticPrimitive : public BasePrimitive {
public:
    StaticPrimitive(GraphicsDevice* device, std::shared_ptr<VertexBuffer> vertices,
                    std::shared_ptr<IndexBuffer> indices, VertexFormat format);

    virtual void set_positions(uint32_t first_vertex, const float* xyz, uint32_t count);
    virtual void set_packed_positions(uint32_t first_vertex, const float* xyz, uint32_t count);
    virtual void set_normals(uint32_t first_vertex, const float* xyz, uint32_t count);
    virtual void set_binormals(uint32_t first_vertex, const float* xyz, uint32_t count);
    virtual void set_tangents(uint32_t first_vertex, const float* xyz, uint32_t count);
    virtual void set_blend_weights(uint32_t first_vertex, const float* weights, uint32_t count);
    virtual void set_blend_indices(uint32_t first_vertex, const uint8_t* indices, uint32_t count);
    // Every call writes set 0, whatever `set` says.
    virtual void set_texture_coords(uint32_t set, uint32_t first_vertex, const float* uv, uint32_t count);
    virtual void set_indices(uint32_t first, const uint16_t* data, uint32_t count);

    void save(std::ostream& stream) override;
    // Replaces both buffers with new ones of the stream's counts. A stream
    // shorter than the counts say is refused and changes nothing. The
    // vertex format kept is the primitive's own.
    void load(std::istream& stream) override;

    const std::shared_ptr<VertexBuffer>& vertex_buffer() const { return m_vertex_buffer; }
    const std::shared_ptr<IndexBuffer>& index_buffer() const { return m_index_buffer; }
    VertexFormat vertex_format() const { return m_vertex_format; }

private:
    template <typename Write>
    void write_vertices(uint32_t first_vertex, uint32_t count, Write write);

    std::shared_ptr<VertexBuffer> m_vertex_buffer;
    std::shared_ptr<IndexBuffer> m_index_buffer;
    VertexFormat m_vertex_format;
};

} // namespace graphics
} // namespace kx
