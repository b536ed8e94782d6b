#pragma once

#include "kx/graphics/graphics_types.h"
#include "kx/graphics_dx/VertexBuffer.h"
#include "kx/graphics_dx9/Dx9.h"
#include "kx/system_tools/type_id.h"
#include "platform/direct3d9/Direct3D9.h"

#include <memory>

namespace kx {

extern template class graphics_dx::VertexBuffer<graphics_dx9::Dx9>;

namespace graphics_dx9 {

// Applied, it sets its format's fixed-function code on a fixed-function
// device and its format's declaration otherwise.
class VertexBuffer : public graphics_dx::VertexBuffer<Dx9> {
    KX_DECLARE_TYPE_ID();

public:
    VertexBuffer(GraphicsDevice* device, std::shared_ptr<platform::direct3d9::VertexBuffer> native,
                 uint32_t vertex_count, graphics::VertexFormat format);

    int32_t type_id() const override { return s_type_id; }

private:
    void apply_vertex_source(platform::direct3d9::Device& device) override;

    std::shared_ptr<platform::direct3d9::VertexDeclaration> m_declaration;
    uint32_t m_fixed_function_code = 0;
};

} // namespace graphics_dx9
} // namespace kx
