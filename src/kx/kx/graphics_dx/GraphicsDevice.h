/*
 * Drives a native Direct3D device whose call forms and resource classes come from Dx, with virtual
 * hooks for what else differs. Initialization validates the presentation parameters, makes the
 * native device and clears it; drawing and state calls return early while there is no device.
 * Changes of size or window mode only edit stored parameters and raise a pending flag, and the
 * device counts as not ready until restore performs the native reset. Caches and current-object
 * records mirror native state to spare calls, so restore must forget them whenever it resets.
 */
#pragma once

#include "kx/graphics/DeviceResource.h"
#include "kx/graphics/GraphicsDevice.h"
#include "kx/graphics/IndexBuffer.h"
#include "kx/graphics/native_state_tables.h"
#include "kx/graphics/vertex_format.h"
#include "kx/graphics_dx/StateCaches.h"
#include "kx/graphics_dx/device_rules.h"
#include "kx/graphics_dx/native_values.h"
#include "kx/image/Image.h"
#include "platform/process/MessageBox.h"
#include "platform/soft_device/Buffers.h"
#include "platform/soft_device/Surface.h"
#include "platform/soft_device/Types.h"

#include <memory>
#include <vector>

namespace kx {
namespace graphics_dx {

// Forward declarations are enough here: the members are plain pointers, and the cast in
// set_texture needs the full BaseTexture only once that method is instantiated.
template <typename Dx>
class VertexBuffer;
template <typename Dx>
class IndexBuffer;
template <typename Dx>
class BaseTexture;

// The device both Direct3D plug-ins share: creation, presentation, device
// loss, the state caches, draws from the caller's memory and the making of
// resources. Dx is a plug-in's description of its native interface (the forms
// its calls take) and of its own resource classes; what the native interface
// makes different otherwise, each plug-in's device adds.
template <typename Dx>
class GraphicsDevice : public graphics::GraphicsDevice {
public:
    using NativeObject = typename Dx::Direct3D;
    using NativeDevice = typename Dx::NativeDevice;

    bool initialize(const graphics::DeviceParameters& parameters) override;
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
    void set_texture(const std::shared_ptr<graphics::BaseTexture>& texture, uint8_t stage) override;
    void draw_indexed_primitive(graphics::PrimitiveType type, uint32_t primitive_count, uint32_t vertex_count,
                                const uint16_t* indices, const void* vertices, graphics::VertexFormat format) override;
    void draw_primitive(graphics::PrimitiveType type, uint32_t primitive_count, const void* vertices,
                        graphics::VertexFormat format) override;
    void set_sampler_state(uint8_t stage, graphics::SamplerState state, graphics::SamplerStateValue value) override;
    void set_stencil_reference(uint32_t value) override;
    mathematics::Vector2l closest_display_mode(const mathematics::Vector2l& requested) override;
    void set_view_matrix(const mathematics::Matrix4x4<float>& matrix) override;
    void set_material(const image::Color4f& first, const image::Color4f& ambient,
                      const image::Color4f& specular) override;
    void set_texture_factor(const image::Color4f& color) override;
    uint32_t texture_size(uint32_t n) override;
    std::shared_ptr<image::Image> capture_back_buffer(const mathematics::Vector2l& origin,
                                                      const mathematics::Vector2l& size) override;

    // Resources told about device loss and restore, in the order they were added.
    void add_device_resource(std::shared_ptr<graphics::DeviceResource> resource);

    // Null before the device is made and after a failed creation, which is why IndexBuffer::apply
    // tests it before binding.
    const std::shared_ptr<NativeDevice>& native_device() const { return m_device; }
    const platform::soft_device::PresentParameters& presentation_parameters() const { return m_presentation; }
    uint32_t adapter() const { return m_adapter; }

    // The buffers whose storage the native draws read now; buffers forget
    // themselves here when they go.
    VertexBuffer<Dx>* current_vertex_buffer() const { return m_current_vertex_buffer; }
    void set_current_vertex_buffer(VertexBuffer<Dx>* buffer) { m_current_vertex_buffer = buffer; }
    IndexBuffer<Dx>* current_index_buffer() const { return m_current_index_buffer; }
    void set_current_index_buffer(IndexBuffer<Dx>* buffer) { m_current_index_buffer = buffer; }

