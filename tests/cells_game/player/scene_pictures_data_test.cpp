// The built scenes against their pictures: an item that shows only the top-left
// part of a larger picture cuts a sprite at its rectangle (a coin without its
// right side, a plate without its rounded end).
#include "kx/base_game/UISceneDescription.h"
#include "kx/file_system_pc/PCZipFileSystem.h"
#include "kx/image/Image.h"
#include "kx/system_tools/text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kx {
namespace cells_game {
namespace {

// Walks every storage of the archive, reads each scene under the English scenes folder and
// compares each item's source rectangle with the real size of its texture. Cut items are collected
// rather than failed one by one, so a single run names them all; a missing stream or unreadable
// scene ends the test at once.
TEST(ScenePictures, EveryItemShowsItsWholePicture) {
    file_system_pc::PCZipFileSystem archive(system_tools::from_utf8(KX_BIN_DIR) + L"/data");
    const std::wstring scenes = L"pc/en/scenes/";
    // Picture sizes by texture name, so a texture shared by many items is opened and decoded once.
    std::map<std::string, std::pair<int32_t, int32_t>> sizes;
    std::vector<std::string> cut;
    size_t items = 0;
    for (const auto& storage : archive.storages()) {
        for (const auto& entry : storage->entries()) {
            if (entry.name.compare(0, scenes.size(), scenes) != 0) continue;
            const auto stream = archive.open_input_stream(entry.name);
            ASSERT_TRUE(stream);
            base_game::UISceneDescription scene;
            scene.load(*stream);
            ASSERT_TRUE(scene.readable()) << system_tools::to_utf8(entry.name);
            for (const auto& item : scene.items()) {
                // An item without a texture has no picture to compare, and is not counted either.
                if (item.texture_name.empty()) continue;
                auto size = sizes.find(item.texture_name);
                if (size == sizes.end()) {
                    const auto picture_stream =
                        archive.open_input_stream(system_tools::from_utf8("pc/en/textures/" + item.texture_name));
                    ASSERT_TRUE(picture_stream) << item.texture_name;
                    image::Image picture;
                    picture.load(*picture_stream, image::ImageType::Png);
                    size = sizes.emplace(item.texture_name, std::make_pair(picture.width(), picture.height())).first;
                }
                ++items;
                const auto [w, h] = size->second;
                // The rectangle may reach past the picture but not stop short of it: for a 64 x 64
                // picture, a source from 0 to 40 across is reported as "40 x 64".
                if (item.source.x1 > 0 || item.source.y1 > 0 || item.source.x2 < w || item.source.y2 < h) {
                    cut.push_back(system_tools::to_utf8(entry.name.substr(scenes.size())) + " " + item.name + ": " +
                                  std::to_string(item.source.x2 - item.source.x1) + " x " +
                                  std::to_string(item.source.y2 - item.source.y1) + " of " + item.texture_name + " (" +
                                  std::to_string(w) + " x " + std::to_string(h) + ")");
                }
            }
        }
    }
    // Without this floor, an archive with no matching scenes would leave the list empty and pass.
    EXPECT_GT(items, 1000u);
    // Comparing with an empty list, instead of asking for its size, makes a failure print the cut
    // items.
    EXPECT_EQ(cut, std::vector<std::string>());
}

} // namespace
} // namespace cells_game
} // namespace kx
