/*
 * Checks that the packed game data holds the scene items, mask textures and sizes expected of the
 * preview screens. A small helper opens the archive and turns a scene into a map of items keyed by
 * name; the tests then look up names, hidden flags, textures and plate positions. A scene that
 * cannot be opened or read gives an empty map, so it shows up as a missing item.
 */
#include "kx/base_game/UISceneDescription.h"
#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/system_tools/text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kx {
namespace {

struct Archive {
    file_system_pc::PCZipFileSystem files{system_tools::from_utf8(KX_BIN_DIR) + L"/data"};

    bool has(const std::string& path) { return static_cast<bool>(files.open_input_stream(system_tools::from_utf8(path))); }
    // Items by name; empty for a missing or unreadable scene.
    std::map<std::string, base_game::UISceneItem> items(const std::string& scene_name, uint32_t* width = nullptr,
                                                        uint32_t* height = nullptr) {
        std::map<std::string, base_game::UISceneItem> found;
        const auto stream = files.open_input_stream(system_tools::from_utf8("pc/en/scenes/" + scene_name));
        if (!stream) return found;
        base_game::UISceneDescription scene;
        scene.load(*stream);
        if (!scene.readable()) return found;
        // Written only once the scene has proved readable, so a caller's starting values survive a
        // failed load.
        if (width) *width = scene.width();
        if (height) *height = scene.height();
        // Items that share a name collapse into one entry, the last one winning.
        for (const auto& item : scene.items()) found[item.name] = item;
        return found;
    }
};

TEST(PreviewsData, ButtonsPortraitsTrophiesAndTheSavedCitysGround) {
    Archive archive;
    const std::pair<const char*, std::vector<const char*>> buttons[] = {
        {"city_preview_buttons", {"back", "hero", "wallpaper"}}, {"hero_preview_buttons", {"back", "wallpaper"}}};
    for (const auto& [scene, names] : buttons) {
        auto items = archive.items(scene);
        for (const std::string name : names) {
            EXPECT_TRUE(items.count(name + " -p")) << scene << " " << name;
            // Fatal, unlike the plate check: for a missing name, items[...] below would insert a
            // blank item and the texture check would look up a bare folder path.
            ASSERT_TRUE(items.count(name + " -n")) << scene << " " << name;
            EXPECT_TRUE(archive.has("pc/en/textures/" + items[name + " -n"].mask_name)) << scene << " " << name;
        }
    }
    for (const char* scene : {"male_screenshot", "female_screenshot"}) EXPECT_TRUE(archive.items(scene).count("hero -c"));
    for (const char* scene : {"tarvo", "tarvina"}) {
        auto items = archive.items(scene);
        ASSERT_TRUE(items.count("face")) << scene;
        EXPECT_FALSE(items["face"].hidden) << scene;
    }
    for (const char* scene : {"trophies", "trophies_adv"}) {
        auto items = archive.items(scene);
        for (int i = 1; i <= 10; ++i) {
            const std::string name = std::to_string(i);
            ASSERT_TRUE(items.count(name)) << scene << " " << i;
            EXPECT_TRUE(items[name].hidden) << scene << " " << i;
            EXPECT_TRUE(archive.has("pc/en/textures/" + items[name].mask_name)) << scene << " " << i;
        }
    }
    // Zero to start with, so an unreadable scene, which leaves them untouched, fails the size
    // checks too.
    uint32_t width = 0, height = 0;
    EXPECT_FALSE(archive.items("city_back", &width, &height).empty());
    EXPECT_GT(width, 1024u);
    EXPECT_GT(height, 768u);
    EXPECT_TRUE(archive.has("pc/common/animations/ripples"));
}

// A preview's buttons stand in one row, plate beside plate; a slot left empty
// where another preview has a button reads as a button missing.
TEST(PreviewsData, EachPreviewsButtonsStandClosedUpInOneRow) {
    Archive archive;
    const struct {
        const char* scene;
        std::vector<const char*> plates;  // left to right
        bool centred;
    } rows[] = {{"city_preview_buttons", {"wallpaper -p", "hero -p", "back -p"}, false},
                {"hero_preview_buttons", {"wallpaper -p", "back -p"}, true}};
    // Filled from both rows, two gaps from the first and one from the second, so the last loop
    // compares spacing across the previews as well.
    std::vector<int32_t> gaps;
    for (const auto& row : rows) {
        auto items = archive.items(row.scene);
        int32_t left = 0, right = 0;
        for (size_t i = 0; i < row.plates.size(); ++i) {
            ASSERT_TRUE(items.count(row.plates[i])) << row.scene << " " << row.plates[i];
            const auto& plate = items[row.plates[i]].placement;
            // Plates at 100..200 and 210..310 give a gap of 10.
            if (i == 0) left = plate.x1;
            else gaps.push_back(plate.x1 - right);
            right = plate.x2;
        }
        // 512 is half of a 1024 wide screen: a row from 400 to 624 sits exactly on it.
        if (row.centred) {
            EXPECT_NEAR((left + right) / 2.0, 512.0, 1.0) << row.scene << ": the row stands off the middle";
        }
    }
    for (const int32_t gap : gaps) EXPECT_NEAR(gap, gaps.front(), 2) << "plates stand further apart on one preview";
}

} // namespace
} // namespace kx
