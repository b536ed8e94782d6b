#pragma once

#include "platform/direct3d9/Api.h"
#include "platform/soft_device/Buffers.h"
#include "platform/soft_device/Device.h"
#include "platform/soft_device/Surface.h"
#include "platform/soft_device/Texture.h"
#include "platform/soft_device/Types.h"

#include <memory>

namespace platform {
namespace direct3d9 {

// The device, its resources and their constants are the shared software
// device's; this face adds the entry object of its version.
using namespace soft_device;

// The sdk version the native object is created for.
constexpr uint32_t kSdkVersion = 32;

// The entry object: adapters, their display modes and capabilities, and devices.
class KX_D3D9_API Direct3D9 {
public:
    virtual ~Direct3D9();

    virtual Result get_adapter_display_mode(uint32_t adapter, DisplayMode& mode) = 0;
    virtual uint32_t get_adapter_mode_count(uint32_t adapter, Format format) = 0;
    // Fails once mode is past the last one of that format.
    virtual Result enum_adapter_modes(uint32_t adapter, Format format, uint32_t mode, DisplayMode& result) = 0;
    virtual Result check_device_format(uint32_t adapter, uint32_t device_type, Format adapter_format, uint32_t usage,
                                       uint32_t resource_type, Format check_format) = 0;
    virtual Result get_device_caps(uint32_t adapter, uint32_t device_type, Caps& caps) = 0;
    virtual Result create_device(uint32_t adapter, uint32_t device_type, WindowHandle focus_window,
                                 uint32_t behaviour_flags, PresentParameters& parameters,
                                 std::shared_ptr<Device>& device) = 0;
};

// Null when the sdk version is not the one this library serves or there is no
// video subsystem to draw with.
KX_D3D9_API std::shared_ptr<Direct3D9> create_direct3d9(uint32_t sdk_version);

} // namespace direct3d9
} // namespace platform
