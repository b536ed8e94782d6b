#pragma once

#include "kx/graphics/GraphicsDevice.h"
#include "kx/graphics_dx/StateCaches.h"
#include "platform/direct3d9/Direct3D9.h"

#include <array>
#include <map>
#include <memory>
#include <vector>

namespace kx {
namespace graphics {
class DeviceResource;
} // namespace graphics

namespace graphics_dx9 {

class VertexBuffer;
class IndexBuffer;

// The device of the Direct3D 9 plug-in.
class GraphicsDevice : public graphics::GraphicsDevice {
public:
    // Makes its own native object.
    explicit GraphicsDevice(graphics::GraphicsDeviceContext* context);
    // Works on the given native object (null: none could be made).
    GraphicsDevice(graphics::GraphicsDeviceContext* context, std::shared_ptr<platform::direct3d9::Direct3D9> d3d);
    ~GraphicsDevice() override;

    bool initialize(const graphics::DeviceParameters& parameters) override;
    void shutdown() override;
    void set_resolution(const mathematics::Vector2l& size) override;
    bool set_windowed(bool windowed) override;
    std::shared_ptr<graphics::PixelShader> create_pixel_shader() override;
    std::shared_ptr<graphics::VertexShader> create_vertex_shader() override;
    std::shared_ptr<graphics::VertexBuffer> create_vertex_buffer(uint32_t vertex_count,
                                                                 graphics::VertexFormat format) override;
    std::shared_ptr<graphics::IndexBuffer> create_index_buffer(uint32_t index_count) override;
    std::shared_ptr<graphics::StaticPrimitive> create_empty_primitive() override;
    std::shared_ptr<graphics::StaticPrimitive> create_primitive(uint32_t vertex_count, graphics::VertexFormat format,
                                                                uint32_t index_count) override;
    std::shared_ptr<graphics::BaseTexture> create_texture() override;
    std::shared_ptr<graphics::BaseTexture> create_cube_texture() override;
    std::shared_ptr<graphics::RenderTargetSet> create_render_target_set() override;
    bool is_ready() override;
    void restore() override;
    void begin_scene() override;
    void end_scene() override;
    void clear(uint32_t flags, float z, uint32_t stencil) override;
    void present() override;
    void reset_render_targets() override;
    void set_texture(const std::shared_ptr<graphics::BaseTexture>& texture, uint8_t stage) override;
    void draw_indexed_primitive(graphics::PrimitiveType type, uint32_t primitive_count, uint32_t vertex_count,
                                const uint16_t* indices, const void* vertices, graphics::VertexFormat format) override;
    void draw_primitive(graphics::PrimitiveType type, uint32_t primitive_count, const void* vertices,
                        graphics::VertexFormat format) override;
    void set_render_state(graphics::RenderState state, graphics::RenderStateValue value) override;
    void set_sampler_state(uint8_t stage, graphics::SamplerState state, graphics::SamplerStateValue value) override;
    void set_stencil_reference(uint32_t value) override;
    void set_scissor_rect(int left, int top, int right, int bottom) override;
    void set_render_target_set(const graphics::RenderTargetSet& set) override;
    mathematics::Vector2l closest_display_mode(const mathematics::Vector2l& requested) override;
    void set_view_matrix(const mathematics::Matrix4x4<float>& matrix) override;
    void set_material(const image::Color4f& first, const image::Color4f& ambient,
                      const image::Color4f& specular) override;
    void set_texture_factor(const image::Color4f& color) override;
    uint32_t texture_size(uint32_t n) override;
    std::shared_ptr<image::Image> capture_back_buffer(const mathematics::Vector2l& origin,
                                                      const mathematics::Vector2l& size) override;

    // The native declaration of a format, made once and cached.
    std::shared_ptr<platform::direct3d9::VertexDeclaration> vertex_declaration(graphics::VertexFormat format);

    // Resources told about device loss and restore, in the order they were added.
    void add_device_resource(std::shared_ptr<graphics::DeviceResource> resource);

    const std::shared_ptr<platform::direct3d9::Device>& native_device() const { return m_device; }
    const platform::direct3d9::PresentParameters& presentation_parameters() const { return m_presentation; }

    // The buffers whose storage the native draws read now; buffers forget
    // themselves here when they go.
    VertexBuffer* current_vertex_buffer() const { return m_current_vertex_buffer; }
    void set_current_vertex_buffer(VertexBuffer* buffer) { m_current_vertex_buffer = buffer; }
    IndexBuffer* current_index_buffer() const { return m_current_index_buffer; }
    void set_current_index_buffer(IndexBuffer* buffer) { m_current_index_buffer = buffer; }

    const std::shared_ptr<platform::direct3d9::PixelShader>& current_pixel_shader() const {
        return m_current_pixel_shader;
    }
    void set_current_pixel_shader(std::shared_ptr<platform::direct3d9::PixelShader> shader) {
        m_current_pixel_shader = std::move(shader);
    }
    const std::shared_ptr<platform::direct3d9::VertexShader>& current_vertex_shader() const {
        return m_current_vertex_shader;
    }
    void set_current_vertex_shader(std::shared_ptr<platform::direct3d9::VertexShader> shader) {
        m_current_vertex_shader = std::move(shader);
    }

private:
    bool validate_presentation_parameters();
    void reset_state_caches();
    // Sets the native vertex source of a draw from the caller's memory.
    void set_vertex_source(graphics::VertexFormat format);

    std::shared_ptr<platform::direct3d9::Direct3D9> m_d3d;
    std::shared_ptr<platform::direct3d9::Device> m_device;
    platform::direct3d9::DisplayMode m_display_mode;
    platform::direct3d9::PresentParameters m_presentation;
    uint32_t m_adapter = 0;
    std::shared_ptr<platform::direct3d9::Surface> m_back_buffer;
    std::map<graphics::VertexFormat, std::shared_ptr<platform::direct3d9::VertexDeclaration>> m_declarations;
    graphics_dx::StateCaches m_caches;
    std::shared_ptr<platform::direct3d9::VertexShader> m_current_vertex_shader;
    std::shared_ptr<platform::direct3d9::PixelShader> m_current_pixel_shader;
    VertexBuffer* m_current_vertex_buffer = nullptr;
    IndexBuffer* m_current_index_buffer = nullptr;
    std::vector<std::shared_ptr<graphics::DeviceResource>> m_resources;
    bool m_reset_pending = false;
    platform::direct3d9::Caps m_caps;
};

} // namespace graphics_dx9
} // namespace kx