    // The native shaders set last; an empty handle is none.
    const typename Dx::PixelShaderHandle& current_pixel_shader() const { return m_current_pixel_shader; }
    // Only records the handle and makes no native call. restore reads the record to decide whether
    // a shader has to be unset before the reset.
    void set_current_pixel_shader(typename Dx::PixelShaderHandle shader) {
        m_current_pixel_shader = std::move(shader);
    }
    const typename Dx::VertexShaderHandle& current_vertex_shader() const { return m_current_vertex_shader; }
    void set_current_vertex_shader(typename Dx::VertexShaderHandle shader) {
        m_current_vertex_shader = std::move(shader);
    }

protected:
    using DisplayMode = platform::soft_device::DisplayMode;
    using Surface = platform::soft_device::Surface;

    // Works on the given native object (null: none could be made).
    GraphicsDevice(graphics::GraphicsDeviceContext* context, std::shared_ptr<NativeObject> d3d)
        : graphics::GraphicsDevice(context), m_d3d(std::move(d3d)) {}

    // Full-screen validation: looks through the listed modes for the one the
    // parameters ask for (is_requested_mode), each read into the display mode.
    virtual bool find_requested_mode() = 0;
    // Fills the zeroed presentation parameters from the parameters and the
    // display mode; the depth-stencil format is chosen afterwards.
    virtual void fill_presentation_parameters() = 0;
    // Mode number of those closest_display_mode weighs, read through the display
    // mode; false past the last. A mode that does not count has height 0.
    virtual bool listed_mode(uint32_t number, DisplayMode& mode) = 0;
    // The native vertex source of a draw from the caller's memory.
    virtual void set_vertex_source(graphics::VertexFormat format) = 0;
    // Right after the native device is made, before anything is asked of it.
    virtual void on_device_created() {}
    // Before the first native reset of restore, and before the second one that
    // follows placing the window for a windowed size.
    virtual void before_reset() {}
    virtual void after_window_placed() {}

    bool validate_presentation_parameters();
    // The desktop mode into the display mode; a colour format of 0 becomes its format.
    void read_desktop_mode();
    // The display mode has the parameters' width, height and colour format.
    bool is_requested_mode() const;
    platform::soft_device::WindowHandle window() const {
        return static_cast<platform::soft_device::WindowHandle>(m_parameters.window);
    }

