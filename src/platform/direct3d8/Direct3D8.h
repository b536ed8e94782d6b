#pragma once

#include "platform/direct3d8/Api.h"
#include "platform/direct3d8/Device.h"

#include <memory>

namespace platform {
namespace direct3d8 {

// The entry object of this version: modes are listed across every format.
class KX_D3D8_API Direct3D8 {
public:
    virtual ~Direct3D8();

    virtual Result get_adapter_display_mode(uint32_t adapter, DisplayMode& mode) = 0;
    virtual uint32_t get_adapter_mode_count(uint32_t adapter) = 0;
    // Fails once mode is past the last one.
    virtual Result enum_adapter_modes(uint32_t adapter, uint32_t mode, DisplayMode& result) = 0;
    virtual Result check_device_format(uint32_t adapter, uint32_t device_type, Format adapter_format, uint32_t usage,
                                       uint32_t resource_type, Format check_format) = 0;
    virtual Result get_device_caps(uint32_t adapter, uint32_t device_type, Caps& caps) = 0;
    virtual Result create_device(uint32_t adapter, uint32_t device_type, WindowHandle focus_window,
                                 uint32_t behaviour_flags, PresentParameters& parameters,
                                 std::shared_ptr<Device>& device) = 0;
};

// Null when the sdk version is not the one this library serves or there is no
// video subsystem to draw with.
KX_D3D8_API std::shared_ptr<Direct3D8> create_direct3d8(uint32_t sdk_version);

} // namespace direct3d8
} // namespace platform
