/*
 * Declares an index buffer that shares ownership of its native buffer but keeps only a plain
 * pointer to its device, which it does not own.
 */
#pragma once

#include "kx/graphics/IndexBuffer.h"
#include "kx/system_tools/type_id.h"
#include "platform/direct3d9/Direct3D9.h"

#include <memory>

namespace kx {
namespace graphics_dx9 {

class GraphicsDevice;

class IndexBuffer : public graphics::IndexBuffer {
    KX_DECLARE_TYPE_ID();

public:
    IndexBuffer(GraphicsDevice* device, std::shared_ptr<platform::direct3d9::IndexBuffer> native,
                uint32_t index_count);
    ~IndexBuffer() override;

    int32_t type_id() const override { return s_type_id; }

    // The returned memory may be used only until unlock, so the two calls go in pairs.
    void* lock(uint32_t first_index, uint32_t count, uint32_t flags) override;
    void unlock() override;
    // Makes the buffer the index source of the next native draws.
    void apply() override;

private:
    GraphicsDevice* m_dx9_device;
    std::shared_ptr<platform::direct3d9::IndexBuffer> m_native;
};

} // namespace graphics_dx9
} // namespace kx
