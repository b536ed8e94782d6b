#pragma once

#include "kx/graphics/DeviceParameters.h"
#include "kx/graphics/graphics_types.h"
#include "kx/image/Color4.h"
#include "kx/mathematics/Matrix4x4.h"
#include "kx/mathematics/Vector2.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace kx {
namespace image {
class Image;
} // namespace image

namespace graphics {

class GraphicsDeviceContext;
class PixelShader;
class VertexShader;
class VertexBuffer;
class IndexBuffer;
class StaticPrimitive;
class BaseTexture;
class RenderTargetSet;

// The one abstract device through which the game draws. Each graphics
// plug-in implements it and creates it through its exported factory; the
// device and everything it creates are destroyed inside the plug-in.
class GraphicsDevice {
public:
    explicit GraphicsDevice(GraphicsDeviceContext* context);
    virtual ~GraphicsDevice();

    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    virtual bool initialize(const DeviceParameters& parameters) = 0;
    virtual void shutdown() = 0;
    virtual void set_resolution(const mathematics::Vector2l& size) = 0;
    virtual bool set_windowed(bool windowed) = 0;
    virtual std::shared_ptr<PixelShader> create_pixel_shader() = 0;
    virtual std::shared_ptr<VertexShader> create_vertex_shader() = 0;
    virtual std::shared_ptr<VertexBuffer> create_vertex_buffer(uint32_t vertex_count, VertexFormat format) = 0;
    virtual std::shared_ptr<IndexBuffer> create_index_buffer(uint32_t index_count) = 0;
    virtual std::shared_ptr<StaticPrimitive> create_empty_primitive() = 0;
    virtual std::shared_ptr<StaticPrimitive> create_primitive(uint32_t vertex_count, VertexFormat format,
                                                              uint32_t index_count) = 0;
    virtual std::shared_ptr<BaseTexture> create_texture() = 0;
    virtual std::shared_ptr<BaseTexture> create_cube_texture() = 0;
    virtual std::shared_ptr<RenderTargetSet> create_render_target_set() = 0;
    // False asks the host to call restore before it draws the frame.
    virtual bool is_ready();
    virtual void restore();
    virtual void begin_scene();
    virtual void end_scene();
    // Flags: ClearFlags.
    virtual void clear(uint32_t flags, float z, uint32_t stencil) = 0;
    virtual void present() = 0;
    virtual void reset_render_targets() = 0;
    virtual void set_texture(const std::shared_ptr<BaseTexture>& texture, uint8_t stage) = 0;
    virtual void draw_indexed_primitive(PrimitiveType type, uint32_t primitive_count, uint32_t vertex_count,
                                        const uint16_t* indices, const void* vertices, VertexFormat format) = 0;
    virtual void draw_primitive(PrimitiveType type, uint32_t primitive_count, const void* vertices,
                                VertexFormat format) = 0;
    virtual void set_render_state(RenderState state, RenderStateValue value) = 0;
    virtual void set_sampler_state(uint8_t stage, SamplerState state, SamplerStateValue value) = 0;
    virtual void set_stencil_reference(uint32_t value) = 0;
    virtual void set_scissor_rect(int left, int top, int right, int bottom) = 0;
    virtual void set_render_target_set(const RenderTargetSet& set) = 0;
    virtual mathematics::Vector2l closest_display_mode(const mathematics::Vector2l& requested) = 0;
    virtual void set_view_matrix(const mathematics::Matrix4x4<float>& matrix) = 0;
    virtual void set_material(const image::Color4f& first, const image::Color4f& ambient,
                              const image::Color4f& specular) = 0;
    virtual void set_texture_factor(const image::Color4f& color) = 0;
    virtual void create_context(const std::string& name);
    virtual void make_context_current(const std::string& name);
    virtual void set_shared_context(const std::string& name);
    virtual void share_contexts();
    virtual void release_current_context();
    // The texture edge length to allocate for an image edge of n pixels.
    virtual uint32_t texture_size(uint32_t n);
    // A rectangle of the back buffer, bottom row first; empty where the device has none.
    virtual std::shared_ptr<image::Image> capture_back_buffer(const mathematics::Vector2l& origin,
                                                              const mathematics::Vector2l& size);

    const image::Color4f& clear_color() const { return m_clear_color; }
    void set_clear_color(const image::Color4f& color) { m_clear_color = color; }
    const DeviceParameters& parameters() const { return m_parameters; }
    bool in_scene() const { return m_in_scene; }
    void set_in_scene(bool in_scene) { m_in_scene = in_scene; }
    bool fixed_function() const { return m_fixed_function; }
    uint8_t device_index() const { return m_device_index; }
    void set_device_index(uint8_t index) { m_device_index = index; }
    GraphicsDeviceContext* context() const { return m_context; }
    // Bytes of texture storage that exist on this device; textures on the
    // loader thread and the UI thread change it.
    uint32_t texture_memory() const { return m_texture_memory.load(); }
    void add_texture_memory(uint32_t bytes) { m_texture_memory += bytes; }
    void remove_texture_memory(uint32_t bytes) { m_texture_memory -= bytes; }

protected:
    image::Color4f m_clear_color{0.0f, 0.0f, 0.0f, 1.0f};
    DeviceParameters m_parameters;
    bool m_in_scene = false;
    bool m_fixed_function = true;
    uint8_t m_device_index = 0;
    GraphicsDeviceContext* m_context;
    std::atomic<uint32_t> m_texture_memory{0};
};

// The base rule of texture_size: 2 for n up to 2, else the smallest power of
// two not below n.
uint32_t power_of_two_texture_size(uint32_t n);

} // namespace graphics
} // namespace kx
