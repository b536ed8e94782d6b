#pragma once

#include "kx/graphics/GraphicsDevice.h"
#include "platform/gl_context/GlContext.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct SDL_Window;

namespace kx {
namespace graphics_ogl {

// The device of the OpenGL plug-in: immediate-mode OpenGL 1.x on named
// contexts of one share group ("default" draws, "loading" fills textures on
// the loader thread).
class GraphicsDevice : public graphics::GraphicsDevice {
public:
    explicit GraphicsDevice(graphics::GraphicsDeviceContext* context);
    ~GraphicsDevice() override;

    bool initialize(const graphics::DeviceParameters& parameters) override;
    void shutdown() override;
    void set_resolution(const mathematics::Vector2l&) override {}
    bool set_windowed(bool windowed) override;
    std::shared_ptr<graphics::PixelShader> create_pixel_shader() override;
    std::shared_ptr<graphics::VertexShader> create_vertex_shader() override;
    std::shared_ptr<graphics::VertexBuffer> create_vertex_buffer(uint32_t, graphics::VertexFormat) override {
        return nullptr;
    }
    std::shared_ptr<graphics::IndexBuffer> create_index_buffer(uint32_t) override { return nullptr; }
    std::shared_ptr<graphics::StaticPrimitive> create_empty_primitive() override { return nullptr; }
    std::shared_ptr<graphics::StaticPrimitive> create_primitive(uint32_t, graphics::VertexFormat, uint32_t) override {
        return nullptr;
    }
    std::shared_ptr<graphics::BaseTexture> create_texture() override;
    std::shared_ptr<graphics::BaseTexture> create_cube_texture() override { return nullptr; }
    std::shared_ptr<graphics::RenderTargetSet> create_render_target_set() override { return nullptr; }
    bool is_ready() override { return false; }
    void restore() override {}
    void begin_scene() override {}
    void end_scene() override {}
    void clear(uint32_t flags, float z, uint32_t stencil) override;
    void present() override;
    void reset_render_targets() override {}
    void set_texture(const std::shared_ptr<graphics::BaseTexture>& texture, uint8_t stage) override;
    void draw_indexed_primitive(graphics::PrimitiveType type, uint32_t primitive_count, uint32_t vertex_count,
                                const uint16_t* indices, const void* vertices, graphics::VertexFormat format) override;
    void draw_primitive(graphics::PrimitiveType, uint32_t, const void*, graphics::VertexFormat) override {}
    void set_render_state(graphics::RenderState, graphics::RenderStateValue) override {}
    void set_sampler_state(uint8_t, graphics::SamplerState, graphics::SamplerStateValue) override {}
    void set_stencil_reference(uint32_t) override {}
    void set_scissor_rect(int, int, int, int) override {}
    void set_render_target_set(const graphics::RenderTargetSet&) override {}
    mathematics::Vector2l closest_display_mode(const mathematics::Vector2l& requested) override { return requested; }
    void set_view_matrix(const mathematics::Matrix4x4<float>& matrix) override;
    void set_material(const image::Color4f& first, const image::Color4f& ambient,
                      const image::Color4f& specular) override;
    void set_texture_factor(const image::Color4f& color) override;
    void create_context(const std::string& name) override;
    void make_context_current(const std::string& name) override;
    void set_shared_context(const std::string& name) override;
    void share_contexts() override;
    void release_current_context() override;
    uint32_t texture_size(uint32_t n) override;
    std::shared_ptr<image::Image> capture_back_buffer(const mathematics::Vector2l& origin,
                                                      const mathematics::Vector2l& size) override;

    // Whether an extension string lacks non-power-of-two textures.
    static bool needs_power_of_two(const std::string& extensions);
    const std::string& extensions() const { return m_extensions; }
    // The largest texture side the driver takes (0 before initialize).
    uint32_t max_texture_size() const { return m_max_texture_size; }
    // True when the drawing context ("default") is current on the calling thread.
    bool drawing_context_is_current() const;
    // A texture name to delete once a context is current (the next present).
    void queue_texture_deletion(uint32_t name);
    // True when a context of the device is current on the calling thread.
    bool any_context_is_current() const;

private:
    bool create_named_context(const std::string& name, platform::gl_context::Context::Outcome& outcome);
    void delete_queued_textures();

    SDL_Window* m_window = nullptr;
    std::map<std::string, std::unique_ptr<platform::gl_context::Context>> m_contexts;
    // Guards the context map against the loader thread's make_context_current.
    mutable std::mutex m_contexts_mutex;
    const platform::gl_context::Context* m_shared_context = nullptr;
    void* m_drawing_context = nullptr;
    std::string m_extensions;
    bool m_power_of_two = true;
    uint32_t m_max_texture_size = 0;
    bool m_fullscreen_entered = false;
    std::mutex m_queue_mutex;
    std::vector<uint32_t> m_queued_deletions;
};

} // namespace graphics_ogl
} // namespace kx
