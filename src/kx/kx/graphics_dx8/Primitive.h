#pragma once

#include "kx/graphics/StaticPrimitive.h"
#include "kx/system_tools/type_id.h"

namespace kx {
namespace graphics_dx8 {

class GraphicsDevice;

class Primitive : public graphics::StaticPrimitive {
    KX_DECLARE_TYPE_ID();

public:
    // Without buffers, format 0.
    explicit Primitive(GraphicsDevice* device);
    // With buffers from the device; either may be missing when it could not be made.
    Primitive(GraphicsDevice* device, uint32_t vertex_count, graphics::VertexFormat format, uint32_t index_count);

    int32_t type_id() const override { return s_type_id; }

    // One native draw of a triangle list over the whole buffers.
    void draw() override;

private:
    GraphicsDevice* m_dx8_device;
};

} // namespace graphics_dx8
} // namespace kx
