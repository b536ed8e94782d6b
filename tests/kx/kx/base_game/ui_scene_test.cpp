/*
 * Checks the binary UI scene format of UISceneDescription in both directions, its refusal of
 * damaged input, the side lengths of its rectangles and its cached loading by name. scene_fixture
 * is the reference: a hand-made file that is read field by field, compared with a scene built in
 * code, and cut or patched at known offsets to make damaged ones. read_scene and written wrap
 * loading and saving in string streams. The last test goes through get_ui_scene_description with
 * in-memory files behind the process-wide resource manager.
 */
#include "kx/base_game/UISceneDescription.h"
#include "kx/base_game/UISceneDescriptionResourceContext.h"
#include "kx/base_game/bounded_reads.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"

#include "support/ContextFixture.h"
#include "support/file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>

using kx::base_game::UISceneDescription;
using kx::base_game::UISceneItem;
using namespace kx_test;
namespace rm = kx::resource_manager;

namespace {

void put_rect(std::string& out, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    for (int32_t v : {x1, y1, x2, y2}) put_i32(out, v);
}

// Two items: a full one, and one without texture with negative coordinates,
// alpha 128 and hidden byte 2.
std::string scene_fixture() {
    // The header is 12 bytes: width, height, item count. An item is three length-prefixed strings,
    // two rectangles, a 32-bit alpha and a hidden byte: 12 + 32 + 4 + 1 = 49 bytes plus the
    // characters. Tests below patch the count at offset 8 and the first name length at 12, so a
    // change to the layout has to move them too.
    std::string out;
    put_u32(out, 1024);
    put_u32(out, 768);
    put_u32(out, 2);
    put_string(out, "button_ok");
    put_string(out, "dialogs/ok.png");
    put_string(out, "dialogs/ok.mask");
    put_rect(out, 10, 20, 138, 148);
    put_rect(out, 0, 64, 64, 128);
    put_u32(out, 255);
    put_u8(out, 0);
    put_string(out, "shadow");
    put_string(out, "");
    put_string(out, "");
    put_rect(out, -5, -7, 3, 9);
    put_rect(out, -1, -2, -3, -4);
    put_u32(out, 128);
    put_u8(out, 2);
    return out;
}

std::shared_ptr<UISceneDescription> read_scene(const std::string& bytes) {
    auto scene = std::make_shared<UISceneDescription>();
    std::istringstream in(bytes);
    scene->load(in);
    return scene;
}

std::string written(UISceneDescription& scene) {
    std::ostringstream out;
    scene.save(out);
    return out.str();
}

TEST(UISceneFormat, HandMadeFileReadsFieldByFieldAndWritesBackTheSameBytes) {
    const std::string bytes = scene_fixture();
    // 12 for the header, 49 + 38 for the first item and 49 + 6 for the second make 154 bytes.
    // Checking this first tells a slip in the fixture from a fault in the reader.
    ASSERT_EQ(bytes.size(), 12u + (49 + 9 + 14 + 15) + (49 + 6));
    auto scene = read_scene(bytes);
    ASSERT_TRUE(scene->readable());
    EXPECT_EQ(scene->width(), 1024u);
    EXPECT_EQ(scene->height(), 768u);
    ASSERT_EQ(scene->items().size(), 2u);

    const UISceneItem& ok = scene->items()[0];
    EXPECT_EQ(ok.name, "button_ok");
    EXPECT_EQ(ok.texture_name, "dialogs/ok.png");
    EXPECT_EQ(ok.mask_name, "dialogs/ok.mask");
    EXPECT_EQ(ok.placement.x1, 10);
    EXPECT_EQ(ok.placement.y1, 20);
    EXPECT_EQ(ok.placement.width(), 128);
    EXPECT_EQ(ok.placement.height(), 128);
    EXPECT_EQ(ok.source.y1, 64);
    EXPECT_EQ(ok.source.width(), 64);
    EXPECT_EQ(ok.alpha, 255u);
    EXPECT_FALSE(ok.is_hidden());
    EXPECT_EQ(ok.file_size(), 49u + 9 + 14 + 15);

    const UISceneItem& shadow = scene->items()[1];
    EXPECT_EQ(shadow.name, "shadow");
    EXPECT_TRUE(shadow.texture_name.empty());
    EXPECT_TRUE(shadow.mask_name.empty());
    EXPECT_EQ(shadow.placement.x1, -5);
    EXPECT_EQ(shadow.placement.y1, -7);
    EXPECT_EQ(shadow.placement.x2, 3);
    EXPECT_EQ(shadow.placement.y2, 9);
    EXPECT_EQ(shadow.source.x2, -3);
    EXPECT_EQ(shadow.source.y2, -4);
    EXPECT_EQ(shadow.alpha, 128u);
    // The byte is kept as read and not reduced to 0 or 1; otherwise writing the scene back would
    // change it.
    EXPECT_EQ(shadow.hidden, 2);
    EXPECT_TRUE(shadow.is_hidden());

    EXPECT_EQ(written(*scene), bytes);

    // Bytes after the layout are left unread.
    std::istringstream longer(bytes + "trailing");
    UISceneDescription again;
    again.load(longer);
    EXPECT_TRUE(again.readable());
    EXPECT_EQ(longer.tellg(), std::streamoff(bytes.size()));
}

TEST(UISceneFormat, BuiltSceneWritesTheReadLayout) {
    UISceneDescription built;
    built.set_dimensions(1024, 768);
    UISceneItem ok;
    ok.name = "button_ok";
    ok.texture_name = "dialogs/ok.png";
    ok.mask_name = "dialogs/ok.mask";
    ok.placement = {10, 20, 138, 148};
    ok.source = {0, 64, 64, 128};
    // Alpha and hidden are left at their defaults, which have to be 255 and 0 to match the
    // fixture.
    built.add_item(ok);
    UISceneItem shadow;
    shadow.name = "shadow";
    shadow.placement = {-5, -7, 3, 9};
    shadow.source = {-1, -2, -3, -4};
    shadow.alpha = 128;
    shadow.hidden = 2;
    built.add_item(shadow);
    EXPECT_EQ(written(built), scene_fixture());

    UISceneDescription empty;
    // No dimensions and no items: three 32-bit fields of zero.
    EXPECT_EQ(written(empty), std::string(12, '\0'));
    EXPECT_TRUE(read_scene(std::string(12, '\0'))->readable());
}

TEST(UISceneFormat, AFileCutAtAnyLengthIsUnavailable) {
    const std::string bytes = scene_fixture();
    // Includes the cut after 99 bytes, where the first item is complete (12 + 87) but the count
    // still promises a second one. The items must be empty there as well, so a partly read scene
    // is not exposed.
    for (size_t length = 0; length < bytes.size(); ++length) {
        auto scene = read_scene(bytes.substr(0, length));
        EXPECT_FALSE(scene->readable()) << "cut at " << length;
        EXPECT_TRUE(scene->items().empty());
    }
}

TEST(UISceneFormat, HugeCountsAndLengthsAreRefusedBeforeReadingOn) {
    struct Case {
        const char* what;
        std::string bytes;
        // Where reading has to stop: just behind the field whose value is refused.
        std::streamoff stop;
    };
    std::string count = scene_fixture();
    count.replace(8, 4, "\xFF\xFF\xFF\xFF");
    std::string name = scene_fixture();
    name.replace(12, 4, "\xFF\xFF\xFF\xFF");
    std::string texture = scene_fixture();
    // 12 header bytes, 4 for the name length and 9 for "button_ok" put the texture name length at
    // offset 25.
    texture.replace(12 + 4 + 9, 4, "\xFF\xFF\xFF\xFF");
    // Three items claimed, two present: the count exceeds what 49-byte items can fill.
    std::string three = scene_fixture();
    three.replace(8, 4, std::string("\x03\0\0\0", 4));
    // Leaves 148 bytes, 136 of them after the header; three items need at least 3 * 49 = 147.
    three.resize(three.size() - 6);
    for (const Case& c : {Case{"count", count, 12}, Case{"name length", name, 16},
                          Case{"texture name length", texture, 12 + 4 + 9 + 4}, Case{"item count", three, 12}}) {
        std::istringstream in(c.bytes);
        UISceneDescription scene;
        scene.load(in);
        EXPECT_FALSE(scene.readable()) << c.what;
        // tellg answers -1 while the stream is in a failed state, so the flags are cleared before
        // asking for the position.
        in.clear();
        EXPECT_EQ(in.tellg(), c.stop) << c.what;
    }
}

// A stream that cannot tell its position, as a pipe would.
class UnseekableSceneBuffer : public std::streambuf {
public:
    // The get area lies over the buffer's own copy of the bytes. The seek functions stay those of
    // std::streambuf, which fail, so tellg gives -1.
    explicit UnseekableSceneBuffer(std::string bytes) : bytes_(std::move(bytes)) {
        setg(&bytes_[0], &bytes_[0], &bytes_[0] + bytes_.size());
    }

private:
    std::string bytes_;
};

TEST(UISceneFormat, AnUnseekableStreamStillRefusesLengthsItCannotFill) {
    std::string bytes = scene_fixture();
    bytes.replace(12, 4, "\xFF\xFF\xFF\xFF");
    UnseekableSceneBuffer buffer(bytes);
    std::istream in(&buffer);
    // With no position to measure from, bytes_left answers UINT64_MAX, which no 32-bit length
    // exceeds; the refusal cannot rest on that number.
    EXPECT_EQ(kx::base_game::bytes_left(in), UINT64_MAX);
    UISceneDescription scene;
    scene.load(in);
    EXPECT_FALSE(scene.readable());

    // An unknown length alone is no reason to refuse: the same kind of stream with good bytes has
    // to load.
    UnseekableSceneBuffer whole(scene_fixture());
    std::istream good(&whole);
    UISceneDescription read;
    read.load(good);
    EXPECT_TRUE(read.readable());
    EXPECT_EQ(read.items().size(), 2u);
}

TEST(UISceneFormat, SidesOfCornersFurtherApartThan32BitsAreClamped) {
    using kx::base_game::UISceneRect;
    const int32_t lo = INT32_MIN;
    const int32_t hi = INT32_MAX;
    struct Case {
        UISceneRect rect;
        int32_t width;
        int32_t height;
    };
    // From lo to hi is 2^32 - 1, clamped to hi; from hi to lo is the negative of that, clamped to
    // lo. From -1 to hi is 2^31, one too many, while from lo to -1 is 2^31 - 1 and just fits.
    for (const Case& c : {Case{{10, 20, 138, 84}, 128, 64}, Case{{lo, 0, hi, 0}, hi, 0},
                          Case{{hi, -1, lo, hi}, lo, hi}, Case{{-1, lo, hi, -1}, hi, hi}}) {
        EXPECT_EQ(c.rect.width(), c.width) << c.rect.x1 << ".." << c.rect.x2;
        EXPECT_EQ(c.rect.height(), c.height) << c.rect.y1 << ".." << c.rect.y2;
    }

    // A damaged scene whose corners lie that far apart (found by fuzzing).
    std::ifstream file(std::string(KX_TEST_SOURCE_DIR) + "/kx/kx/base_game/data/scene_far_corners.scene",
                       std::ios::binary);
    ASSERT_TRUE(file.is_open());
    UISceneDescription scene;
    scene.load(file);
    ASSERT_TRUE(scene.readable());
    for (const auto& item : scene.items()) {
        for (const UISceneRect& r : {item.placement, item.source}) {
            // The expected side is taken in 64 bits, where the difference of two 32-bit corners
            // cannot overflow, and then clamped.
            EXPECT_EQ(r.width(), std::clamp<int64_t>(int64_t(r.x2) - r.x1, lo, hi));
            EXPECT_EQ(r.height(), std::clamp<int64_t>(int64_t(r.y2) - r.y1, lo, hi));
        }
    }
}

struct SceneContextFixture : ContextFixture {
    std::shared_ptr<kx::base_game::UISceneDescriptionResourceContext> context =
        add_context<kx::base_game::UISceneDescriptionResourceContext>(rm::UiScene);
};

TEST_F(SceneContextFixture, GetterCachesGoodScenesAndNeverDamagedOnes) {
    const std::string bytes = scene_fixture();
    streams->put(rm::UiScene, "dialog.scene", bytes);
    // 40 bytes end 11 characters into the 14 of the first texture name.
    streams->put(rm::UiScene, "cut.scene", bytes.substr(0, 40));
    auto scene = kx::base_game::get_ui_scene_description("dialog.scene");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->size(), bytes.size());
    EXPECT_EQ(scene->items().size(), 2u);
    EXPECT_EQ(kx::base_game::get_ui_scene_description("dialog.scene"), scene);

    EXPECT_FALSE(kx::base_game::get_ui_scene_description("cut.scene"));
    EXPECT_FALSE(context->contains(rm::ResourceId("cut.scene", rm::UiScene, 0)));
    EXPECT_FALSE(kx::base_game::get_ui_scene_description("none.scene"));
    // An empty name has to be answered without opening a stream, so the count stays as it was.
    const int opens = streams->opens();
    EXPECT_FALSE(kx::base_game::get_ui_scene_description(""));
    EXPECT_EQ(streams->opens(), opens);

    // A reload from a damaged file keeps what was read before.
    streams->put(rm::UiScene, "dialog.scene", bytes.substr(0, 30));
    // The new file ends one character into the first texture name. The scene fetched earlier is
    // checked directly, so the failed reload must have left its items alone.
    context->reload_all();
    EXPECT_EQ(scene->items().size(), 2u);
    EXPECT_EQ(scene->items()[1].name, "shadow");
}

} // namespace
