/*
 * Stores a captured picture as a BMP named after the account and then makes it the desktop
 * wallpaper. The callback leads to save_preview_wallpaper, which gathers the hero, the streams and
 * a desktop; store_wallpaper then writes the file and sets the desktop values. The file comes
 * first, so the desktop is touched only once the picture is in place. The desktop comes from one
 * factory shared by the whole process.
 */
#include "cells_game/previews/wallpaper_file.h"

#include "cells_game/player/game_resources.h"
#include "kx/base_game/temporary_file.h"
#include "kx/file_system/paths.h"
#include "kx/resource_manager/ResourceType.h"
#include "cells_game/player/GameRun.h"
#include "cells_game/player/Hero.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "platform/desktop/BackgroundDesktop.h"
#include "platform/desktop/DesktopSystem.h"
#include "platform/desktop/UserDesktop.h"
#include "platform/process/Paths.h"

#include <chrono>

namespace kx {
namespace cells_game {

const char* const kCityWallpaperSuffix = "_city_wallpaper.bmp";
const char* const kHeroWallpaperSuffix = "_hero_wallpaper.bmp";

resource_manager::ResourceId wallpaper_resource(const std::string& account_id, const std::string& suffix) {
    // An id that cannot name a file is not reported here: the empty name it yields makes
    // write_wallpaper_bmp refuse the picture.
    const std::string name = is_file_safe_account_id(account_id) ? account_id + suffix : std::string();
    return resource_manager::ResourceId(name, resource_manager::NetDataTexture, 0);
}

bool write_wallpaper_bmp(resource_manager::BaseResourceStreamManager& streams, const resource_manager::ResourceId& target,
                         const image::Image& picture) {
    // The pixel count must match the dimensions exactly: 1024 x 768 at depth 3 needs 2359296. Each
    // factor is widened to size_t first, so the product is not computed in 32-bit int.
    const bool whole = picture.width() > 0 && picture.height() > 0 &&
                       (picture.depth() == 3 || picture.depth() == 4) &&
                       picture.pixels().size() ==
                           size_t(picture.width()) * size_t(picture.height()) * size_t(picture.depth());
    if (!whole || target.name.empty()) return false;
    return base_game::replace_through_temporary_file(streams, target, target.name + ".tmp", [&](std::ostream& out) {
        return picture.save(out, image::ImageType::Bmp) != 0;
    });
}

bool store_wallpaper(resource_manager::BaseResourceStreamManager& streams, const resource_manager::ResourceId& target,
                     const image::Image& picture, platform::desktop::DesktopSystem& desktop) {
    namespace pd = platform::desktop;
    if (!write_wallpaper_bmp(streams, target, picture)) return false;
    const pd::DesktopSystem::Key key = desktop.open_key("Control Panel\\Desktop", pd::KEY_SET_VALUE);
    if (key == 0) return true;
    // The length handed over with this path is in bytes, two per character plus the terminator: 20
    // characters give 42.
    const std::wstring path = file_system::url_path(streams.url(target));
    // Results are not looked at: the picture is saved either way.
    desktop.set_value(key, L"Wallpaper", pd::REG_SZ, path, uint32_t(2 * (path.size() + 1)));
    desktop.set_value(key, std::string("WallpaperStyle"), pd::REG_SZ, std::string("1"), 2);
    desktop.set_value(key, std::string("TileWallpaper"), pd::REG_SZ, std::string("0"), 2);
    desktop.close_key(key);
    // No path is passed with the action, so the three values have to be set before it.
    desktop.system_parameters_info(pd::SPI_SETDESKWALLPAPER, 0, nullptr, pd::SPIF_UPDATEINIFILE | pd::SPIF_SENDCHANGE);
    return true;
}

namespace {

// A static inside the function is built on first use, so the factory can be set at any point of
// start-up. It stays empty until then.
DesktopFactory& desktop_factory() {
    static DesktopFactory factory;
    return factory;
}

} // namespace

void set_wallpaper_desktop_factory(DesktopFactory factory) { desktop_factory() = std::move(factory); }

bool save_preview_wallpaper(const GameRun* owner, const std::string& suffix,
                            const std::shared_ptr<image::Image>& picture) {
    const auto manager = resource_manager::resource_context_manager();
    // The hero is looked up when the picture arrives, not when the callback is made, so a capture
    // after the hero is gone stores nothing.
    if (!owner || !owner->hero() || !picture || !manager || !manager->stream_manager()) return false;
    std::shared_ptr<platform::desktop::DesktopSystem> desktop =
        desktop_factory() ? desktop_factory()()
                          : std::make_unique<platform::desktop::UserDesktop>(platform::process::user_data_directory(),
                                                                             std::chrono::milliseconds(5000));
    // Reached when a factory is set but returns no desktop; the picture is then not written
    // either.
    if (!desktop) return false;
    // The desktop's tool may take seconds: it runs off the UI thread.
    platform::desktop::BackgroundDesktop background(std::move(desktop));
    return store_wallpaper(*manager->stream_manager(), wallpaper_resource(owner->hero()->account_id, suffix), *picture,
                           background);
}

std::function<void(const std::shared_ptr<image::Image>&)> wallpaper_callback(const GameRun* owner,
                                                                             std::string suffix) {
    // The owner is a raw pointer, so the run must outlive the callback. The result of the save is
    // dropped.
    return [owner, suffix = std::move(suffix)](const std::shared_ptr<image::Image>& picture) {
        save_preview_wallpaper(owner, suffix, picture);
    };
}

} // namespace cells_game
} // namespace kx
