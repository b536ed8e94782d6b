#pragma once

#include "kx/graphics/VertexBuffer.h"
#include "kx/graphics/graphics_types.h"
#include "kx/system_tools/type_id.h"
#include "platform/direct3d8/Device.h"

#include <memory>

namespace kx {
namespace graphics_dx8 {

class GraphicsDevice;

// The native buffer carries its fixed-function code; the buffer holds no declaration.
class VertexBuffer : public graphics::VertexBuffer {
    KX_DECLARE_TYPE_ID();

public:
    VertexBuffer(GraphicsDevice* device, std::shared_ptr<platform::direct3d8::VertexBuffer> native,
                 uint32_t vertex_count, graphics::VertexFormat format);
    ~VertexBuffer() override;

    int32_t type_id() const override { return s_type_id; }

    void* lock(uint32_t first_vertex, uint32_t count, uint32_t flags) override;
    void unlock() override;
    // Makes the buffer native stream 0; it sets no vertex shader.
    void apply() override;

private:
    GraphicsDevice* m_dx8_device;
    std::shared_ptr<platform::direct3d8::VertexBuffer> m_native;
};

} // namespace graphics_dx8
} // namespace kx
