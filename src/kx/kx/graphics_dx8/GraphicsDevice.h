#pragma once

#include "kx/graphics_dx/GraphicsDevice.h"
#include "kx/graphics_dx8/Dx8.h"
#include "platform/direct3d8/Direct3D8.h"
#include "platform/direct3d8/DirectDraw.h"

#include <functional>
#include <memory>

namespace kx {

extern template class graphics_dx::GraphicsDevice<graphics_dx8::Dx8>;

namespace graphics_dx8 {

// The device of the Direct3D 8 plug-in.
class GraphicsDevice : public graphics_dx::GraphicsDevice<Dx8> {
public:
    // Makes its own native object.
    explicit GraphicsDevice(graphics::GraphicsDeviceContext* context);
    // Works on the given native objects (null: none could be made); the
    // DirectDraw factory is called by initialize.
    GraphicsDevice(graphics::GraphicsDeviceContext* context, std::shared_ptr<platform::direct3d8::Direct3D8> d3d,
                   std::function<std::shared_ptr<platform::direct3d8::DirectDraw>()> direct_draw_factory);
    ~GraphicsDevice() override;

    void shutdown() override;
    void present() override;
    void reset_render_targets() override;
    void set_render_state(graphics::RenderState state, graphics::RenderStateValue value) override;
    void set_scissor_rect(int left, int top, int right, int bottom) override;
    void set_render_target_set(const graphics::RenderTargetSet& set) override;

private:
    bool find_requested_mode() override;
    void fill_presentation_parameters() override;
    bool listed_mode(uint32_t number, DisplayMode& mode) override;
    void set_vertex_source(graphics::VertexFormat format) override;
    void on_device_created() override;

    std::function<std::shared_ptr<platform::direct3d8::DirectDraw>()> m_direct_draw_factory;
    std::shared_ptr<platform::direct3d8::DirectDraw> m_direct_draw;
};

} // namespace graphics_dx8
} // namespace kx
