#pragma once

#include "platform/desktop/DesktopSystem.h"

#include <memory>
#include <string>

namespace platform {
namespace desktop {

// A desktop whose wallpaper action runs on a worker thread: the values are
// stored at once, in the caller's thread, and the caller goes on while the
// desktop's own tool runs (each run bounded by the desktop it wraps). Actions
// run one after another, in the order they were asked for.
class BackgroundDesktop : public DesktopSystem {
public:
    explicit BackgroundDesktop(std::shared_ptr<DesktopSystem> desktop);

    Key open_key(const std::string& sub_key, uint32_t access) override;
    bool set_value(Key key, const std::wstring& name, uint32_t type, const std::wstring& data, uint32_t size) override;
    bool set_value(Key key, const std::string& name, uint32_t type, const std::string& data, uint32_t size) override;
    void close_key(Key key) override;
    // True when the action was handed to the worker; its own result is not waited for.
    bool system_parameters_info(uint32_t action, uint32_t parameter, const void* data, uint32_t flags) override;

private:
    std::shared_ptr<DesktopSystem> desktop_;
};

// Waits until every action handed over so far has run and the worker has ended.
void wait_for_background_desktop();

// Whether a worker thread is still running or waits to be joined.
bool background_desktop_has_thread();

} // namespace desktop
} // namespace platform
