#include "kx/base_game/UISceneDescription.h"
#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/system_tools/text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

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
        if (width) *width = scene.width();
        if (height) *height = scene.height();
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
    uint32_t width = 0, height = 0;
    EXPECT_FALSE(archive.items("city_back", &width, &height).empty());
    EXPECT_GT(width, 1024u);
    EXPECT_GT(height, 768u);
    EXPECT_TRUE(archive.has("pc/common/animations/ripples"));
}

} // namespace
} // namespace kx
