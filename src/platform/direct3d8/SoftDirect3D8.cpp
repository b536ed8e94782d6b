/*
 * Puts the interfaces of this graphics version on top of the shared software device. Most device
 * calls go straight to the core; the others translate what differs, such as sampler settings given
 * as stage states or a base vertex given with the indices. create_direct3d8 starts SDL video and
 * returns the entry object, whose create_device builds a core and wraps it. A separate object,
 * with its own hold on SDL video, paces callers to the display's refresh rate. The functions at
 * the end look behind the public interface to simulate a loss and read counters.
 */
#include "platform/direct3d8/Direct3D8.h"
#include "platform/direct3d8/DirectDraw.h"
#include "platform/direct3d8/TestHooks.h"
#include "platform/process/Clock.h"
#include "platform/soft_device/Capabilities.h"
#include "platform/soft_device/DisplayModes.h"
#include "platform/soft_device/SoftDevice.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

namespace platform {
namespace direct3d8 {

namespace {

// Shared by the DirectDraw objects of the process, and atomic so that waits on different threads
// are not lost from the count.
std::atomic<uint64_t> g_vertical_blank_waits{0};

// The sampler state of the shared device a texture-stage state of this
// version stands for; 0 when it is a stage state there too.
uint32_t sampler_state_of(uint32_t stage_state) {
    // The caller takes 0 to mean "no sampler state", so this relies on none of the shared device's
    // sampler constants being 0.
    switch (stage_state) {
    case stage_sampler_state::kAddressU:
        return sampler_state::kAddressU;
    case stage_sampler_state::kAddressV:
        return sampler_state::kAddressV;
    case stage_sampler_state::kAddressW:
        return sampler_state::kAddressW;
    case stage_sampler_state::kBorderColor:
        return sampler_state::kBorderColor;
    case stage_sampler_state::kMagFilter:
        return sampler_state::kMagFilter;
    case stage_sampler_state::kMinFilter:
        return sampler_state::kMinFilter;
    case stage_sampler_state::kMipFilter:
        return sampler_state::kMipFilter;
    case stage_sampler_state::kMaxMipLevel:
        return sampler_state::kMaxMipLevel;
    default:
        return 0;
    }
}

// This version's face of the shared software device.
class SoftDevice8 : public Device {
public:
    // The core must not be null: the methods use it unchecked, and create_device builds this
    // object only once it has one.
    explicit SoftDevice8(std::shared_ptr<soft_device::SoftDevice> core) : core_(std::move(core)) {}

    soft_device::SoftDevice& core() { return *core_; }

    Result test_cooperative_level() override { return core_->test_cooperative_level(); }
    // The base vertex is cleared and the call counted before the core answers, so both happen even
    // when the reset fails; resets() counts attempts, not successes.
    Result reset(PresentParameters& parameters) override {
        base_vertex_ = 0;
        ++resets_;
        return core_->reset(parameters);
    }
    uint32_t resets() const { return resets_; }
    Result get_device_caps(Caps& caps) override { return core_->get_device_caps(caps); }

    // The shared call takes one more leading index, which this interface does not offer, so it is
    // fixed at 0.
    Result get_back_buffer(uint32_t index, std::shared_ptr<Surface>& surface) override {
        return core_->get_back_buffer(0, index, surface);
    }
    Result set_render_target(const std::shared_ptr<Surface>& color, const std::shared_ptr<Surface>&) override {
        // The depth-stencil surface is accepted and not kept: nothing tests depth.
        return color ? core_->set_render_target(0, color) : kOk;
    }

    Result begin_scene() override { return core_->begin_scene(); }
    Result end_scene() override { return core_->end_scene(); }
    Result clear(uint32_t rect_count, const Rect* rects, uint32_t flags, uint32_t color, float z,
                 uint32_t stencil) override {
        return core_->clear(rect_count, rects, flags, color, z, stencil);
    }
    Result present(const Rect* source, const Rect* destination, WindowHandle window) override {
        return core_->present(source, destination, window);
    }

