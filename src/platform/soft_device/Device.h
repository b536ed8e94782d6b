#pragma once

#include "platform/soft_device/Api.h"
#include "platform/soft_device/Buffers.h"
#include "platform/soft_device/Surface.h"
#include "platform/soft_device/Texture.h"
#include "platform/soft_device/Types.h"

#include <memory>

namespace platform {
namespace soft_device {

// A drawing device bound to one window. Created with the multithreaded flag,
// resources may be created from several threads; everything else belongs to
// the thread that draws.
class KX_SOFT_DEVICE_API Device {
public:
    virtual ~Device();

    // kOk, kDeviceLost (wait) or kDeviceNotReset (call reset).
    virtual Result test_cooperative_level() = 0;
    // Width or height 0 in windowed mode take the window's client size; the
    // parameters receive the sizes chosen.
    virtual Result reset(PresentParameters& parameters) = 0;
    virtual Result get_device_caps(Caps& caps) = 0;

    virtual Result get_back_buffer(uint32_t swap_chain, uint32_t index, std::shared_ptr<Surface>& surface) = 0;
    // Target 0 may not be detached while drawing; others may be null.
    virtual Result set_render_target(uint32_t index, const std::shared_ptr<Surface>& surface) = 0;

    virtual Result begin_scene() = 0;
    virtual Result end_scene() = 0;
    // No rectangles clears the whole target (within the scissor, when on).
    virtual Result clear(uint32_t rect_count, const Rect* rects, uint32_t flags, uint32_t color, float z,
                         uint32_t stencil) = 0;
    // Null rectangles and window: the whole back buffer into the device window.
    virtual Result present(const Rect* source, const Rect* destination, WindowHandle window) = 0;

    virtual Result set_texture(uint32_t stage, const std::shared_ptr<Texture>& texture) = 0;
    virtual Result set_render_state(uint32_t state, uint32_t value) = 0;
    virtual Result set_sampler_state(uint32_t sampler, uint32_t state, uint32_t value) = 0;
    virtual Result set_texture_stage_state(uint32_t stage, uint32_t state, uint32_t value) = 0;
    virtual Result set_scissor_rect(const Rect& rect) = 0;
    virtual Result set_transform(uint32_t state, const Matrix& matrix) = 0;
    virtual Result set_material(const Material& material) = 0;

    virtual Result set_fvf(uint32_t fvf) = 0;
    virtual Result create_vertex_declaration(const VertexElement* elements,
                                             std::shared_ptr<VertexDeclaration>& declaration) = 0;
    virtual Result set_vertex_declaration(const std::shared_ptr<VertexDeclaration>& declaration) = 0;
    virtual Result set_stream_source(uint32_t stream, const std::shared_ptr<VertexBuffer>& buffer, uint32_t offset,
                                     uint32_t stride) = 0;
    virtual Result set_indices(const std::shared_ptr<IndexBuffer>& buffer) = 0;

    virtual Result draw_primitive(uint32_t type, uint32_t start_vertex, uint32_t primitive_count) = 0;
    virtual Result draw_indexed_primitive(uint32_t type, int32_t base_vertex, uint32_t min_index,
                                          uint32_t vertex_count, uint32_t start_index,
                                          uint32_t primitive_count) = 0;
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

    virtual Result set_pixel_shader(const std::shared_ptr<PixelShader>& shader) = 0;
    virtual Result set_vertex_shader(const std::shared_ptr<VertexShader>& shader) = 0;
    virtual Result set_pixel_shader_constants(uint32_t first_register, const float* data, uint32_t count) = 0;
    virtual Result set_vertex_shader_constants(uint32_t first_register, const float* data, uint32_t count) = 0;
};

} // namespace soft_device
} // namespace platform
