#pragma once

#include "platform/desktop/DesktopSystem.h"

#include <string>
#include <vector>

namespace platform {
namespace desktop {

// A desktop that changes nothing and records each call as a line, e.g.
// "open_key Control Panel\Desktop 2", "set_value 1 Wallpaper 1 /p 6",
// "close_key 1", "system_parameters_info 20 0 null 3".
class RecordingDesktop : public DesktopSystem {
public:
    Key open_key(const std::string& sub_key, uint32_t access) override;
    bool set_value(Key key, const std::wstring& name, uint32_t type, const std::wstring& data, uint32_t size) override;
    bool set_value(Key key, const std::string& name, uint32_t type, const std::string& data, uint32_t size) override;
    void close_key(Key key) override;
    bool system_parameters_info(uint32_t action, uint32_t parameter, const void* data, uint32_t flags) override;

    std::vector<std::string> calls;
    bool open_fails = false;
    bool apply_result = true;

private:
    Key next_key_ = 1;
};

} // namespace desktop
} // namespace platform
