/*
 * Tests writing a picture as a wallpaper bitmap and pointing the desktop at it. The fixture maps
 * the texture resource type to a net_data folder inside a temporary one, so files go through the
 * stream manager and can be read back as bytes. Some tests call the writer directly; others use
 * the storing call, which writes first and turns to the desktop only after success. A recording
 * desktop keeps its calls as text, so their order and arguments can be compared.
 */
#include "cells_game/previews/wallpaper_file.h"

#include "../../kx/kx/resource_manager/support/TempFolder.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/resource_manager/GameResourceStreamManager.h"
#include "kx/resource_manager/ResourcePathManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "platform/desktop/RecordingDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace kx;
using cells_game::write_wallpaper_bmp;

namespace {

// Joins four bytes, lowest first: 36 00 00 00 in hex reads as 54. Each goes through uint8_t
// because a signed char of 0x80 would widen to 0xFFFFFF80 and spoil the upper bytes. The string
// must reach at least to at + 3.
uint32_t read32(const std::string& bytes, size_t at) {
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 | uint32_t(uint8_t(bytes[at + 2])) << 16 |
           uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// A picture whose every pixel differs from its neighbours in each channel.
image::Image pattern(int32_t width, int32_t height, uint8_t depth) {
    image::Image picture;
    picture.reset(width, height, depth);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Values wrap at 256. Each channel has its own formula, so pixel (2, 1) holds 15, 7
            // and 3, and swapped channels or shifted rows show up.
            picture.set_pixel(x, y, uint8_t(x * 7 + y), uint8_t(x + y * 5), uint8_t(x ^ y), 200);
        }
    }
    return picture;
}

class WallpaperFileTest : public ::testing::Test {
protected:
    WallpaperFileTest() : folder_("previews") {}

    void SetUp() override {
        file_system::FileSystemManager::instance().set_file_system(L"file",
            std::make_shared<file_system_pc::PCFileSystem>());
        resource_manager::ResourcePathManager paths;
        paths.set_root(resource_manager::NetDataTexture, folder_.url() + L"net_data");
        // Made up front, since directory_iterator in files() throws on a missing folder, even in
        // tests that write nothing.
        std::filesystem::create_directories(folder_.native("net_data"));
        streams_ = std::make_shared<resource_manager::GameResourceStreamManager>(paths);
    }

    // Lists every entry, leftover temporary files included; sorted, because the iterator promises
    // no order.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.native("net_data"))) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    test_support::TempFolder folder_;
    std::shared_ptr<resource_manager::GameResourceStreamManager> streams_;
};

} // namespace

TEST_F(WallpaperFileTest, BottomUpBgrRowsOfTheCapturedSize) {
    struct Case {
        int32_t width, height;
        uint8_t depth;
        uint32_t file_size;
    };
    // A size is 54 header bytes plus the rows: 1024 * 3 * 768 = 2359296, and 54 more make 2359350.
    // The first two widths need no padding, as 3072 and 2472 divide by four.
    const Case cases[] = {
        {1024, 768, 4, 2359350}, // the city
        {824, 768, 4, 1898550},  // the hero
        {3, 2, 3, 54 + 2 * 12},  // rows padded to four bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const image::Image picture = pattern(c.width, c.height, c.depth);
        const auto id = cells_game::wallpaper_resource("p1", cells_game::kCityWallpaperSuffix);
        ASSERT_TRUE(write_wallpaper_bmp(*streams_, id, picture));
        const std::string bytes = folder_.read("net_data/p1_city_wallpaper.bmp");
        // Fatal, because the reads below index the string by offsets that rely on this size.
        ASSERT_EQ(bytes.size(), c.file_size);
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        EXPECT_EQ(read32(bytes, 2), c.file_size);
        EXPECT_EQ(read32(bytes, 10), 54u);
        EXPECT_EQ(read32(bytes, 18), uint32_t(c.width));
        EXPECT_EQ(read32(bytes, 22), uint32_t(c.height)); // positive: bottom row first
        EXPECT_EQ(uint8_t(bytes[28]), 24);
        // Rounds up to a multiple of four: 3 pixels take 9 bytes, and (9 + 3) / 4 * 4 = 12.
        const size_t row = (size_t(c.width) * 3 + 3) / 4 * 4;
        // Counted, so a wrong channel order gives one failure and not one for each of 786432
        // pixels.
        size_t mismatches = 0;
        for (int32_t y = 0; y < c.height; ++y) {
            for (int32_t x = 0; x < c.width; ++x) {
                const uint8_t* p = &picture.pixels()[(size_t(y) * c.width + x) * c.depth];
                // File row y is matched with picture row y, without a flip: the picture's row 0 is
                // its bottom row. Blue comes first in the file, and a fourth source byte is left
                // out.
                const size_t at = 54 + size_t(y) * row + size_t(x) * 3;
                mismatches += uint8_t(bytes[at]) != p[2] || uint8_t(bytes[at + 1]) != p[1] ||
                              uint8_t(bytes[at + 2]) != p[0];
            }
        }
        EXPECT_EQ(mismatches, 0u);
    }
    // Each write replaced the file; no temporary file stays.
    EXPECT_EQ(files(), std::vector<std::string>{"p1_city_wallpaper.bmp"});
}