    // Dropped when initialize fails. From then on set_windowed reports an invalid mode and
    // closest_display_mode hands back the size it was given.
    std::shared_ptr<NativeObject> m_d3d;
    std::shared_ptr<NativeDevice> m_device;
    // Working storage shared by validation and the mode search: read_desktop_mode overwrites it
    // with the desktop mode, and a full-screen search leaves the mode it found here.
    DisplayMode m_display_mode;
    // Passed to create_device and to each reset, so an edit made in between takes effect only at
    // the next reset.
    platform::soft_device::PresentParameters m_presentation;
    uint32_t m_adapter = 0;
    std::shared_ptr<Surface> m_back_buffer;
    // Lets repeated texture and sampler settings skip the native call. The contents are true only
    // until the next reset.
    StateCaches m_caches;
    typename Dx::VertexShaderHandle m_current_vertex_shader{};
    typename Dx::PixelShaderHandle m_current_pixel_shader{};
    // Not owned. The pointer is compared and replaced but not followed here, and a buffer has to
    // clear it before it is destroyed.
    VertexBuffer<Dx>* m_current_vertex_buffer = nullptr;
    IndexBuffer<Dx>* m_current_index_buffer = nullptr;
    // Ownership is shared, so an added resource stays alive for the notices even when its other
    // owners let it go.
    std::vector<std::shared_ptr<graphics::DeviceResource>> m_resources;
    // Raised by set_resolution and set_windowed, and lowered by restore just before it starts the
    // reset work.
    bool m_reset_pending = false;
    // Those of the adapter, read before the device is made, and the best known:
    // the adapter's until the device answers with its own.
    platform::soft_device::Caps m_adapter_caps;
    platform::soft_device::Caps m_caps;
};

// The order is fixed: the parameters are stored first because the adapter, the window and the
// validation all read them, and validation must fill m_presentation before create_device receives
// it. Failures after the first check also drop the native object, so another attempt on this
// device stops at the null test.
template <typename Dx>
bool GraphicsDevice<Dx>::initialize(const graphics::DeviceParameters& parameters) {
    namespace sd = platform::soft_device;
    // Version 1.1 of the vertex shaders.
    constexpr uint32_t kVertexShader11 = 0xFFFE0100;
    m_parameters = parameters;
    m_adapter = Dx::adapter(m_parameters);
    if (!m_d3d) {
        platform::process::show_message_box("!m_d3d", "Debug");
        return false;
    }
    if (!validate_presentation_parameters()) {
        platform::process::show_message_box("!validate_presentation_parameters", "Debug");
        m_d3d.reset();
        return false;
    }
    m_d3d->get_device_caps(m_adapter, sd::device_type::kHardware, m_adapter_caps);
    m_caps = m_adapter_caps;
    uint32_t flags = sd::create_flags::kSoftwareVertexProcessing;
    // Both conditions must hold for hardware processing on a pure device. The comparison is
    // strict: a reported version of 0xFFFE0100 stays with software processing, while 0xFFFE0101
    // passes.
    if ((m_adapter_caps.device_caps & sd::caps::kDeviceHardwareTransformAndLight) != 0 &&
        m_adapter_caps.vertex_shader_version > kVertexShader11) {
        flags = sd::create_flags::kHardwareVertexProcessing | sd::create_flags::kPureDevice;
    }
    // The loader thread makes textures while the UI thread draws.
    flags |= sd::create_flags::kMultithreaded;
    // A success code that comes without a device counts as a failure too, since everything below
    // dereferences m_device.
    if (sd::failed(m_d3d->create_device(m_adapter, sd::device_type::kHardware, window(), flags, m_presentation,
                                        m_device)) ||
        !m_device) {
        m_device.reset();
        m_d3d.reset();
        return false;
    }
    on_device_created();
    m_device->get_device_caps(m_caps);
    Dx::back_buffer(*m_device, m_back_buffer);
    reset_render_targets();
    m_parameters.flag = false;
    // Has to follow the creation of the device, because clear returns early while m_device is
    // null.
    clear(Dx::kFirstClear, 0.0f, 0);
    return true;
}

// Needs m_d3d, which both callers have tested or had tested for them. The format is filled in only
// while the request is 0 and then stays in the parameters, so later calls compare against that
// format even if the desktop has changed since.
template <typename Dx>
void GraphicsDevice<Dx>::read_desktop_mode() {
    m_d3d->get_adapter_display_mode(m_adapter, m_display_mode);
    if (m_parameters.color_format == 0) m_parameters.color_format = static_cast<int32_t>(m_display_mode.format);
}

// Width, height and colour format must all match exactly; nothing else in the mode is looked at.
// The casts bring the unsigned native values to the signed type of the parameters.
template <typename Dx>
bool GraphicsDevice<Dx>::is_requested_mode() const {
    return static_cast<int32_t>(m_display_mode.width) == m_parameters.width &&
           static_cast<int32_t>(m_display_mode.height) == m_parameters.height &&
           static_cast<int32_t>(m_display_mode.format) == m_parameters.color_format;
}

// Starts from the desktop mode, lets the full-screen search replace it, rebuilds m_presentation
// and then picks a depth-stencil format that the adapter supports with the resulting mode. The
// result is false when no listed mode matches or when none of the three depth formats is accepted.
// It runs at initialization and again on each change between windowed and full screen.
template <typename Dx>
bool GraphicsDevice<Dx>::validate_presentation_parameters() {
    namespace sd = platform::soft_device;
    read_desktop_mode();
    // Returning here leaves the previous presentation parameters in place, because they are
    // rebuilt only after this test.
    if (m_parameters.fullscreen && !find_requested_mode()) return false;

    // Starting from fresh values keeps settings of the previous mode from leaking into the new one
    // when the window mode changes.
    m_presentation = sd::PresentParameters();
    fill_presentation_parameters();
    m_presentation.auto_depth_stencil_format = sd::format::kUnknown;
    // The first accepted format wins, so the order is a preference for stencil bits: eight, then
    // four, then one. If D24S8 is refused and D24X4S4 accepted, D15S1 is not asked about.
    for (sd::Format depth : {sd::format::kD24S8, sd::format::kD24X4S4, sd::format::kD15S1}) {
        if (sd::succeeded(m_d3d->check_device_format(m_adapter, sd::device_type::kHardware, m_display_mode.format,
                                                     sd::usage::kDepthStencil, sd::resource_type::kSurface,
                                                     depth))) {
            m_presentation.auto_depth_stencil_format = depth;
            break;
        }
    }
    return m_presentation.auto_depth_stencil_format != sd::format::kUnknown;
}

// The size goes into both structures for different readers: the native reset takes it from
// m_presentation, while restore sizes the window from m_parameters, which also outlives a later
// rebuild of m_presentation. Nothing native happens until restore runs.
template <typename Dx>
void GraphicsDevice<Dx>::set_resolution(const mathematics::Vector2l& size) {
    m_parameters.width = size.x;
    m_parameters.height = size.y;
    m_presentation.back_buffer_width = static_cast<uint32_t>(size.x);
    m_presentation.back_buffer_height = static_cast<uint32_t>(size.y);
    m_reset_pending = true;
}

template <typename Dx>
bool GraphicsDevice<Dx>::set_windowed(bool windowed) {
    m_parameters.fullscreen = !windowed;
    // Without the native object nothing can be checked; the mode is not valid.
    const bool valid = m_d3d && validate_presentation_parameters();
    // Raised whatever the validation says, because the requested mode in m_parameters has already
    // changed.
    m_reset_pending = true;
    return valid;
}

// The downcast holds only if Dx::Device is the class that derives from GraphicsDevice<Dx>. The
// other create methods depend on the same rule.
template <typename Dx>
std::shared_ptr<graphics::PixelShader> GraphicsDevice<Dx>::create_pixel_shader() {
    return std::make_shared<typename Dx::PixelShader>(static_cast<typename Dx::Device*>(this));
}

template <typename Dx>
std::shared_ptr<graphics::VertexShader> GraphicsDevice<Dx>::create_vertex_shader() {
    return std::make_shared<typename Dx::VertexShader>(static_cast<typename Dx::Device*>(this));
}

// Null means that there is no device, that native_buffer_length turned the size down, or that the
// native creation failed, so the caller has to test the result.
template <typename Dx>
std::shared_ptr<graphics::VertexBuffer> GraphicsDevice<Dx>::create_vertex_buffer(uint32_t vertex_count,
                                                                                 graphics::VertexFormat format) {
    namespace sd = platform::soft_device;
    if (!m_device) return nullptr;
    uint32_t length = 0;
    if (!native_buffer_length(vertex_count, graphics::vertex_format_size(format), length)) return nullptr;
    std::shared_ptr<sd::VertexBuffer> native;
    // Direct3D requires default-pool resources to be released before a device reset, and
    // write-only storage is not meant to be read back through a lock.
    if (sd::failed(m_device->create_vertex_buffer(length, sd::usage::kWriteOnly, Dx::buffer_vertex_code(format),
                                                  sd::pool::kDefault, native)) ||
        !native) {
        return nullptr;
    }
    return std::make_shared<typename Dx::VertexBuffer>(static_cast<typename Dx::Device*>(this), std::move(native),
                                                       vertex_count, format);
}

template <typename Dx>
std::shared_ptr<graphics::IndexBuffer> GraphicsDevice<Dx>::create_index_buffer(uint32_t index_count) {
    namespace sd = platform::soft_device;
    if (!m_device) return nullptr;
    uint32_t length = 0;
    if (!native_buffer_length(index_count, graphics::IndexBuffer::kIndexSize, length)) return nullptr;
    std::shared_ptr<sd::IndexBuffer> native;
    // The format must agree with kIndexSize, which sets the byte length above. Sixteen-bit indices
    // can reach vertices 0 to 65535.
    if (sd::failed(m_device->create_index_buffer(length, sd::usage::kWriteOnly, sd::format::kIndex16,
                                                 sd::pool::kDefault, native)) ||
        !native) {
        return nullptr;
    }
    // The buffer keeps the device as a plain pointer and uses it in its destructor, so the device
    // must outlive it.
    return std::make_shared<typename Dx::IndexBuffer>(static_cast<typename Dx::Device*>(this), std::move(native),
                                                      index_count);
}

// m_device is not tested here, so unlike the two buffer makers this hands out an object even
// before the native device exists. The same goes for shaders, textures and render target sets.
template <typename Dx>
std::shared_ptr<graphics::StaticPrimitive> GraphicsDevice<Dx>::create_empty_primitive() {
    return std::make_shared<typename Dx::Primitive>(static_cast<typename Dx::Device*>(this));
}

template <typename Dx>
std::shared_ptr<graphics::StaticPrimitive> GraphicsDevice<Dx>::create_primitive(uint32_t vertex_count,
                                                                                graphics::VertexFormat format,
                                                                                uint32_t index_count) {
    return std::make_shared<typename Dx::Primitive>(static_cast<typename Dx::Device*>(this), vertex_count, format,
                                                    index_count);
}

template <typename Dx>
std::shared_ptr<graphics::BaseTexture> GraphicsDevice<Dx>::create_texture() {
    return std::make_shared<typename Dx::Texture>(static_cast<typename Dx::Device*>(this));
}

template <typename Dx>
std::shared_ptr<graphics::BaseTexture> GraphicsDevice<Dx>::create_cube_texture() {
    return std::make_shared<typename Dx::CubeTexture>(static_cast<typename Dx::Device*>(this));
}

template <typename Dx>
std::shared_ptr<graphics::RenderTargetSet> GraphicsDevice<Dx>::create_render_target_set() {
    return std::make_shared<typename Dx::RenderTargetSet>(static_cast<typename Dx::Device*>(this));
}

// A lost device, one waiting for a reset and a pending change of size or mode all count as not
// ready. The null test comes first because the cooperative level is asked of the device itself.
template <typename Dx>
bool GraphicsDevice<Dx>::is_ready() {
    return m_device && m_device->test_cooperative_level() == platform::soft_device::kOk && !m_reset_pending;
}

// Works in a fixed order: resources let go, caches and native bindings are cleared, the device is
// reset, the back buffer is bound again, and resources are told to come back. A healthy device
// without a pending change is left alone.
template <typename Dx>
void GraphicsDevice<Dx>::restore() {
    namespace sd = platform::soft_device;
    if (!m_device) return;
    // A pending change goes ahead whatever this reports. Without one, only the answer that the
    // device can be reset now leads on.
    sd::Result result = m_device->test_cooperative_level();
    // A device that is merely lost waits until it can be reset.
    if (result != sd::kDeviceNotReset && !m_reset_pending) return;

    m_reset_pending = false;
    // Must precede the reset, while resources can still release native storage that would make it
    // fail.
    for (const auto& resource : m_resources) resource->on_device_lost();
    // A reset returns the native device to its default states. With the old entries kept, setting
    // the same value again would look like a repeat and never reach the device.
    m_caches.reset();
    // The binding and the stored reference both go, since Direct3D refuses a reset while
    // references to the back buffer are held.
    Dx::set_colour_target(*m_device, nullptr);
    m_back_buffer.reset();
    // The record is cleared together with the native shader, so that nothing takes the old shader
    // for the one still set after the reset.
    if (m_current_pixel_shader) {
        m_device->set_pixel_shader({});
        m_current_pixel_shader = {};
    }
    if (m_current_vertex_shader) {
        m_device->set_vertex_shader({});
        m_current_vertex_shader = {};
    }
    // A reset drops the native stream and index sources as well.
    m_current_vertex_buffer = nullptr;
    // If this kept its value, IndexBuffer::apply would return early for that buffer and the next
    // indexed draw would have no native index source.
    m_current_index_buffer = nullptr;

    before_reset();
    result = m_device->reset(m_presentation);
    // Full screen needs no window placement. With a width of 0 in windowed mode Direct3D takes the
    // size from the window itself, so the first reset is enough.
    if (m_presentation.windowed && m_presentation.back_buffer_width != 0) {
        // A windowed size: the window takes it, centred on its display's
        // work area, and the device is reset again.
        centre_window(window(), m_parameters.width, m_parameters.height);
        after_window_placed();
        // This result replaces the first one, so a failed first reset does not matter when the
        // second succeeds.
        result = m_device->reset(m_presentation);
    }

    // After a failed reset the back buffer stays forgotten until one succeeds.
    if (sd::succeeded(result)) {
        Dx::back_buffer(*m_device, m_back_buffer);
        Dx::set_colour_target(*m_device, m_back_buffer);
    }
    // Runs after a failed reset as well, so the loss notice above is followed by a restore notice
    // in the same pass.
    for (const auto& resource : m_resources) resource->on_device_restored();
}

template <typename Dx>
void GraphicsDevice<Dx>::begin_scene() {
    if (m_device) m_device->begin_scene();
}

template <typename Dx>
void GraphicsDevice<Dx>::end_scene() {
    if (m_device && m_in_scene) m_device->end_scene();
}

template <typename Dx>
void GraphicsDevice<Dx>::clear(uint32_t flags, float z, uint32_t stencil) {
    if (!m_device) return;
    // Only the low three flag bits pass, so 15 becomes 7. A count of 0 without rectangles makes
    // Direct3D clear the whole viewport.
    m_device->clear(0, nullptr, flags & 7, image::pack_color(m_clear_color), z, stencil);
}

template <typename Dx>
void GraphicsDevice<Dx>::set_texture(const std::shared_ptr<graphics::BaseTexture>& texture, uint8_t stage) {
    if (!m_device || stage >= StateCaches::kStages) return;
    // A null pointer or a texture of another class fails the cast and is treated as no texture,
    // which unbinds the stage.
    const auto* own = dynamic_cast<const BaseTexture<Dx>*>(texture.get());
    const std::shared_ptr<platform::soft_device::Texture> native = own ? own->native_texture() : nullptr;
    // The cache is updated by the same call that reports the change, so the native call must
    // follow whenever it says true or the two would disagree.
    if (m_caches.change_texture(stage, native)) m_device->set_texture(stage, native);
}

// The stride comes from the format alone, so the caller's vertices must be packed without padding:
// a position, a normal and one coordinate pair lie 12 + 4 + 8 = 24 bytes apart. The vertex source
// has to be set before the draw, which reads the memory by it.
template <typename Dx>
void GraphicsDevice<Dx>::draw_primitive(graphics::PrimitiveType type, uint32_t primitive_count, const void* vertices,
                                        graphics::VertexFormat format) {
    const uint32_t native_type = Dx::primitive_type(type);
    if (!m_device) return;
    set_vertex_source(format);
    m_device->draw_primitive_up(native_type, primitive_count, vertices, graphics::vertex_format_size(format));
    // Drawing from memory unbinds the native stream source.
    m_current_vertex_buffer = nullptr;
}

template <typename Dx>
void GraphicsDevice<Dx>::draw_indexed_primitive(graphics::PrimitiveType type, uint32_t primitive_count,
                                                uint32_t vertex_count, const uint16_t* indices, const void* vertices,
                                                graphics::VertexFormat format) {
    const uint32_t native_type = Dx::primitive_type(type);
    if (!m_device) return;
    set_vertex_source(format);
    // The 0 is the lowest vertex index used, so the indices are expected to lie between 0 and
    // vertex_count - 1.
    m_device->draw_indexed_primitive_up(native_type, 0, vertex_count, primitive_count, indices,
                                        platform::soft_device::format::kIndex16, vertices,
                                        graphics::vertex_format_size(format));
    // This kind of draw leaves both the stream and the index source unset in Direct3D. Forgetting
    // both buffers makes their next use bind them again.
    m_current_vertex_buffer = nullptr;
    m_current_index_buffer = nullptr;
}

template <typename Dx>
void GraphicsDevice<Dx>::set_sampler_state(uint8_t stage, graphics::SamplerState state,
                                           graphics::SamplerStateValue value) {
    const uint32_t s = static_cast<uint32_t>(state);
    const uint32_t v = static_cast<uint32_t>(value);
    // The value indexes a table of 256 entries below, so larger numbers are turned away before the
    // lookup and before the cache sees them.
    if (!m_device || stage >= StateCaches::kStages || s >= 256 || v >= 256) return;
    if (!m_caches.change_sampler_state(stage, s, v)) return;
    // The state goes on unmapped because its native number depends on the interface: Direct3D 9
    // splits these states between samplers and texture stages, while Direct3D 8 has them all on
    // texture stages. The values share one table.
    Dx::set_sampler_state(*m_device, stage, s, graphics::sampler_state_value_table()[v]);
}

template <typename Dx>
void GraphicsDevice<Dx>::set_stencil_reference(uint32_t value) {
    // Not cached, so each call with a device reaches it.
    if (m_device) m_device->set_render_state(platform::soft_device::render_state::kStencilReference, value);
}

template <typename Dx>
mathematics::Vector2l GraphicsDevice<Dx>::closest_display_mode(const mathematics::Vector2l& requested) {
    if (!m_d3d) return requested;
    read_desktop_mode();
    // A copy is needed because listed_mode reads the modes through m_display_mode, which would
    // overwrite the desktop mode during the search.
    const DisplayMode desktop = m_display_mode;
    // The namespace is spelled out because the plain name would find this method and not the free
    // function that does the weighing.
    return graphics_dx::closest_display_mode(desktop, requested, [&](uint32_t number, DisplayMode& mode) {
        return listed_mode(number, mode);
    });
}

template <typename Dx>
void GraphicsDevice<Dx>::set_view_matrix(const mathematics::Matrix4x4<float>& matrix) {
    if (m_device) m_device->set_transform(platform::soft_device::transform::kView, native_matrix(matrix));
}

template <typename Dx>
void GraphicsDevice<Dx>::set_material(const image::Color4f&, const image::Color4f& ambient,
                                      const image::Color4f& specular) {
    if (m_device) m_device->set_material(native_material(ambient, specular));
}

template <typename Dx>
void GraphicsDevice<Dx>::set_texture_factor(const image::Color4f& color) {
    if (m_device) {
        m_device->set_render_state(platform::soft_device::render_state::kTextureFactor, image::pack_color(color));
    }
}

// Only an adapter that demands powers of two without the conditional exception gets an adjusted
// size. With kTexturePow2 set alone, 300 goes to power_of_two_texture_size; with both bits set, or
// with neither, 300 comes back unchanged.
template <typename Dx>
uint32_t GraphicsDevice<Dx>::texture_size(uint32_t n) {
    namespace sd = platform::soft_device;
    const sd::Caps& caps = Dx::kTextureSizeOnAdapterCaps ? m_adapter_caps : m_caps;
    if ((caps.texture_caps & sd::caps::kTexturePow2) != 0 &&
        (caps.texture_caps & sd::caps::kTextureNonPow2Conditional) == 0) {
        return graphics::power_of_two_texture_size(n);
    }
    return n;
}

template <typename Dx>
std::shared_ptr<image::Image> GraphicsDevice<Dx>::capture_back_buffer(const mathematics::Vector2l& origin,
                                                                      const mathematics::Vector2l& size) {
    std::shared_ptr<Surface> surface;
    // Asks for the surface afresh, because m_back_buffer is empty after a failed reset. The local
    // reference ends with this call and so cannot hold up a later reset; without a device,
    // capture_surface receives null.
    if (m_device) Dx::back_buffer(*m_device, surface);
    return capture_surface(surface.get(), origin, size);
}

template <typename Dx>
void GraphicsDevice<Dx>::add_device_resource(std::shared_ptr<graphics::DeviceResource> resource) {
    // Null is dropped here because restore calls through each entry without a test. Duplicates are
    // kept, so a resource added twice is told twice.
    if (resource) m_resources.push_back(std::move(resource));
}

} // namespace graphics_dx
} // namespace kx
