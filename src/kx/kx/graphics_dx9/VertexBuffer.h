#pragma once

#include "kx/graphics/VertexBuffer.h"
#include "kx/graphics/graphics_types.h"
#include "kx/system_tools/type_id.h"
#include "platform/direct3d9/Direct3D9.h"

#include <memory>

namespace kx {
namespace graphics_dx9 {

class GraphicsDevice;

class VertexBuffer : public graphics::VertexBuffer {
    KX_DECLARE_TYPE_ID();

public:
    VertexBuffer(GraphicsDevice* device, std::shared_ptr<platform::direct3d9::VertexBuffer> native,
                 uint32_t vertex_count, graphics::VertexFormat format);
    ~VertexBuffer() override;

    int32_t type_id() const override { return s_type_id; }

    void* lock(uint32_t first_vertex, uint32_t count, uint32_t flags) override;
    void unlock() override;
    // Makes the buffer the vertex source of the next native draws.
    void apply() override;

private:
    GraphicsDevice* m_dx9_device;
    std::shared_ptr<platform::direct3d9::VertexBuffer> m_native;
    std::shared_ptr<platform::direct3d9::VertexDeclaration> m_declaration;
    uint32_t m_fixed_function_code = 0;
};

} // namespace graphics_dx9
} // namespace kx
