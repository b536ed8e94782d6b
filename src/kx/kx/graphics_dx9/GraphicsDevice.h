#pragma once

#include "kx/graphics_dx/GraphicsDevice.h"
#include "kx/graphics_dx9/Dx9.h"
#include "platform/direct3d9/Direct3D9.h"

#include <map>
#include <memory>

namespace kx {

extern template class graphics_dx::GraphicsDevice<graphics_dx9::Dx9>;

namespace graphics_dx9 {

// The device of the Direct3D 9 plug-in.
class GraphicsDevice : public graphics_dx::GraphicsDevice<Dx9> {
public:
    // Makes its own native object.
    explicit GraphicsDevice(graphics::GraphicsDeviceContext* context);
    // Works on the given native object (null: none could be made).
    GraphicsDevice(graphics::GraphicsDeviceContext* context, std::shared_ptr<platform::direct3d9::Direct3D9> d3d);
    ~GraphicsDevice() override;

    void shutdown() override;
    void present() override;
    void reset_render_targets() override;
    void set_render_state(graphics::RenderState state, graphics::RenderStateValue value) override;
    void set_scissor_rect(int left, int top, int right, int bottom) override;
    void set_render_target_set(const graphics::RenderTargetSet& set) override;

    // The native declaration of a format, made once and cached.
    std::shared_ptr<platform::direct3d9::VertexDeclaration> vertex_declaration(graphics::VertexFormat format);

private:
    bool find_requested_mode() override;
    void fill_presentation_parameters() override;
    bool listed_mode(uint32_t number, DisplayMode& mode) override;
    void set_vertex_source(graphics::VertexFormat format) override;
    void before_reset() override;
    void after_window_placed() override;

    std::map<graphics::VertexFormat, std::shared_ptr<platform::direct3d9::VertexDeclaration>> m_declarations;
};

} // namespace graphics_dx9
} // namespace kx
