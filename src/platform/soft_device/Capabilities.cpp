#include "platform/soft_device/Capabilities.h"

#include "platform/soft_device/DisplayModes.h"
#include "platform/soft_device/SoftDevice.h"
#include "platform/soft_device/TestHooks.h"
#include "platform/soft_raster/Format.h"

#include <atomic>

namespace platform {
namespace soft_device {

namespace {

// Textures of any size; the conditional bit is the software device's honest
// answer only together with the power-of-two bit, so neither is set.
constexpr uint32_t kDefaultTextureCaps = 0;
constexpr uint32_t kMaxTextureSide = 16384;
// No shader model: the vertex-shader version of a device without shaders.
constexpr uint32_t kNoVertexShaders = 0xFFFE0000;

std::atomic<uint32_t> g_texture_caps{kDefaultTextureCaps};

bool is_depth_format(Format f) { return f == format::kD24S8 || f == format::kD24X8 || f == format::kD16; }

} // namespace

Caps current_caps() {
    Caps caps;
    caps.device_caps = 0;
    caps.texture_caps = g_texture_caps.load();
    caps.vertex_shader_version = kNoVertexShaders;
    caps.max_texture_width = kMaxTextureSide;
    caps.max_texture_height = kMaxTextureSide;
    return caps;
}

Result adapter_caps(uint32_t adapter, uint32_t device_type, Caps& caps) {
    if (adapter >= adapter_count() || device_type != device_type::kHardware) return kInvalidCall;
    caps = current_caps();
    return kOk;
}

Result mode_at(const std::vector<DisplayMode>& modes, uint32_t number, DisplayMode& mode) {
    if (number >= modes.size()) return kInvalidCall;
    mode = modes[number];
    return kOk;
}

Result check_format(uint32_t adapter, uint32_t device_type, Format adapter_format, uint32_t usage,
                    uint32_t resource_type, Format check_format) {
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

bool simulate_device_loss(Device& device, bool resettable) {
    auto* soft = dynamic_cast<SoftDevice*>(&device);
    if (!soft) return false;
    soft->set_health(resettable ? SoftDevice::Health::NotReset : SoftDevice::Health::Lost);
    return true;
}

void set_texture_caps(uint32_t caps) { g_texture_caps.store(caps); }

uint32_t default_texture_caps() { return kDefaultTextureCaps; }

} // namespace soft_device
} // namespace platform