// Both files belong to p1, so the suffix alone keeps the second write from replacing the first.
TEST_F(WallpaperFileTest, CityAndHeroFilesCoexist) {
    ASSERT_TRUE(write_wallpaper_bmp(*streams_, cells_game::wallpaper_resource("p1", cells_game::kCityWallpaperSuffix),
                                    pattern(4, 4, 4)));
    ASSERT_TRUE(write_wallpaper_bmp(*streams_, cells_game::wallpaper_resource("p1", cells_game::kHeroWallpaperSuffix),
                                    pattern(2, 2, 4)));
    EXPECT_EQ(files(), (std::vector<std::string>{"p1_city_wallpaper.bmp", "p1_hero_wallpaper.bmp"}));
}

TEST_F(WallpaperFileTest, NothingIsWrittenForAnEmptyPictureOrAnUnsafeAccount) {
    const auto id = cells_game::wallpaper_resource("p1", cells_game::kCityWallpaperSuffix);
    EXPECT_FALSE(write_wallpaper_bmp(*streams_, id, image::Image()));
    image::Image short_pixels = pattern(4, 4, 4);
    // 4 by 4 pixels of 4 bytes need 64 bytes; with 10 left, trusting the stated size would read
    // past the end.
    short_pixels.pixels().resize(10);
    EXPECT_FALSE(write_wallpaper_bmp(*streams_, id, short_pixels));
    // A refused account gives a resource with an empty name, which the writer must then turn down.
    for (const char* account : {"../p1", "..", "a/b", "p 1"}) {
        const auto unsafe = cells_game::wallpaper_resource(account, cells_game::kCityWallpaperSuffix);
        EXPECT_TRUE(unsafe.name.empty()) << account;
        EXPECT_FALSE(write_wallpaper_bmp(*streams_, unsafe, pattern(2, 2, 4))) << account;
    }
    EXPECT_TRUE(files().empty());
    // Looks one level above net_data, where the account "../p1" would have landed.
    EXPECT_FALSE(folder_.exists("p1_city_wallpaper.bmp"));
}

TEST_F(WallpaperFileTest, AFailedWriteKeepsTheOldPictureWhole) {
    const auto id = cells_game::wallpaper_resource("p1", cells_game::kCityWallpaperSuffix);
    ASSERT_TRUE(write_wallpaper_bmp(*streams_, id, pattern(8, 8, 4)));
    const std::string old = folder_.read("net_data/p1_city_wallpaper.bmp");
    // The temporary file's place is taken, so the new picture cannot be written.
    std::filesystem::create_directories(folder_.native("net_data/p1_city_wallpaper.bmp.tmp/blocked"));
    // The new picture would take 822 bytes against the old 246, so an overwrite could not go
    // unnoticed.
    EXPECT_FALSE(write_wallpaper_bmp(*streams_, id, pattern(16, 16, 4)));
    EXPECT_EQ(folder_.read("net_data/p1_city_wallpaper.bmp"), old);
}

TEST_F(WallpaperFileTest, TheDesktopIsPointedAtTheWrittenFile) {
    platform::desktop::RecordingDesktop desktop;
    const auto id = cells_game::wallpaper_resource("p1", cells_game::kHeroWallpaperSuffix);
    ASSERT_TRUE(cells_game::store_wallpaper(*streams_, id, pattern(4, 4, 4), desktop));
    const std::string path = folder_.native("net_data/p1_hero_wallpaper.bmp");
    ASSERT_TRUE(std::filesystem::exists(path));
    // The order counts too: the values are set and the key closed before the system call, which
    // gets null instead of a path. The path's size is in bytes, two per character plus a
    // terminator, so 40 characters give 82.
    EXPECT_EQ(desktop.calls,
              (std::vector<std::string>{"open_key Control Panel\\Desktop 2",
                                        "set_value 1 Wallpaper 1 " + path + " " + std::to_string(2 * (path.size() + 1)),
                                        "set_value 1 WallpaperStyle 1 1 2", "set_value 1 TileWallpaper 1 0 2",
                                        "close_key 1", "system_parameters_info 20 0 null 3"}));
}

TEST_F(WallpaperFileTest, NoPictureNoDesktopStepAndNoKeyNoValues) {
    platform::desktop::RecordingDesktop desktop;
    const auto id = cells_game::wallpaper_resource("p1", cells_game::kCityWallpaperSuffix);
    EXPECT_FALSE(cells_game::store_wallpaper(*streams_, id, image::Image(), desktop));
    EXPECT_TRUE(desktop.calls.empty());

    desktop.open_fails = true;
    // True means that the file was written, not that the desktop changed. With no key, no value,
    // close or system call follows.
    EXPECT_TRUE(cells_game::store_wallpaper(*streams_, id, pattern(4, 4, 4), desktop));
    EXPECT_EQ(desktop.calls, std::vector<std::string>{"open_key Control Panel\\Desktop 2"});
    EXPECT_TRUE(folder_.exists("net_data/p1_city_wallpaper.bmp"));
}