    Result set_texture(uint32_t stage, const std::shared_ptr<Texture>& texture) override {
        return core_->set_texture(stage, texture);
    }
    Result set_render_state(uint32_t state, uint32_t value) override {
        // This version has no scissor test and one colour target.
        if (state == render_state::kScissorTestEnable || state == render_state::kColorWriteEnable1 ||
            state == render_state::kColorWriteEnable2 || state == render_state::kColorWriteEnable3) {
            return kInvalidCall;
        }
        return core_->set_render_state(state, value);
    }
    // A state with a sampler counterpart goes to the sampler that has the stage's number, with its
    // value unchanged; the rest stay stage states under the same number.
    Result set_texture_stage_state(uint32_t stage, uint32_t state, uint32_t value) override {
        if (const uint32_t sampler = sampler_state_of(state)) return core_->set_sampler_state(stage, sampler, value);
        return core_->set_texture_stage_state(stage, state, value);
    }
    Result set_transform(uint32_t state, const Matrix& matrix) override { return core_->set_transform(state, matrix); }
    Result set_material(const Material& material) override { return core_->set_material(material); }

    // The handle is itself the vertex format code, so it is passed on as one and no shader object
    // is looked up.
    Result set_vertex_shader(uint32_t handle) override { return core_->set_fvf(handle); }
    // There are no pixel shaders here, so only 0, which selects none, is accepted.
    Result set_pixel_shader(uint32_t handle) override { return handle == 0 ? kOk : kInvalidCall; }
    Result set_stream_source(uint32_t stream, const std::shared_ptr<VertexBuffer>& buffer, uint32_t stride) override {
        return core_->set_stream_source(stream, buffer, 0, stride);
    }
    // The shared device wants the base vertex with each indexed draw, so it is kept here until
    // then. It changes only when the core accepts the buffer; after a refused call the former
    // value still applies.
    Result set_indices(const std::shared_ptr<IndexBuffer>& buffer, uint32_t base_vertex) override {
        const Result result = core_->set_indices(buffer);
        if (succeeded(result)) base_vertex_ = base_vertex;
        return result;
    }

    Result draw_primitive(uint32_t type, uint32_t start_vertex, uint32_t primitive_count) override {
        return core_->draw_primitive(type, start_vertex, primitive_count);
    }
    // The core takes a signed base vertex. A value such as 0x80000000 would turn negative in the
    // cast, so it is refused here, at the draw, although set_indices accepted it.
    Result draw_indexed_primitive(uint32_t type, uint32_t min_index, uint32_t vertex_count, uint32_t start_index,
                                  uint32_t primitive_count) override {
        if (base_vertex_ > 0x7FFFFFFFu) return kInvalidCall;
        return core_->draw_indexed_primitive(type, static_cast<int32_t>(base_vertex_), min_index, vertex_count,
                                             start_index, primitive_count);
    }
    Result draw_primitive_up(uint32_t type, uint32_t primitive_count, const void* vertices, uint32_t stride) override {
        return core_->draw_primitive_up(type, primitive_count, vertices, stride);
    }
    // The stored base vertex is not applied: it belongs to the buffer given to set_indices, while
    // vertices and indices come from the caller's memory here.
    Result draw_indexed_primitive_up(uint32_t type, uint32_t min_index, uint32_t vertex_count,
                                     uint32_t primitive_count, const void* indices, Format index_format,
                                     const void* vertices, uint32_t stride) override {
        return core_->draw_indexed_primitive_up(type, min_index, vertex_count, primitive_count, indices, index_format,
                                                vertices, stride);
    }

    Result create_texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                          uint32_t pool, std::shared_ptr<Texture>& texture) override {
        return core_->create_texture(width, height, levels, usage, format, pool, texture);
    }
    Result create_vertex_buffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                std::shared_ptr<VertexBuffer>& buffer) override {
        return core_->create_vertex_buffer(length, usage, fvf, pool, buffer);
    }
    Result create_index_buffer(uint32_t length, uint32_t usage, Format format, uint32_t pool,
                               std::shared_ptr<IndexBuffer>& buffer) override {
        return core_->create_index_buffer(length, usage, format, pool, buffer);
    }

private:
    std::shared_ptr<soft_device::SoftDevice> core_;
    uint32_t base_vertex_ = 0;
    uint32_t resets_ = 0;
};

class SoftDirect3D8 : public Direct3D8 {
public:
    // Gives back the video reference that create_direct3d8 took. SDL counts these, so video stays
    // up while another holder remains.
    ~SoftDirect3D8() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    Result get_adapter_display_mode(uint32_t adapter, DisplayMode& mode) override {
        return desktop_mode(adapter, mode) ? kOk : kInvalidCall;
    }

    // Uses the same list as enum_adapter_modes, so an index below this count is valid there as
    // long as the list does not change between the calls.
    uint32_t get_adapter_mode_count(uint32_t adapter) override {
        return static_cast<uint32_t>(all_adapter_modes(adapter).size());
    }

