#include "kx/graphics_dx8/GraphicsDevice.h"

#include "kx/Exception.h"
#include "kx/graphics/native_state_tables.h"
#include "kx/graphics/vertex_format.h"
#include "kx/graphics_dx/device_rules.h"
#include "kx/graphics_dx/draw_rule.h"
#include "kx/graphics_dx/native_values.h"
#include "kx/graphics_dx8/CubeTexture.h"
#include "kx/graphics_dx8/IndexBuffer.h"
#include "kx/graphics_dx8/Primitive.h"
#include "kx/graphics_dx8/RenderTargetSet.h"
#include "kx/graphics_dx8/Shaders.h"
#include "kx/graphics_dx8/Texture.h"
#include "kx/graphics_dx8/VertexBuffer.h"
#include "kx/image/Image.h"
#include "platform/process/MessageBox.h"


namespace kx {
namespace graphics_dx8 {

namespace d3d = platform::direct3d8;

namespace {

constexpr uint32_t kStages = graphics_dx::StateCaches::kStages;
// Version 1.1 of the vertex shaders.
constexpr uint32_t kVertexShader11 = 0xFFFE0100;

uint32_t to_dx8(graphics::PrimitiveType type) {
    switch (type) {
    case graphics::PrimitiveType::TriangleList:
        return d3d::primitive::kTriangleList;
    case graphics::PrimitiveType::LineList:
        return d3d::primitive::kLineList;
    }
    throw make_unreachable("GraphicsDeviceDx8", 83, "to_dx8(const graphics::PrimitiveType primitive_type)");
}

d3d::WindowHandle window_of(const graphics::DeviceParameters& parameters) {
    return static_cast<d3d::WindowHandle>(parameters.window);
}

} // namespace

uint32_t to_dx8(graphics::DisplayAdapter adapter) {
    switch (adapter) {
    case graphics::DisplayAdapter::Default:
        return 0;
    case graphics::DisplayAdapter::Second:
        return 1;
    }
    throw make_unreachable("GraphicsDeviceDx8", 96, "to_dx8(const graphics::DisplayAdapter display_adapter)");
}

GraphicsDevice::GraphicsDevice(graphics::GraphicsDeviceContext* context)
    : GraphicsDevice(context, d3d::create_direct3d8(d3d::kSdkVersion), d3d::create_direct_draw) {}

GraphicsDevice::GraphicsDevice(graphics::GraphicsDeviceContext* context, std::shared_ptr<d3d::Direct3D8> native,
                               std::function<std::shared_ptr<d3d::DirectDraw>()> direct_draw_factory)
    : graphics::GraphicsDevice(context), m_d3d(std::move(native)),
      m_direct_draw_factory(std::move(direct_draw_factory)) {}

GraphicsDevice::~GraphicsDevice() = default;

bool GraphicsDevice::initialize(const graphics::DeviceParameters& parameters) {
    m_parameters = parameters;
    m_adapter = to_dx8(static_cast<graphics::DisplayAdapter>(m_parameters.adapter));
    if (!m_d3d) {
        platform::process::show_message_box("!m_d3d", "Debug");
        return false;
    }
    if (!validate_presentation_parameters()) {
        platform::process::show_message_box("!validate_presentation_parameters", "Debug");
        m_d3d.reset();
        return false;
    }
    m_d3d->get_device_caps(m_adapter, d3d::device_type::kHardware, m_adapter_caps);
    uint32_t flags = d3d::create_flags::kSoftwareVertexProcessing;
    if ((m_adapter_caps.device_caps & d3d::caps::kDeviceHardwareTransformAndLight) != 0 &&
        m_adapter_caps.vertex_shader_version > kVertexShader11) {
        flags = d3d::create_flags::kHardwareVertexProcessing | d3d::create_flags::kPureDevice;
    }
    // The loader thread makes textures while the UI thread draws.
    flags |= d3d::create_flags::kMultithreaded;
    if (d3d::failed(m_d3d->create_device(m_adapter, d3d::device_type::kHardware, window_of(m_parameters), flags,
                                         m_presentation, m_device)) ||
        !m_device) {
        m_device.reset();
        m_d3d.reset();
        return false;
    }
    if (m_direct_draw_factory) m_direct_draw = m_direct_draw_factory();
    m_device->get_device_caps(m_caps);
    m_device->get_back_buffer(0, m_back_buffer);
    reset_render_targets();
    m_parameters.flag = false;
    clear(graphics::kClearColor, 0.0f, 0);
    return true;
}

bool GraphicsDevice::validate_presentation_parameters() {
    m_d3d->get_adapter_display_mode(m_adapter, m_display_mode);
    if (m_parameters.color_format == 0) m_parameters.color_format = static_cast<int32_t>(m_display_mode.format);

    if (m_parameters.fullscreen) {
        bool found = false;
        for (uint32_t mode = 0; !found && d3d::succeeded(m_d3d->enum_adapter_modes(m_adapter, mode, m_display_mode));
             ++mode) {
            found = static_cast<int32_t>(m_display_mode.width) == m_parameters.width &&
                    static_cast<int32_t>(m_display_mode.height) == m_parameters.height &&
                    static_cast<int32_t>(m_display_mode.format) == m_parameters.color_format;
        }
        if (!found) return false;
    }

    m_presentation = d3d::PresentParameters();
    m_presentation.back_buffer_width = static_cast<uint32_t>(m_parameters.width);
    m_presentation.back_buffer_height = static_cast<uint32_t>(m_parameters.height);
    m_presentation.back_buffer_format = m_display_mode.format;
    m_presentation.device_window = window_of(m_parameters);
    m_presentation.flags = d3d::present_flags::kLockableBackBuffer;
    m_presentation.windowed = !m_parameters.fullscreen;
    m_presentation.multisample_type = 0;
    m_presentation.enable_auto_depth_stencil = true;
    if (m_parameters.fullscreen) {
        m_presentation.swap_effect = d3d::swap_effect::kDiscard;
        m_presentation.fullscreen_refresh_rate = 0;
        m_presentation.presentation_interval = d3d::present_interval::kOne;
    } else {
        m_presentation.swap_effect = d3d::swap_effect8::kFlip;
    }

    m_presentation.auto_depth_stencil_format = d3d::format::kUnknown;
    for (d3d::Format depth : {d3d::format::kD24S8, d3d::format::kD24X4S4, d3d::format::kD15S1}) {
        if (d3d::succeeded(m_d3d->check_device_format(m_adapter, d3d::device_type::kHardware, m_display_mode.format,
                                                      d3d::usage::kDepthStencil, d3d::resource_type::kSurface,
                                                      depth))) {
            m_presentation.auto_depth_stencil_format = depth;
            break;
        }
    }
    return m_presentation.auto_depth_stencil_format != d3d::format::kUnknown;
}

void GraphicsDevice::shutdown() {
    // As on the Direct3D 9 device, the back buffer reference goes too.
    m_back_buffer.reset();
    m_direct_draw.reset();
    m_device.reset();
    m_d3d.reset();
}

void GraphicsDevice::set_resolution(const mathematics::Vector2l& size) {
    m_parameters.width = size.x;
    m_parameters.height = size.y;
    m_presentation.back_buffer_width = static_cast<uint32_t>(size.x);
    m_presentation.back_buffer_height = static_cast<uint32_t>(size.y);
    m_reset_pending = true;
}

bool GraphicsDevice::set_windowed(bool windowed) {
    m_parameters.fullscreen = !windowed;
    const bool valid = m_d3d && validate_presentation_parameters();
    m_reset_pending = true;
    return valid;
}

std::shared_ptr<graphics::PixelShader> GraphicsDevice::create_pixel_shader() {
    return std::make_shared<PixelShader>(this);
}

std::shared_ptr<graphics::VertexShader> GraphicsDevice::create_vertex_shader() {
    return std::make_shared<VertexShader>(this);
}

std::shared_ptr<graphics::VertexBuffer> GraphicsDevice::create_vertex_buffer(uint32_t vertex_count,
                                                                             graphics::VertexFormat format) {
    if (!m_device) return nullptr;
    uint32_t length = 0;
    if (!graphics_dx::native_buffer_length(vertex_count, graphics::vertex_format_size(format), length)) return nullptr;
    std::shared_ptr<d3d::VertexBuffer> native;
    if (d3d::failed(m_device->create_vertex_buffer(length, d3d::usage::kWriteOnly,
                                                   graphics_dx::fixed_function_code(format), d3d::pool::kDefault,
                                                   native)) ||
        !native) {
        return nullptr;
    }
    return std::make_shared<VertexBuffer>(this, std::move(native), vertex_count, format);
}

std::shared_ptr<graphics::IndexBuffer> GraphicsDevice::create_index_buffer(uint32_t index_count) {
    if (!m_device) return nullptr;
    uint32_t length = 0;
    if (!graphics_dx::native_buffer_length(index_count, graphics::IndexBuffer::kIndexSize, length)) return nullptr;
    std::shared_ptr<d3d::IndexBuffer> native;
    if (d3d::failed(m_device->create_index_buffer(length, d3d::usage::kWriteOnly,
                                                  d3d::format::kIndex16, d3d::pool::kDefault, native)) ||
        !native) {
        return nullptr;
    }
    return std::make_shared<IndexBuffer>(this, std::move(native), index_count);
}

std::shared_ptr<graphics::StaticPrimitive> GraphicsDevice::create_empty_primitive() {
    return std::make_shared<Primitive>(this);
}

std::shared_ptr<graphics::StaticPrimitive> GraphicsDevice::create_primitive(uint32_t vertex_count,
                                                                            graphics::VertexFormat format,
                                                                            uint32_t index_count) {
    return std::make_shared<Primitive>(this, vertex_count, format, index_count);
}

std::shared_ptr<graphics::BaseTexture> GraphicsDevice::create_texture() { return std::make_shared<Texture>(this); }

std::shared_ptr<graphics::BaseTexture> GraphicsDevice::create_cube_texture() {
    return std::make_shared<CubeTexture>(this);
}

std::shared_ptr<graphics::RenderTargetSet> GraphicsDevice::create_render_target_set() {
    return std::make_shared<RenderTargetSet>(this);
}

bool GraphicsDevice::is_ready() {
    return m_device && m_device->test_cooperative_level() == d3d::kOk && !m_reset_pending;
}

void GraphicsDevice::restore() {
    if (!m_device) return;
    d3d::Result result = m_device->test_cooperative_level();
    if (result != d3d::kDeviceNotReset && !m_reset_pending) return;

    m_reset_pending = false;
    for (const auto& resource : m_resources) resource->on_device_lost();
    m_caches.reset();
    // Keeps the colour target and lets the depth-stencil surface go.
    m_device->set_render_target(nullptr, nullptr);
    m_back_buffer.reset();
    if (m_current_pixel_shader) {
        m_device->set_pixel_shader(0);
        m_current_pixel_shader = 0;
    }
    if (m_current_vertex_shader) {
        m_device->set_vertex_shader(0);
        m_current_vertex_shader = 0;
    }
    m_current_vertex_buffer = nullptr;
    m_current_index_buffer = nullptr;

    result = m_device->reset(m_presentation);
    if (m_presentation.windowed && m_presentation.back_buffer_width != 0) {
        // Windowed validation keeps the back-buffer size, so the window is
        // placed for it again and the device reset a second time.
        graphics_dx::centre_window(window_of(m_parameters), m_parameters.width, m_parameters.height);
        result = m_device->reset(m_presentation);
    }
    if (d3d::succeeded(result)) {
        m_device->get_back_buffer(0, m_back_buffer);
        m_device->set_render_target(m_back_buffer, nullptr);
    }
    for (const auto& resource : m_resources) resource->on_device_restored();
}

void GraphicsDevice::begin_scene() {
    if (m_device) m_device->begin_scene();
}

void GraphicsDevice::end_scene() {
    if (m_device && m_in_scene) m_device->end_scene();
}

void GraphicsDevice::clear(uint32_t flags, float z, uint32_t stencil) {
    if (!m_device) return;
    m_device->clear(0, nullptr, flags & 7, image::pack_color(m_clear_color), z, stencil);
}

void GraphicsDevice::present() {
    if (!m_device) return;
    if (m_presentation.windowed && m_direct_draw) {
        m_direct_draw->wait_for_vertical_blank(d3d::vertical_blank::kBlockEnd);
    }
    const d3d::Result result = m_device->present(nullptr, nullptr, nullptr);
    // Any other failure is answered by the cooperative level, which the host
    // asks through is_ready on the next frame.
    if (result != d3d::kDeviceLost && d3d::failed(result)) m_device->test_cooperative_level();
}

void GraphicsDevice::reset_render_targets() {
    if (m_device) m_device->set_render_target(m_back_buffer, nullptr);
}

void GraphicsDevice::set_texture(const std::shared_ptr<graphics::BaseTexture>& texture, uint8_t stage) {
    if (!m_device || stage >= kStages) return;
    const auto* own = dynamic_cast<const BaseTexture*>(texture.get());
    const std::shared_ptr<d3d::Texture> native = own ? own->native_texture() : nullptr;
    if (m_caches.change_texture(stage, native)) m_device->set_texture(stage, native);
}

void GraphicsDevice::draw_primitive(graphics::PrimitiveType type, uint32_t primitive_count, const void* vertices,
                                    graphics::VertexFormat format) {
    const uint32_t native_type = to_dx8(type);
    if (!m_device) return;
    m_device->set_vertex_shader(graphics_dx::fixed_function_code(format));
    m_device->draw_primitive_up(native_type, primitive_count, vertices, graphics::vertex_format_size(format));
    m_current_vertex_buffer = nullptr;
}

void GraphicsDevice::draw_indexed_primitive(graphics::PrimitiveType type, uint32_t primitive_count,
                                            uint32_t vertex_count, const uint16_t* indices, const void* vertices,
                                            graphics::VertexFormat format) {
    const uint32_t native_type = to_dx8(type);
    if (!m_device) return;
    m_device->set_vertex_shader(graphics_dx::fixed_function_code(format));
    m_device->draw_indexed_primitive_up(native_type, 0, vertex_count, primitive_count, indices,
                                        d3d::format::kIndex16, vertices, graphics::vertex_format_size(format));
    m_current_vertex_buffer = nullptr;
    m_current_index_buffer = nullptr;
}

void GraphicsDevice::set_render_state(graphics::RenderState state, graphics::RenderStateValue value) {
    const uint32_t s = static_cast<uint32_t>(state);
    const uint32_t v = static_cast<uint32_t>(value);
    if (!m_device || s >= 256 || v >= 256) return;
    const uint32_t native_state = graphics::dx8_render_state_table()[s];
    // Further colour targets and the scissor test have no state here.
    if (native_state == graphics::kUnmapped) return;
    if (!m_caches.change_render_state(s, v)) return;
    m_device->set_render_state(native_state, graphics::render_state_value_table()[v]);
}

void GraphicsDevice::set_sampler_state(uint8_t stage, graphics::SamplerState state, graphics::SamplerStateValue value) {
    const uint32_t s = static_cast<uint32_t>(state);
    const uint32_t v = static_cast<uint32_t>(value);
    if (!m_device || stage >= kStages || s >= 256 || v >= 256) return;
    if (!m_caches.change_sampler_state(stage, s, v)) return;
    m_device->set_texture_stage_state(stage, graphics::dx8_sampler_state_table()[s],
                                      graphics::sampler_state_value_table()[v]);
}

void GraphicsDevice::set_stencil_reference(uint32_t value) {
    if (m_device) m_device->set_render_state(d3d::render_state::kStencilReference, value);
}

void GraphicsDevice::set_scissor_rect(int, int, int, int) {}

void GraphicsDevice::set_render_target_set(const graphics::RenderTargetSet& set) {
    if (!m_device || dynamic_cast<const RenderTargetSet*>(&set) == nullptr) return;
    // One colour target: targets 1 to 3 have nothing to go to.
    if (auto surface = std::static_pointer_cast<d3d::Surface>(set.target(0))) {
        m_device->set_render_target(surface, nullptr);
    }
}

mathematics::Vector2l GraphicsDevice::closest_display_mode(const mathematics::Vector2l& requested) {
    if (!m_d3d) return requested;
    m_d3d->get_adapter_display_mode(m_adapter, m_display_mode);
    if (m_parameters.color_format == 0) m_parameters.color_format = static_cast<int32_t>(m_display_mode.format);

    const d3d::DisplayMode desktop = m_display_mode;
    // Modes of every format are listed; only those of the colour format count.
    return graphics_dx::closest_display_mode(desktop, requested, [&](uint32_t number, d3d::DisplayMode& mode) {
        const bool listed = d3d::succeeded(m_d3d->enum_adapter_modes(m_adapter, number, m_display_mode));
        mode = m_display_mode;
        if (static_cast<int32_t>(mode.format) != m_parameters.color_format) mode.height = 0;
        return listed;
    });
}

void GraphicsDevice::set_view_matrix(const mathematics::Matrix4x4<float>& matrix) {
    if (m_device) m_device->set_transform(d3d::transform::kView, graphics_dx::native_matrix(matrix));
}

void GraphicsDevice::set_material(const image::Color4f&, const image::Color4f& ambient,
                                  const image::Color4f& specular) {
    if (m_device) m_device->set_material(graphics_dx::native_material(ambient, specular));
}

void GraphicsDevice::set_texture_factor(const image::Color4f& color) {
    if (m_device) m_device->set_render_state(d3d::render_state::kTextureFactor, image::pack_color(color));
}

uint32_t GraphicsDevice::texture_size(uint32_t n) {
    if ((m_adapter_caps.texture_caps & d3d::caps::kTexturePow2) != 0 &&
        (m_adapter_caps.texture_caps & d3d::caps::kTextureNonPow2Conditional) == 0) {
        return graphics::power_of_two_texture_size(n);
    }
    return n;
}

std::shared_ptr<image::Image> GraphicsDevice::capture_back_buffer(const mathematics::Vector2l& origin,
                                                                  const mathematics::Vector2l& size) {
    std::shared_ptr<d3d::Surface> surface;
    if (m_device) m_device->get_back_buffer(0, surface);
    return graphics_dx::capture_surface(surface.get(), origin, size);
}

void GraphicsDevice::add_device_resource(std::shared_ptr<graphics::DeviceResource> resource) {
    if (resource) m_resources.push_back(std::move(resource));
}

} // namespace graphics_dx8
} // namespace kx
