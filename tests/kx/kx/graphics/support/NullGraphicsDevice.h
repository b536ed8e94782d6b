/*
 * Supplies do-nothing bodies for the graphics device interface, so a test device can be created
 * without a window or driver. Operations that report success return true, creation calls return
 * null, and drawing and state calls discard their arguments. Nothing is remembered between calls,
 * so a derived class must store whatever its test wants to inspect. Methods not overridden here,
 * such as begin_scene and capture_back_buffer, keep the behaviour of the base class.
 */
#pragma once

#include "kx/graphics/GraphicsDevice.h"
#include "kx/image/Color4.h"
#include "kx/mathematics/Matrix4x4.h"
#include "kx/mathematics/Vector2.h"

#include <cstdint>
#include <memory>

namespace kx_test {

// A device that makes nothing and draws nothing: test devices derive from it
// and override only what their tests look at.
class NullGraphicsDevice : public kx::graphics::GraphicsDevice {
public:
    // The context is only handed on to the base class; it may be left out, in which case the base
    // receives null.
    explicit NullGraphicsDevice(kx::graphics::GraphicsDeviceContext* context = nullptr) : GraphicsDevice(context) {}

    // Succeeds without looking at the parameters, so a test of failed initialisation has to
    // override this.
    bool initialize(const kx::graphics::DeviceParameters&) override { return true; }
    void shutdown() override {}
    void set_resolution(const kx::mathematics::Vector2l&) override {}
    bool set_windowed(bool) override { return true; }
    // This and the other creation calls give an empty pointer, which callers must not dereference.
    std::shared_ptr<kx::graphics::PixelShader> create_pixel_shader() override { return nullptr; }
    std::shared_ptr<kx::graphics::VertexShader> create_vertex_shader() override { return nullptr; }
    std::shared_ptr<kx::graphics::VertexBuffer> create_vertex_buffer(uint32_t, kx::graphics::VertexFormat) override {
        return nullptr;
    }
    std::shared_ptr<kx::graphics::IndexBuffer> create_index_buffer(uint32_t) override { return nullptr; }
    std::shared_ptr<kx::graphics::StaticPrimitive> create_empty_primitive() override { return nullptr; }
    std::shared_ptr<kx::graphics::StaticPrimitive> create_primitive(uint32_t, kx::graphics::VertexFormat,
                                                                    uint32_t) override {
        return nullptr;
    }
    // draw_tinted_quad uses the texture without a null check, so a device passed to it must
    // override this.
    std::shared_ptr<kx::graphics::BaseTexture> create_texture() override { return nullptr; }
    std::shared_ptr<kx::graphics::BaseTexture> create_cube_texture() override { return nullptr; }
    std::shared_ptr<kx::graphics::RenderTargetSet> create_render_target_set() override { return nullptr; }
    void clear(uint32_t, float, uint32_t) override {}
    void present() override {}
    void reset_render_targets() override {}
    void set_texture(const std::shared_ptr<kx::graphics::BaseTexture>&, uint8_t) override {}
    void draw_indexed_primitive(kx::graphics::PrimitiveType, uint32_t, uint32_t, const uint16_t*, const void*,
                                kx::graphics::VertexFormat) override {}
    void draw_primitive(kx::graphics::PrimitiveType, uint32_t, const void*, kx::graphics::VertexFormat) override {}
    // States sent by set_picture_states end here and in the sampler call below without effect.
    void set_render_state(kx::graphics::RenderState, kx::graphics::RenderStateValue) override {}
    void set_sampler_state(uint8_t, kx::graphics::SamplerState, kx::graphics::SamplerStateValue) override {}
    void set_stencil_reference(uint32_t) override {}
    void set_scissor_rect(int, int, int, int) override {}
    void set_render_target_set(const kx::graphics::RenderTargetSet&) override {}
    // Echoes the request, so 800 x 600 gives 800 x 600 and no list of display modes is needed.
    kx::mathematics::Vector2l closest_display_mode(const kx::mathematics::Vector2l& requested) override {
        return requested;
    }
    void set_view_matrix(const kx::mathematics::Matrix4x4<float>&) override {}
    void set_material(const kx::image::Color4f&, const kx::image::Color4f&, const kx::image::Color4f&) override {}
    void set_texture_factor(const kx::image::Color4f&) override {}
};

} // namespace kx_test
