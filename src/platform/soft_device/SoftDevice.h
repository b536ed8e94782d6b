/*
 * Declares a drawing device that keeps its whole state in one object: resources arrive as shared
 * pointers through the set calls and stay bound in members between calls. The constructor is
 * private, so a device comes from create and is held by shared ownership. The parameters given to
 * create and reset are not const, because completed values are written back into the caller's
 * structure. A separate health flag records whether the display is there, apart from the drawing
 * state.
 */
#pragma once

#include "platform/soft_device/Device.h"
#include "platform/soft_device/SoftResources.h"
#include "platform/soft_raster/Rasterizer.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>

namespace platform {
namespace soft_device {

// The device over the software rasteriser, presenting into an SDL window.
class SoftDevice : public Device {
public:
    // Ok is the working state. The other two stand for a display that has been taken away, which
    // callers see as kDeviceLost and kDeviceNotReset.
    enum class Health { Ok, Lost, NotReset };

    // Checks and completes the parameters; null when they cannot be served.
    static std::shared_ptr<SoftDevice> create(uint32_t adapter, WindowHandle focus_window, uint32_t behaviour_flags,
                                              PresentParameters& parameters, const Caps& caps, Result& result);

    Result test_cooperative_level() override;
    Result reset(PresentParameters& parameters) override;
    Result get_device_caps(Caps& caps) override;

    Result get_back_buffer(uint32_t swap_chain, uint32_t index, std::shared_ptr<Surface>& surface) override;
    Result set_render_target(uint32_t index, const std::shared_ptr<Surface>& surface) override;

    Result begin_scene() override;
    Result end_scene() override;
    Result clear(uint32_t rect_count, const Rect* rects, uint32_t flags, uint32_t color, float z,
                 uint32_t stencil) override;
    Result present(const Rect* source, const Rect* destination, WindowHandle window) override;

    Result set_texture(uint32_t stage, const std::shared_ptr<Texture>& texture) override;
    Result set_render_state(uint32_t state, uint32_t value) override;
    Result set_sampler_state(uint32_t sampler, uint32_t state, uint32_t value) override;
    Result set_texture_stage_state(uint32_t stage, uint32_t state, uint32_t value) override;
    Result set_scissor_rect(const Rect& rect) override;
    Result set_transform(uint32_t state, const Matrix& matrix) override;
    Result set_material(const Material& material) override;

    Result set_fvf(uint32_t fvf) override;
    Result create_vertex_declaration(const VertexElement* elements,
                                     std::shared_ptr<VertexDeclaration>& declaration) override;
    Result set_vertex_declaration(const std::shared_ptr<VertexDeclaration>& declaration) override;
    Result set_stream_source(uint32_t stream, const std::shared_ptr<VertexBuffer>& buffer, uint32_t offset,
                             uint32_t stride) override;
    Result set_indices(const std::shared_ptr<IndexBuffer>& buffer) override;

    // Counts are in primitives, not vertices: a triangle list with a count of 2 uses 6 vertices,
    // and a line list with a count of 2 uses 4.
    Result draw_primitive(uint32_t type, uint32_t start_vertex, uint32_t primitive_count) override;
    // base_vertex is signed and is added to each index, so index 5 with a base of -2 names vertex
    // 3. min_index and vertex_count give the range the indices cover before that base is added.
    Result draw_indexed_primitive(uint32_t type, int32_t base_vertex, uint32_t min_index, uint32_t vertex_count,
                                  uint32_t start_index, uint32_t primitive_count) override;
    Result draw_primitive_up(uint32_t type, uint32_t primitive_count, const void* vertices, uint32_t stride) override;
    Result draw_indexed_primitive_up(uint32_t type, uint32_t min_index, uint32_t vertex_count,
                                     uint32_t primitive_count, const void* indices, Format index_format,
                                     const void* vertices, uint32_t stride) override;

    Result create_texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                          uint32_t pool, std::shared_ptr<Texture>& texture) override;
    Result create_vertex_buffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                std::shared_ptr<VertexBuffer>& buffer) override;
    Result create_index_buffer(uint32_t length, uint32_t usage, Format format, uint32_t pool,
                               std::shared_ptr<IndexBuffer>& buffer) override;

    Result set_pixel_shader(const std::shared_ptr<PixelShader>& shader) override;
    Result set_vertex_shader(const std::shared_ptr<VertexShader>& shader) override;
    Result set_pixel_shader_constants(uint32_t first_register, const float* data, uint32_t count) override;
    Result set_vertex_shader_constants(uint32_t first_register, const float* data, uint32_t count) override;

    // What a test hook uses to take the display away.
    void set_health(Health health) { health_.store(health); }

private:
    SoftDevice(uint32_t adapter, WindowHandle focus_window, const Caps& caps);

    // Makes the back buffer for the parameters and puts the drawing state back
    // to its defaults.
    Result apply_parameters(PresentParameters& parameters);
    Result complete_parameters(PresentParameters& parameters) const;
    void apply_display_mode(const PresentParameters& parameters);
    // The stride is an argument because draws from caller memory bring one of their own, while
    // buffered draws have stream_stride_. The layout comes back through the reference, and the
    // return value tells whether there is one.
    bool current_layout(uint32_t stride, soft_raster::VertexLayout& layout) const;

    uint32_t adapter_;
    WindowHandle focus_window_;
    Caps caps_;
    PresentParameters parameters_;
    // Atomic, so a store from set_health on one thread and a read on another do not race.
    std::atomic<Health> health_{Health::Ok};

    soft_raster::Rasterizer rasterizer_;
    std::shared_ptr<SoftSurface> back_buffer_;
    // One slot for each render target index from 0 to 3. The shared pointers keep a bound surface
    // alive after the caller drops it.
    std::array<std::shared_ptr<SoftSurface>, 4> render_targets_;
    uint32_t fvf_ = 0;
    std::shared_ptr<VertexDeclaration> declaration_;
    std::shared_ptr<SoftVertexBuffer> stream_;
    // Offset and stride belong to the buffer in stream_; state is kept for a single stream.
    uint32_t stream_offset_ = 0;
    uint32_t stream_stride_ = 0;
    std::shared_ptr<SoftIndexBuffer> indices_;
    bool in_scene_ = false;
};

} // namespace soft_device
} // namespace platform