    Result enum_adapter_modes(uint32_t adapter, uint32_t mode, DisplayMode& result) override {
        return soft_device::mode_at(all_adapter_modes(adapter), mode, result);
    }

    Result check_device_format(uint32_t adapter, uint32_t device_type, Format adapter_format, uint32_t usage,
                               uint32_t resource_type, Format check_format) override {
        return soft_device::check_format(adapter, device_type, adapter_format, usage, resource_type, check_format);
    }

    Result get_device_caps(uint32_t adapter, uint32_t device_type, Caps& caps) override {
        return adapter_caps(adapter, device_type, caps);
    }

    // device is emptied first, so a failed call leaves null and not an earlier device. Only the
    // hardware type on a known adapter with a focus window gets as far as the core, which reports
    // its own outcome through result.
    Result create_device(uint32_t adapter, uint32_t device_type, WindowHandle focus_window, uint32_t behaviour_flags,
                         PresentParameters& parameters, std::shared_ptr<Device>& device) override {
        device.reset();
        if (adapter >= adapter_count() || device_type != device_type::kHardware || !focus_window) return kInvalidCall;
        Result result = kOk;
        auto core = soft_device::SoftDevice::create(adapter, focus_window, behaviour_flags, parameters,
                                                    current_caps(), result);
        if (core) device = std::make_shared<SoftDevice8>(std::move(core));
        return result;
    }
};

// SDL gives null while no video driver is running, so that is tested before the name is compared.
bool without_display() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0;
}

class SoftDirectDraw : public DirectDraw {
public:
    ~SoftDirectDraw() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    // Wrong flags are refused uncounted. The count goes up before the display check, so waits that
    // return at once are included.
    Result wait_for_vertical_blank(uint32_t flags) override {
        if (flags != vertical_blank::kBlockEnd) return kInvalidCall;
        g_vertical_blank_waits.fetch_add(1);
        if (without_display()) return kOk;
        SDL_DisplayMode mode;
        // SDL reports a rate of 0 when it is unknown; 60 then stands in, which also keeps the
        // division below from dividing by zero.
        int rate = 60;
        if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) rate = mode.refresh_rate;
        // The next boundary of the refresh period on the monotonic clock.
        const int64_t frequency = process::performance_frequency();
        const int64_t period = frequency / rate;
        const int64_t now = process::performance_counter();
        // Boundaries are multiples of the period on the clock. With 1000000 ticks a second and 60
        // Hz the period is 16666; at 50000 the remainder is 2, which leaves 16664 ticks, or 16664
        // microseconds. Exactly on a boundary the wait is a full period, not 0. The next line
        // multiplies before it divides, since remaining / frequency alone would lose the fraction
        // of a second.
        const int64_t remaining = period - now % period;
        process::sleep_us(remaining * 1000000 / frequency);
        return kOk;
    }
};

} // namespace

// Defined out of line so that the virtual tables and type information of these interfaces are
// emitted in this library and not in each file that includes the headers.
Device::~Device() = default;
Direct3D8::~Direct3D8() = default;
DirectDraw::~DirectDraw() = default;

// The version is checked before SDL is touched, so a refusal has nothing to undo. On success the
// video reference passes to the returned object, whose destructor releases it.
std::shared_ptr<Direct3D8> create_direct3d8(uint32_t sdk_version) {
    if (sdk_version != kSdkVersion) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    return std::make_shared<SoftDirect3D8>();
}

// Takes a video reference of its own, so this object and the Direct3D8 one can be released in
// either order.
std::shared_ptr<DirectDraw> create_direct_draw() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    return std::make_shared<SoftDirectDraw>();
}

// The cast gives null for a Device of another class, and the answer is then false.
bool simulate_device_loss(Device& device, bool resettable) {
    auto* soft = dynamic_cast<SoftDevice8*>(&device);
    return soft && soft_device::simulate_device_loss(soft->core(), resettable);
}

// 0 can mean that the device was not reset or that it is not a SoftDevice8.
uint32_t reset_count(Device& device) {
    auto* soft = dynamic_cast<SoftDevice8*>(&device);
    return soft ? soft->resets() : 0;
}

// A running total for the process: creating or releasing objects does not set it back, so compare
// two readings to count the waits in between.
uint64_t vertical_blank_waits() { return g_vertical_blank_waits.load(); }

} // namespace direct3d8
} // namespace platform
