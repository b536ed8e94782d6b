#include "platform/direct3d9/Direct3D9.h"
#include "platform/direct3d9/DisplayModes.h"
#include "platform/direct3d9/SoftDevice.h"
#include "platform/direct3d9/TestHooks.h"

#include <SDL.h>

#include <atomic>

namespace platform {
namespace direct3d9 {

namespace {

// Textures of any size; the conditional bit is the software device's honest
// answer only together with the power-of-two bit, so neither is set.
constexpr uint32_t kDefaultTextureCaps = 0;
constexpr uint32_t kMaxTextureSide = 16384;
// No shader model: the vertex-shader version of a device without shaders.
constexpr uint32_t kNoVertexShaders = 0xFFFE0000;

std::atomic<uint32_t> g_texture_caps{kDefaultTextureCaps};

Caps current_caps() {
    Caps caps;
    caps.device_caps = 0;
    caps.texture_caps = g_texture_caps.load();
    caps.vertex_shader_version = kNoVertexShaders;
    caps.max_texture_width = kMaxTextureSide;
    caps.max_texture_height = kMaxTextureSide;
    return caps;
}

bool is_depth_format(Format f) {
    return f == format::kD24S8 || f == format::kD24X8 || f == format::kD16;
}

class SoftDirect3D9 : public Direct3D9 {
public:
    ~SoftDirect3D9() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    Result get_adapter_display_mode(uint32_t adapter, DisplayMode& mode) override {
        return desktop_mode(adapter, mode) ? kOk : kInvalidCall;
    }

    uint32_t get_adapter_mode_count(uint32_t adapter, Format format) override {
        return static_cast<uint32_t>(adapter_modes(adapter, format).size());
    }

    Result enum_adapter_modes(uint32_t adapter, Format format, uint32_t mode, DisplayMode& result) override {
        const std::vector<DisplayMode> modes = adapter_modes(adapter, format);
        if (mode >= modes.size()) return kInvalidCall;
        result = modes[mode];
        return kOk;
    }

    Result check_device_format(uint32_t adapter, uint32_t device_type, Format adapter_format, uint32_t usage,
                               uint32_t resource_type, Format check_format) override {
        if (adapter >= adapter_count() || device_type != device_type::kHardware) return kInvalidCall;
        if (adapter_format != format::kX8R8G8B8) return kNotAvailable;
        if (usage & usage::kDepthStencil) {
            // Depth surfaces are accepted so that devices can be made; the
            // rasteriser draws without depth testing.
            return resource_type == resource_type::kSurface && is_depth_format(check_format) ? kOk : kNotAvailable;
        }
        const auto raster_format = static_cast<soft_raster::Format>(check_format);
        if (usage & usage::kRenderTarget) {
            return soft_raster::is_render_target_format(raster_format) ? kOk : kNotAvailable;
        }
        return soft_raster::is_supported(raster_format) ? kOk : kNotAvailable;
    }

    Result get_device_caps(uint32_t adapter, uint32_t device_type, Caps& caps) override {
        if (adapter >= adapter_count() || device_type != device_type::kHardware) return kInvalidCall;
        caps = current_caps();
        return kOk;
    }

    Result create_device(uint32_t adapter, uint32_t device_type, WindowHandle focus_window, uint32_t behaviour_flags,
                         PresentParameters& parameters, std::shared_ptr<Device>& device) override {
        device.reset();
        if (adapter >= adapter_count() || device_type != device_type::kHardware || !focus_window) return kInvalidCall;
        Result result = kOk;
        device = SoftDevice::create(adapter, focus_window, behaviour_flags, parameters, current_caps(), result);
        return result;
    }
};

} // namespace

std::shared_ptr<Direct3D9> create_direct3d9(uint32_t sdk_version) {
    if (sdk_version != kSdkVersion) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    return std::make_shared<SoftDirect3D9>();
}

bool simulate_device_loss(Device& device, bool resettable) {
    auto* soft = dynamic_cast<SoftDevice*>(&device);
    if (!soft) return false;
    soft->set_health(resettable ? SoftDevice::Health::NotReset : SoftDevice::Health::Lost);
    return true;
}

void set_texture_caps(uint32_t caps) { g_texture_caps.store(caps); }

uint32_t default_texture_caps() { return kDefaultTextureCaps; }

} // namespace direct3d9
} // namespace platform
