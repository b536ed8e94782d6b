#pragma once

#include "platform/direct3d8/Api.h"
#include "platform/soft_device/Buffers.h"
#include "platform/soft_device/Surface.h"
#include "platform/soft_device/Texture.h"
#include "platform/soft_device/Types.h"

#include <memory>

namespace platform {
namespace direct3d8 {

// Resources and constants are the shared software device's.
using namespace soft_device;

// The sdk version the native object is created for.
constexpr uint32_t kSdkVersion = 220;

// Texture-stage states of this version that are sampler states elsewhere.
namespace stage_sampler_state {
constexpr uint32_t kAddressU = 13;
constexpr uint32_t kAddressV = 14;
constexpr uint32_t kBorderColor = 15;
constexpr uint32_t kMagFilter = 16;
constexpr uint32_t kMinFilter = 17;
constexpr uint32_t kMipFilter = 18;
constexpr uint32_t kMaxMipLevel = 20;
constexpr uint32_t kAddressW = 25;
} // namespace stage_sampler_state

namespace swap_effect8 {
constexpr uint32_t kFlip = 2;
}

// A drawing device of this version: one colour target, sampler settings as
// texture-stage states, a vertex shader handle that is a fixed-function code,
// and the base vertex given with the index source.
class KX_D3D8_API Device {
public:
    virtual ~Device();

    virtual Result test_cooperative_level() = 0;
    virtual Result reset(PresentParameters& parameters) = 0;
    virtual Result get_device_caps(Caps& caps) = 0;

    virtual Result get_back_buffer(uint32_t index, std::shared_ptr<Surface>& surface) = 0;
    // A null colour target keeps the current one; the depth-stencil surface
    // may be null (detached).
    virtual Result set_render_target(const std::shared_ptr<Surface>& color, const std::shared_ptr<Surface>& depth) = 0;

    virtual Result begin_scene() = 0;
    virtual Result end_scene() = 0;
    virtual Result clear(uint32_t rect_count, const Rect* rects, uint32_t flags, uint32_t color, float z,
                         uint32_t stencil) = 0;
    virtual Result present(const Rect* source, const Rect* destination, WindowHandle window) = 0;

    virtual Result set_texture(uint32_t stage, const std::shared_ptr<Texture>& texture) = 0;
    virtual Result set_render_state(uint32_t state, uint32_t value) = 0;
    virtual Result set_texture_stage_state(uint32_t stage, uint32_t state, uint32_t value) = 0;
    virtual Result set_transform(uint32_t state, const Matrix& matrix) = 0;
    virtual Result set_material(const Material& material) = 0;

    // Handles: a fixed-function code for the vertex shader, 0 for none.
    virtual Result set_vertex_shader(uint32_t handle) = 0;
    virtual Result set_pixel_shader(uint32_t handle) = 0;
    virtual Result set_stream_source(uint32_t stream, const std::shared_ptr<VertexBuffer>& buffer,
                                     uint32_t stride) = 0;
    virtual Result set_indices(const std::shared_ptr<IndexBuffer>& buffer, uint32_t base_vertex) = 0;

    virtual Result draw_primitive(uint32_t type, uint32_t start_vertex, uint32_t primitive_count) = 0;
    virtual Result draw_indexed_primitive(uint32_t type, uint32_t min_index, uint32_t vertex_count,
                                          uint32_t start_index, uint32_t primitive_count) = 0;
    virtual Result draw_primitive_up(uint32_t type, uint32_t primitive_count, const void* vertices,
                                     uint32_t stride) = 0;
    virtual Result draw_indexed_primitive_up(uint32_t type, uint32_t min_index, uint32_t vertex_count,
                                             uint32_t primitive_count, const void* indices, Format index_format,
                                             const void* vertices, uint32_t stride) = 0;

    virtual Result create_texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                                  uint32_t pool, std::shared_ptr<Texture>& texture) = 0;
    virtual Result create_vertex_buffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                        std::shared_ptr<VertexBuffer>& buffer) = 0;
    virtual Result create_index_buffer(uint32_t length, uint32_t usage, Format format, uint32_t pool,
                                       std::shared_ptr<IndexBuffer>& buffer) = 0;
};

} // namespace direct3d8
} // namespace platform
