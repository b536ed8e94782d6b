#pragma once

#include "platform/desktop/DesktopSystem.h"

#include <chrono>
#include <map>
#include <string>

namespace platform {
namespace desktop {

// The desktop of the user running the game. Values live in the UTF-8 file
// "desktop_registry.txt" of the per-user folder, replaced whole on each write;
// the wallpaper is applied with the running desktop's own settings tool, found
// on the absolute entries of PATH and given at most `tool_bound` per run.
class UserDesktop : public DesktopSystem {
public:
    explicit UserDesktop(std::string user_folder,
                         std::chrono::milliseconds tool_bound = std::chrono::milliseconds(5000));

    Key open_key(const std::string& sub_key, uint32_t access) override;
    bool set_value(Key key, const std::wstring& name, uint32_t type, const std::wstring& data, uint32_t size) override;
    bool set_value(Key key, const std::string& name, uint32_t type, const std::string& data, uint32_t size) override;
    void close_key(Key key) override;
    bool system_parameters_info(uint32_t action, uint32_t parameter, const void* data, uint32_t flags) override;

    std::string registry_path() const;
    // The value stored under a key, empty when there is none.
    std::string stored_value(const std::string& sub_key, const std::string& name) const;

private:
    using Values = std::map<std::string, std::map<std::string, std::string>>;

    bool store(Key key, const std::string& name, const std::string& data);
    Values read_values() const;
    bool write_values(const Values& values) const;

    std::string folder_;
    std::chrono::milliseconds tool_bound_;
    std::map<Key, std::string> open_keys_;
    Key next_key_ = 1;
};

// How a desktop shows the picture, from the stored style and tile values.
enum class WallpaperPlacement { centred, tiled, stretched };
WallpaperPlacement placement_of(const std::string& style, const std::string& tile);

// "file://" and the path with every byte but unreserved ones and '/' percent-encoded.
std::string file_uri(const std::string& path);

} // namespace desktop
} // namespace platform
