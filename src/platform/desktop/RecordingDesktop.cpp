/*
 * Each call adds one text line to calls, in order, and is answered from open_fails, from
 * apply_result or with plain success. Code that changes the desktop can thus be run without
 * touching a real one, and its calls compared afterwards.
 */
#include "platform/desktop/RecordingDesktop.h"

#include "platform/text/Utf8.h"

namespace platform {
namespace desktop {

DesktopSystem::Key RecordingDesktop::open_key(const std::string& sub_key, uint32_t access) {
    calls.push_back("open_key " + sub_key + " " + std::to_string(access));
    // A failed open is recorded but uses up no number: success, failure, success gives 1, 0, 2.
    return open_fails ? 0 : next_key_++;
}

bool RecordingDesktop::set_value(Key key, const std::wstring& name, uint32_t type, const std::wstring& data,
                                 uint32_t size) {
    // Wide text is recorded as UTF-8, so both overloads give lines of the same form; size stays as
    // passed.
    calls.push_back("set_value " + std::to_string(key) + " " + text::to_utf8(name) + " " + std::to_string(type) +
                    " " + text::to_utf8(data) + " " + std::to_string(size));
    return true;
}

bool RecordingDesktop::set_value(Key key, const std::string& name, uint32_t type, const std::string& data,
                                 uint32_t size) {
    calls.push_back("set_value " + std::to_string(key) + " " + name + " " + std::to_string(type) + " " + data + " " +
                    std::to_string(size));
    return true;
}

void RecordingDesktop::close_key(Key key) { calls.push_back("close_key " + std::to_string(key)); }

bool RecordingDesktop::system_parameters_info(uint32_t action, uint32_t parameter, const void* data, uint32_t flags) {
    calls.push_back("system_parameters_info " + std::to_string(action) + " " + std::to_string(parameter) + " " +
                    (data ? "data" : "null") + " " + std::to_string(flags));
    return apply_result;
}

} // namespace desktop
} // namespace platform
