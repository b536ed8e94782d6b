/*
 * Supplies the Direct3D 9 half of a device whose common logic sits in the graphics_dx template:
 * finding a display mode, filling the presentation parameters and passing state to the native
 * device. The mode search leaves its match in m_display_mode, and the back buffer format is taken
 * from there, so that member must be filled first. Vertex declarations are made on demand and kept
 * per format until a reset or shutdown. Presenting, render states, the scissor rectangle and
 * render targets do nothing while there is no native device.
 */
#include "kx/graphics_dx9/GraphicsDevice.h"

#include "kx/Exception.h"
#include "kx/graphics/native_state_tables.h"
#include "kx/graphics_dx/draw_rule.h"
#include "kx/graphics_dx9/CubeTexture.h"
#include "kx/graphics_dx9/IndexBuffer.h"
#include "kx/graphics_dx9/PixelShader.h"
#include "kx/graphics_dx9/Primitive.h"
#include "kx/graphics_dx9/RenderTargetSet.h"
#include "kx/graphics_dx9/Texture.h"
#include "kx/graphics_dx9/VertexBuffer.h"
#include "kx/graphics_dx9/VertexShader.h"
#include "kx/graphics_dx9/vertex_format_utils.h"

namespace kx {

// The header declares this instantiation extern, so the template's members are compiled here;
// without this line they would be missing at link time.
template class graphics_dx::GraphicsDevice<graphics_dx9::Dx9>;

namespace graphics_dx9 {

namespace d3d = platform::direct3d9;

uint32_t Dx9::primitive_type(graphics::PrimitiveType type) {
    switch (type) {
    case graphics::PrimitiveType::TriangleList:
        return d3d::primitive::kTriangleList;
    case graphics::PrimitiveType::LineList:
        return d3d::primitive::kLineList;
    }
    throw make_unreachable("GraphicsDeviceDx9", 177, "to_dx9(const graphics::PrimitiveType primitive_type)");
}

GraphicsDevice::GraphicsDevice(graphics::GraphicsDeviceContext* context)
    : GraphicsDevice(context, d3d::create_direct3d9(d3d::kSdkVersion)) {}

GraphicsDevice::GraphicsDevice(graphics::GraphicsDeviceContext* context, std::shared_ptr<d3d::Direct3D9> native)
    : graphics_dx::GraphicsDevice<Dx9>(context, std::move(native)) {}

GraphicsDevice::~GraphicsDevice() = default;

bool GraphicsDevice::find_requested_mode() {
    for (d3d::Format format : {d3d::format::kX8R8G8B8, d3d::format::kA8R8G8B8}) {
        // Modes are numbered from 0 within each format, and the loop ends at the first number the
        // call rejects. Each call writes m_display_mode, so returning at once keeps the match
        // there.
        for (uint32_t mode = 0; d3d::succeeded(m_d3d->enum_adapter_modes(m_adapter, format, mode, m_display_mode));
             ++mode) {
            if (is_requested_mode()) return true;
        }
    }
    return false;
}

void GraphicsDevice::fill_presentation_parameters() {
    m_presentation.back_buffer_format = m_display_mode.format;
    m_presentation.back_buffer_count = 1;
    // Direct3D 9 lets a back buffer be locked only without multisampling, so this value and the
    // lockable flag below belong together.
    m_presentation.multisample_type = 0;
    m_presentation.swap_effect = d3d::swap_effect::kDiscard;
    m_presentation.windowed = !m_parameters.fullscreen;
    m_presentation.enable_auto_depth_stencil = true;
    m_presentation.flags = d3d::present_flags::kLockableBackBuffer;
    m_presentation.presentation_interval = d3d::present_interval::kOne;
    if (m_parameters.fullscreen) {
        m_presentation.device_window = window();
        m_presentation.fullscreen_refresh_rate = 0;
        m_presentation.back_buffer_width = static_cast<uint32_t>(m_parameters.width);
        m_presentation.back_buffer_height = static_cast<uint32_t>(m_parameters.height);
    } else {
        // In windowed mode zero sizes make Direct3D take the window's client area, and a null
        // device window makes it use the focus window.
        m_presentation.back_buffer_width = 0;
        m_presentation.back_buffer_height = 0;
        m_presentation.device_window = nullptr;
    }
}

// Lets go of what the native device made before the device itself, and of the device before the
// object that made it.
void GraphicsDevice::shutdown() {
    m_caches.reset();
    m_current_pixel_shader.reset();
    m_current_vertex_shader.reset();
    m_declarations.clear();
    m_back_buffer.reset();
    m_device.reset();
    m_d3d.reset();
}

void GraphicsDevice::before_reset() {
    // Only the map's references go; a vertex buffer that holds a declaration keeps it alive. The
    // next request for a format makes a new one.
    m_declarations.clear();
    m_presentation.presentation_interval = d3d::present_interval::kOne;
}

void GraphicsDevice::after_window_placed() {
    // The back buffer follows the window again.
    m_presentation.back_buffer_width = 0;
    m_presentation.back_buffer_height = 0;
    m_presentation.presentation_interval = d3d::present_interval::kOne;
}

void GraphicsDevice::present() {
    if (m_device) m_device->present(nullptr, nullptr, nullptr);
}

void GraphicsDevice::reset_render_targets() {
    if (!m_device) return;
    // Direct3D 9 does not accept null for target 0, so the back buffer goes there, while targets 1
    // to 3 can simply be cleared.
    m_device->set_render_target(0, m_back_buffer);
    for (uint32_t i = 1; i < 4; ++i) m_device->set_render_target(i, nullptr);
}

void GraphicsDevice::set_vertex_source(graphics::VertexFormat format) {
    if (m_fixed_function) {
        m_device->set_fvf(graphics_dx::fixed_function_code(format));
    } else {
        m_device->set_vertex_declaration(vertex_declaration(format));
    }
}

void GraphicsDevice::set_render_state(graphics::RenderState state, graphics::RenderStateValue value) {
    const uint32_t s = static_cast<uint32_t>(state);
    const uint32_t v = static_cast<uint32_t>(value);
    // Both numbers serve as table indices below, so 256 and above are turned away before the cache
    // or the tables see them.
    if (!m_device || s >= 256 || v >= 256) return;
    if (!m_caches.change_render_state(s, v)) return;
    m_device->set_render_state(graphics::dx9_render_state_table()[s], graphics::render_state_value_table()[v]);
}

void GraphicsDevice::set_scissor_rect(int left, int top, int right, int bottom) {
    if (m_device) m_device->set_scissor_rect(d3d::Rect{left, top, right, bottom});
}

void GraphicsDevice::set_render_target_set(const graphics::RenderTargetSet& set) {
    if (!m_device) return;
    // Only a set of this device holds native surfaces.
    const bool own = dynamic_cast<const RenderTargetSet*>(&set) != nullptr;
    for (uint8_t i = 0; i < graphics::RenderTargetSet::kTargetCount; ++i) {
        // The static cast relies on own: the targets of a foreign set are never cast, and null is
        // passed instead.
        std::shared_ptr<d3d::Surface> surface =
            own ? std::static_pointer_cast<d3d::Surface>(set.target(i)) : std::shared_ptr<d3d::Surface>();
        m_device->set_render_target(i, surface);
    }
}

// The number counts within the requested colour format alone. mode is written even when the result
// is false, so test the result before using it; m_display_mode changes as well.
bool GraphicsDevice::listed_mode(uint32_t number, DisplayMode& mode) {
    const auto format = static_cast<d3d::Format>(m_parameters.color_format);
    const bool listed = d3d::succeeded(m_d3d->enum_adapter_modes(m_adapter, format, number, m_display_mode));
    mode = m_display_mode;
    return listed;
}

std::shared_ptr<d3d::VertexDeclaration> GraphicsDevice::vertex_declaration(graphics::VertexFormat format) {
    auto found = m_declarations.find(format);
    if (found != m_declarations.end()) return found->second;
    std::shared_ptr<d3d::VertexDeclaration> declaration;
    // Nothing is cached here, so a later call can still make the declaration once a device exists.
    if (!m_device) return declaration;
    const std::vector<d3d::VertexElement> elements = vertex_declaration_elements(format);
    // No count is passed: the end marker that closes the list tells Direct3D where to stop.
    m_device->create_vertex_declaration(elements.data(), declaration);
    m_declarations[format] = declaration;
    return declaration;
}

} // namespace graphics_dx9
} // namespace kx
