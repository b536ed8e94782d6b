/*
 * Supplies the Direct3D 8 half of the shared graphics device: mode search, presentation
 * parameters, presenting, state changes and colour target selection. The shared base drives it
 * through virtual hooks and the static calls of Dx8, while this class adds a DirectDraw object
 * used for timing windowed frames. Both mode searches write m_display_mode, and the back buffer
 * takes its format from there. Render states pass through the base's cache before they reach the
 * native device.
 */
#include "kx/graphics_dx8/GraphicsDevice.h"

#include "kx/Exception.h"
#include "kx/graphics/native_state_tables.h"
#include "kx/graphics_dx/draw_rule.h"
#include "kx/graphics_dx8/CubeTexture.h"
#include "kx/graphics_dx8/IndexBuffer.h"
#include "kx/graphics_dx8/Primitive.h"
#include "kx/graphics_dx8/RenderTargetSet.h"
#include "kx/graphics_dx8/Shaders.h"
#include "kx/graphics_dx8/Texture.h"
#include "kx/graphics_dx8/VertexBuffer.h"

namespace kx {

// The header declares this instantiation extern, so the shared members are generated here, where
// the classes Dx8 merely forward-declares are included in full.
template class graphics_dx::GraphicsDevice<graphics_dx8::Dx8>;

namespace graphics_dx8 {

namespace d3d = platform::direct3d8;

uint32_t Dx8::primitive_type(graphics::PrimitiveType type) {
    switch (type) {
    case graphics::PrimitiveType::TriangleList:
        return d3d::primitive::kTriangleList;
    case graphics::PrimitiveType::LineList:
        return d3d::primitive::kLineList;
    }
    throw make_unreachable("GraphicsDeviceDx8", 83, "to_dx8(const graphics::PrimitiveType primitive_type)");
}

uint32_t to_dx8(graphics::DisplayAdapter adapter) {
    switch (adapter) {
    case graphics::DisplayAdapter::Default:
        return 0;
    case graphics::DisplayAdapter::Second:
        return 1;
    }
    // Dx8::adapter casts the parameters' value to the enum, so a value that matches no enumerator
    // can arrive here.
    throw make_unreachable("GraphicsDeviceDx8", 96, "to_dx8(const graphics::DisplayAdapter display_adapter)");
}

// The DirectDraw function is passed on uncalled; on_device_created calls it later.
GraphicsDevice::GraphicsDevice(graphics::GraphicsDeviceContext* context)
    : GraphicsDevice(context, d3d::create_direct3d8(d3d::kSdkVersion), d3d::create_direct_draw) {}

GraphicsDevice::GraphicsDevice(graphics::GraphicsDeviceContext* context, std::shared_ptr<d3d::Direct3D8> native,
                               std::function<std::shared_ptr<d3d::DirectDraw>()> direct_draw_factory)
    : graphics_dx::GraphicsDevice<Dx8>(context, std::move(native)),
      m_direct_draw_factory(std::move(direct_draw_factory)) {}

GraphicsDevice::~GraphicsDevice() = default;

void GraphicsDevice::on_device_created() {
    // With an empty factory m_direct_draw stays null, and present then skips its wait.
    if (m_direct_draw_factory) m_direct_draw = m_direct_draw_factory();
}

bool GraphicsDevice::find_requested_mode() {
    // Modes of every format are listed.
    for (uint32_t mode = 0; d3d::succeeded(m_d3d->enum_adapter_modes(m_adapter, mode, m_display_mode)); ++mode) {
        // A match ends the loop with that mode still in m_display_mode; without one the loop runs
        // until the enumeration fails.
        if (is_requested_mode()) return true;
    }
    return false;
}

void GraphicsDevice::fill_presentation_parameters() {
    // The back buffer keeps the parameters' size when windowed as well, so
    // every windowed restore places the window for it and resets twice.
    m_presentation.back_buffer_width = static_cast<uint32_t>(m_parameters.width);
    m_presentation.back_buffer_height = static_cast<uint32_t>(m_parameters.height);
    m_presentation.back_buffer_format = m_display_mode.format;
    m_presentation.device_window = window();
    // A lockable back buffer is what lets the processor read its pixels through a lock, as
    // capture_surface does with the surface it gets.
    m_presentation.flags = d3d::present_flags::kLockableBackBuffer;
    m_presentation.windowed = !m_parameters.fullscreen;
    m_presentation.multisample_type = 0;
    m_presentation.enable_auto_depth_stencil = true;
    if (m_parameters.fullscreen) {
        m_presentation.swap_effect = d3d::swap_effect::kDiscard;
        m_presentation.fullscreen_refresh_rate = 0;
        // Fullscreen presents wait for the vertical blank natively; windowed ones wait in present
        // through DirectDraw.
        m_presentation.presentation_interval = d3d::present_interval::kOne;
    } else {
        m_presentation.swap_effect = d3d::swap_effect8::kFlip;
    }
}

void GraphicsDevice::shutdown() {
    // As on the Direct3D 9 device, the back buffer reference goes too.
    m_back_buffer.reset();
    // The references go in this order so that the back buffer is let go before its device, and the
    // device before the Direct3D object that made it.
    m_direct_draw.reset();
    m_device.reset();
    m_d3d.reset();
}

void GraphicsDevice::present() {
    if (!m_device) return;
    // Waiting for the end of the blank starts the windowed copy at the top of a display refresh,
    // which reduces tearing.
    if (m_presentation.windowed && m_direct_draw) {
        m_direct_draw->wait_for_vertical_blank(d3d::vertical_blank::kBlockEnd);
    }
    const d3d::Result result = m_device->present(nullptr, nullptr, nullptr);
    // Any other failure is answered by the cooperative level, which the host
    // asks through is_ready on the next frame.
    if (result != d3d::kDeviceLost && d3d::failed(result)) m_device->test_cooperative_level();
}

void GraphicsDevice::reset_render_targets() {
    // Goes back to the back buffer with no depth-stencil surface attached.
    if (m_device) m_device->set_render_target(m_back_buffer, nullptr);
}

void GraphicsDevice::set_vertex_source(graphics::VertexFormat format) {
    // Direct3D 8 takes a fixed-function code in the same call as a shader handle, so this also
    // replaces a shader set earlier. m_device must exist.
    m_device->set_vertex_shader(graphics_dx::fixed_function_code(format));
}

void GraphicsDevice::set_render_state(graphics::RenderState state, graphics::RenderStateValue value) {
    const uint32_t s = static_cast<uint32_t>(state);
    const uint32_t v = static_cast<uint32_t>(value);
    // Both numbers index tables below, so anything from 256 up is dropped before a lookup.
    if (!m_device || s >= 256 || v >= 256) return;
    const uint32_t native_state = graphics::dx8_render_state_table()[s];
    // Further colour targets and the scissor test have no state here.
    if (native_state == graphics::kUnmapped) return;
    // Asked after the unmapped test, so a state this device lacks never enters the cache. When the
    // cache answers false, the native call is left out.
    if (!m_caches.change_render_state(s, v)) return;
    m_device->set_render_state(native_state, graphics::render_state_value_table()[v]);
}

// Direct3D 8 has no scissor test, so the rectangle is ignored.
void GraphicsDevice::set_scissor_rect(int, int, int, int) {}

void GraphicsDevice::set_render_target_set(const graphics::RenderTargetSet& set) {
    // The cast proves the set belongs to this plug-in, which the static cast of its target to a
    // Direct3D 8 surface relies on.
    if (!m_device || dynamic_cast<const RenderTargetSet*>(&set) == nullptr) return;
    // One colour target: targets 1 to 3 have nothing to go to.
    if (auto surface = std::static_pointer_cast<d3d::Surface>(set.target(0))) {
        m_device->set_render_target(surface, nullptr);
    }
}

bool GraphicsDevice::listed_mode(uint32_t number, DisplayMode& mode) {
    // Modes of every format are listed; only those of the colour format count.
    const bool listed = d3d::succeeded(m_d3d->enum_adapter_modes(m_adapter, number, m_display_mode));
    mode = m_display_mode;
    // Height 0 makes closest_display_mode pass over the mode, while the true answer keeps its
    // enumeration going; answering false here would end the search at the first mode of another
    // format.
    if (static_cast<int32_t>(mode.format) != m_parameters.color_format) mode.height = 0;
    return listed;
}

} // namespace graphics_dx8
} // namespace kx
