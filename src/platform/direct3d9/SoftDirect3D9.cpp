/*
 * Serves Direct3D 9 entry objects on top of SDL's video subsystem and the shared software device.
 * create_direct3d9 takes a reference on the subsystem before it makes the object, and the object's
 * destructor gives it back, so the two must stay paired. Mode, format and capability queries go
 * straight to helpers. The one piece of state kept here is a process-wide flag that makes
 * create_device refuse.
 */
#include "platform/direct3d9/Direct3D9.h"
#include "platform/direct3d9/TestHooks.h"
#include "platform/soft_device/Capabilities.h"
#include "platform/soft_device/DisplayModes.h"
#include "platform/soft_device/SoftDevice.h"

#include <SDL.h>

#include <atomic>

namespace platform {
namespace direct3d9 {

namespace {

std::atomic<bool> g_fail_device_creation{false};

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
        return soft_device::mode_at(adapter_modes(adapter, format), mode, result);
    }

    Result check_device_format(uint32_t adapter, uint32_t device_type, Format adapter_format, uint32_t usage,
                               uint32_t resource_type, Format check_format) override {
        return soft_device::check_format(adapter, device_type, adapter_format, usage, resource_type, check_format);
    }

    Result get_device_caps(uint32_t adapter, uint32_t device_type, Caps& caps) override {
        return adapter_caps(adapter, device_type, caps);
    }

    Result create_device(uint32_t adapter, uint32_t device_type, WindowHandle focus_window, uint32_t behaviour_flags,
                         PresentParameters& parameters, std::shared_ptr<Device>& device) override {
        // Cleared before the checks, so a refused call does not leave the caller holding an
        // earlier device.
        device.reset();
        if (adapter >= adapter_count() || device_type != device_type::kHardware || !focus_window) return kInvalidCall;
        // Tested after the arguments: a null window still gives kInvalidCall while the flag is
        // set.
        if (g_fail_device_creation.load()) return kNotAvailable;
        Result result = kOk;
        device = soft_device::SoftDevice::create(adapter, focus_window, behaviour_flags, parameters, current_caps(),
                                                 result);
        return result;
    }
};

} // namespace

Direct3D9::~Direct3D9() = default;

std::shared_ptr<Direct3D9> create_direct3d9(uint32_t sdk_version) {
    if (sdk_version != kSdkVersion) return nullptr;
    // SDL counts these calls, so several entry objects can live at once. It has to succeed before
    // the object exists, because the destructor quits unconditionally.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    return std::make_shared<SoftDirect3D9>();
}

void fail_device_creation(bool fail) { g_fail_device_creation.store(fail); }

} // namespace direct3d9
} // namespace platform
