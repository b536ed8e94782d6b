#pragma once

#include "kx/image/Image.h"
#include "kx/resource_manager/BaseResourceStreamManager.h"
#include "kx/resource_manager/ResourceId.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
namespace desktop {
class DesktopSystem;
}
} // namespace platform

namespace kx {
namespace cells_game {

class GameRun;

// File name endings of the two wallpapers of a profile.
extern const char* const kCityWallpaperSuffix; // "_city_wallpaper.bmp"
extern const char* const kHeroWallpaperSuffix; // "_hero_wallpaper.bmp"

// The wallpaper's resource in "net_data": the account id followed by the suffix.
// An empty name when the account id cannot name a file.
resource_manager::ResourceId wallpaper_resource(const std::string& account_id, const std::string& suffix);

// Stores a captured picture (bottom row first, depth 3 or 4) as a 24-bit BMP
// with bottom-up BGR rows. The file is replaced through a temporary file, so a
// failed write keeps the old picture whole. False, with nothing written, for an
// empty picture, an empty resource name or a failed write.
bool write_wallpaper_bmp(resource_manager::BaseResourceStreamManager& streams, const resource_manager::ResourceId& target,
                         const image::Image& picture);

// Writes the picture as above, then points the user's desktop at the file: the
// values "Wallpaper" (the file's path), "WallpaperStyle" "1" and "TileWallpaper"
// "0" of "Control Panel\Desktop", then the desktop's wallpaper action. With no
// picture written the desktop is left alone; when the key cannot be opened the
// file stays written and the wallpaper unchanged. True when the file was written.
bool store_wallpaper(resource_manager::BaseResourceStreamManager& streams, const resource_manager::ResourceId& target,
                     const image::Image& picture, platform::desktop::DesktopSystem& desktop);

// How the previews reach the desktop: the user's own (tools bounded at 5 s)
// unless a test sets another; an empty factory restores it.
using DesktopFactory = std::function<std::unique_ptr<platform::desktop::DesktopSystem>()>;
void set_wallpaper_desktop_factory(DesktopFactory factory);

// The capture callback of a preview: stores the picture under the live hero's
// account id and the suffix. It holds the owner and the suffix, not the preview.
std::function<void(const std::shared_ptr<image::Image>&)> wallpaper_callback(const GameRun* owner,
                                                                             std::string suffix);
bool save_preview_wallpaper(const GameRun* owner, const std::string& suffix,
                            const std::shared_ptr<image::Image>& picture);

} // namespace cells_game
} // namespace kx
