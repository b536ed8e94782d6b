#pragma once

#include <cstdint>
#include <string>

namespace platform {
namespace desktop {

// Access right, value type and action numbers as the game passes them.
constexpr uint32_t KEY_SET_VALUE = 0x0002;
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t SPI_SETDESKWALLPAPER = 20;
constexpr uint32_t SPIF_UPDATEINIFILE = 0x01;
constexpr uint32_t SPIF_SENDCHANGE = 0x02;

// The per-user key/value store of desktop settings and the call that applies
// them. A key handle of 0 is no key.
class DesktopSystem {
public:
    using Key = int32_t;

    virtual ~DesktopSystem() = default;

    // Opens (creating it when missing) a key of the current user; 0 on failure.
    virtual Key open_key(const std::string& sub_key, uint32_t access) = 0;
    // Stores a text value; `size` counts bytes with the terminating null
    // (2 per unit for wide text). False when the key, type or size is wrong.
    virtual bool set_value(Key key, const std::wstring& name, uint32_t type, const std::wstring& data, uint32_t size) = 0;
    virtual bool set_value(Key key, const std::string& name, uint32_t type, const std::string& data, uint32_t size) = 0;
    virtual void close_key(Key key) = 0;
    // Only (SPI_SETDESKWALLPAPER, 0, null, flags) is supported: it applies the
    // stored wallpaper values to the desktop. Every other action returns false.
    virtual bool system_parameters_info(uint32_t action, uint32_t parameter, const void* data, uint32_t flags) = 0;
};

} // namespace desktop
} // namespace platform
