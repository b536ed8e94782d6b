/*
 * Checks where the fonts manager gets a font from: a stored font file, the resource cache, or
 * rasterising the characters of a glyph list with the platform's fonts. The fixture swaps the
 * process-wide file system, resource manager and graphics device context for a temporary folder,
 * in-memory streams and a recording device. Font files go through the streams, while glyph lists
 * and atlas pictures are real files in the folder's "fonts" directory. A subclass of the manager
 * counts rasterisations, which tells a cached font from one made again.
 */
#include "kx/base_game/FontsManager.h"

#include "../render_system/support/MemoryStreamManager.h"
#include "../render_system/support/RecordingDevice.h"
#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/graphics/GraphicsDeviceContext.h"
#include "kx/image/Image.h"
#include "kx/render_system/TrueTypeFont.h"
#include "kx/render_system/TrueTypeFontResourceContext.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "kx/system_tools/text.h"
#include "platform/glyphs/GlyphFont.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace kx;
namespace fs = std::filesystem;

namespace {

// Counts the calls that reach rasterise_font and passes them on unchanged, so the tests still
// exercise the real rasteriser.
class CountingFontsManager : public base_game::FontsManager {
public:
    using FontsManager::FontsManager;
    std::shared_ptr<render_system::TrueTypeFont> rasterise_font(const std::wstring& glyphs, bool numeric,
                                                                WindowHandle window, const std::string& face,
                                                                int32_t size, uint32_t style) override {
        // Counted before the work starts, so a failed attempt counts too. The counter is atomic
        // because one test requests fonts from two threads.
        ++rasterised;
        return FontsManager::rasterise_font(glyphs, numeric, window, face, size, style);
    }
    std::atomic<int> rasterised{0};
};

class FontsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep test processes that run side by side out of each other's
        // folders. The folder is emptied first in case an earlier run with the same name left
        // files behind.
        folder = fs::temp_directory_path() /
                 ("fonts_manager_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "fonts");
        // Must be read before the next statement replaces it, since TearDown puts this one back.
        previous_file_system = file_system::FileSystemManager::instance().file_system_for(L"file");
        file_system::FileSystemManager::instance().set_file_system(L"file",
            std::make_shared<file_system_pc::PCFileSystem>());
        streams = std::make_shared<kx_test::MemoryStreamManager>();
        resources = std::make_shared<resource_manager::ResourceContextManager>(streams);
        resources->set_context(resource_manager::ResourceType::TrueTypeFont,
                               std::make_shared<render_system::TrueTypeFontResourceContext>(streams));
        resource_manager::set_resource_context_manager(resources);
        device = std::make_shared<kx_test::RecordingDevice>();
        devices = std::make_shared<graphics::GraphicsDeviceContext>();
        // Registered by raw pointer, so the fixture's device member has to outlive its use through
        // the context.
        devices->register_device(device.get());
        graphics::set_graphics_device_context(devices);
        manager = std::make_shared<CountingFontsManager>(
            nullptr, system_tools::from_utf8("file://" + (folder / "fonts").generic_string()));
    }
    void TearDown() override {
        // The manager goes first, while the contexts it was used with are still installed, and the
        // folder goes last.
        manager.reset();
        graphics::set_graphics_device_context(nullptr);
        resource_manager::set_resource_context_manager(nullptr);
        file_system::FileSystemManager::instance().set_file_system(L"file", previous_file_system);
        fs::remove_all(folder);
    }
    // Writes the list as UTF-16LE without adding a byte order mark. Binary mode matters: newline
    // translation would shift the two-byte units.
    void write_glyph_list(const std::wstring& glyphs, bool numeric = false) {
        std::ofstream out(folder / "fonts" / (numeric ? "numeric_ttf_glyphs.txt" : "base_ttf_glyphs.txt"),
                          std::ios::binary);
        out << system_tools::to_utf16le(glyphs);
    }
    image::Image read_atlas(const std::string& name) {
        image::Image picture;
        std::ifstream in(folder / "fonts" / name, std::ios::binary);
        picture.load(in, image::ImageType::Png);
        return picture;
    }

    fs::path folder;
    std::shared_ptr<file_system::BaseFileSystem> previous_file_system;
    std::shared_ptr<kx_test::MemoryStreamManager> streams;
    std::shared_ptr<resource_manager::ResourceContextManager> resources;
    std::shared_ptr<kx_test::RecordingDevice> device;
    std::shared_ptr<graphics::GraphicsDeviceContext> devices;
    std::shared_ptr<CountingFontsManager> manager;
};

} // namespace

TEST_F(FontsManagerTest, AFontWithAFileIsNeverRasterised) {
    render_system::TrueTypeFont stored;
    // The fifth value is the space width, so reading 5 back below shows that the font came from
    // these bytes.
    stored.set_metrics(1, 2, 3, 4, 5);
    std::ostringstream bytes;
    stored.save(bytes);
    streams->files["Arial_12_regular.ttfd"] = bytes.str();
    auto font = manager->get_font("Arial", 12, false);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->space_width(), 5.0f);
    EXPECT_EQ(manager->rasterised, 0);
}

TEST_F(FontsManagerTest, WithoutAGlyphListThereIsNoFont) {
    EXPECT_FALSE(manager->get_font("DejaVu Sans", 16, false));
    // Zero calls means the manager gives up before it even enters rasterise_font.
    EXPECT_EQ(manager->rasterised, 0);
}

TEST_F(FontsManagerTest, ARasterisedFontIsCachedAndDrawsAtOnce) {
    write_glyph_list(L"AbC");
    auto font = manager->get_font("DejaVu Sans", 18, false);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->id(), resource_manager::ResourceId("DejaVu Sans_18_regular.ttfd", 1502, 0));
    EXPECT_EQ(font->glyphs().size(), 3u);
    // Opens the same face, size and style directly, so the expected metrics follow the font
    // installed on the machine instead of being fixed numbers.
    auto reference = platform::glyphs::open_font("DejaVu Sans", 18, platform::glyphs::FontStyle::regular);
    EXPECT_FLOAT_EQ(font->line_height(), reference->line_height());
    EXPECT_FLOAT_EQ(font->ascent(), reference->ascent());
    EXPECT_FLOAT_EQ(font->space_width(), reference->advance(' '));
    EXPECT_FLOAT_EQ(font->glyph(L'b')->advance, reference->advance('b'));

    // Later requests find it in the cache; nothing was written to the font storage.
    EXPECT_EQ(manager->get_font("DejaVu Sans", 18, false), font);
    // Comparing the pointers shows that a lookup by resource name yields the very same object, not
    // an equal copy.
    EXPECT_EQ(render_system::true_type_font_by_name("DejaVu Sans_18_regular.ttfd"), font);
    EXPECT_EQ(manager->rasterised, 1);
    EXPECT_EQ(streams->outputs_opened, 0);

    // The atlas picture is written beside the glyph list and uploaded from memory.
    const image::Image written = read_atlas("DejaVu Sans_18_regular.png");
    ASSERT_EQ(written.width(), 64);
    // The cast gives null for a texture that was not made by the recording device, and the
    // assertion below stops the test before its pixels are read.
    auto texture = std::dynamic_pointer_cast<kx_test::RecordingDevice::Texture>(
        manager->get_font_texture("DejaVu Sans", 18, false, 0));
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->id(), resource_manager::ResourceId("DejaVu Sans_18_regular.png", 1503, 0));
    ASSERT_EQ(texture->width(), 64u);
    // The texture holds the picture top row first, as a picture read from the file.
    EXPECT_EQ(texture->pixels, written.pixels());
    EXPECT_EQ(manager->get_font_texture("DejaVu Sans", 18, false, 0), texture);
}

TEST_F(FontsManagerTest, AnEmptyGlyphListGivesMetricsAndAnEmptyAtlas) {
    // An empty list is not a missing one: the file exists with no bytes in it, so a font is made,
    // with metrics but no glyphs.
    write_glyph_list(L"");
    auto font = manager->get_font("DejaVu Sans", 16, false);
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->glyphs().empty());
    EXPECT_GT(font->line_height(), 0.0f);
    EXPECT_GT(font->space_width(), 0.0f);
    const image::Image atlas = read_atlas("DejaVu Sans_16_regular.png");
    EXPECT_EQ(atlas.width(), 64);
    EXPECT_EQ(atlas.height(), 64);
    // Four bytes a pixel make 64 * 64 * 4 = 16384 bytes, all zero.
    EXPECT_EQ(atlas.pixels(), std::vector<uint8_t>(64 * 64 * 4, 0));
}

TEST_F(FontsManagerTest, GlyphListsAreReadAsTheyStand) {
    // The byte order mark is not stripped but counts as a character, so U+FEFF, 1 and 2 give three
    // glyphs. The literal is in two pieces because the hex escape would otherwise swallow the
    // digits 1 and 2.
    write_glyph_list(L"\xFEFF" L"12", true);
    auto font = manager->get_font("DejaVu Sans", 16, true);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->id().name, "DejaVu Sans_16_regular_num.ttfd");
    EXPECT_EQ(font->glyphs().size(), 3u);
    EXPECT_EQ(font->glyphs().count(0xFEFF), 1u);

    std::wistringstream odd(L"ab");
    EXPECT_EQ(base_game::FontsManager::read_glyph_list(odd), L"ab");
}

TEST_F(FontsManagerTest, StyleFlagsPickTheDrawnStyle) {
    write_glyph_list(L"a");
    struct Case {
        uint32_t flags;
        const char* name;
        platform::glyphs::FontStyle style;
    };
    // The flags combine as bits: 2 puts "bold" in the name, and 6, which is 2 + 4, gives
    // "bold_italic". With 3, which is 1 + 2, the name lists both "regular" and "bold", but the
    // glyphs are drawn regular.
    const Case cases[] = {
        {3, "DejaVu Sans_20_regular_bold.ttfd", platform::glyphs::FontStyle::regular},
        {2, "DejaVu Sans_20_bold.ttfd", platform::glyphs::FontStyle::bold},
        {6, "DejaVu Sans_20_bold_italic.ttfd", platform::glyphs::FontStyle::bold_italic},
    };
    for (const Case& c : cases) {
        auto font = manager->on_get_font("DejaVu Sans", 20, c.flags, false);
        ASSERT_TRUE(font) << c.name;
        EXPECT_EQ(font->id().name, c.name);
        EXPECT_FLOAT_EQ(font->glyph(L'a')->advance,
                        platform::glyphs::open_font("DejaVu Sans", 20, c.style)->advance('a'))
            << c.name;
    }
    // Guards the loop above: if regular and bold had the same advance, its checks could not tell
    // which style was drawn.
    EXPECT_NE(platform::glyphs::open_font("DejaVu Sans", 20, platform::glyphs::FontStyle::regular)->advance('a'),
              platform::glyphs::open_font("DejaVu Sans", 20, platform::glyphs::FontStyle::bold)->advance('a'));
}

TEST_F(FontsManagerTest, GlyphsThatFitNoAtlasGiveAFontWithoutGlyphs) {
    // All 52 letters at size 200 are too much for an atlas. The request still succeeds with usable
    // metrics, but the font has no glyphs and no picture is written.
    std::wstring many;
    for (wchar_t c = L'A'; c <= L'Z'; ++c) many += c;
    for (wchar_t c = L'a'; c <= L'z'; ++c) many += c;
    write_glyph_list(many);
    auto font = manager->get_font("DejaVu Sans", 200, false);
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->glyphs().empty());
    EXPECT_GT(font->line_height(), 200.0f);
    EXPECT_FALSE(fs::exists(folder / "fonts" / "DejaVu Sans_200_regular.png"));
}

TEST_F(FontsManagerTest, TwoThreadsRasteriseAMissingFontOnce) {
    write_glyph_list(L"abcdefghij");
    std::shared_ptr<render_system::TrueTypeFont> first, second;
    std::thread a([&] { first = manager->get_font("DejaVu Sans", 24, false); });
    std::thread b([&] { second = manager->get_font("DejaVu Sans", 24, false); });
    // Both joins must come before the pointers are read, as each thread writes one of them.
    // Whichever request comes second has to end up with the font of the first, so the count stays
    // at 1.
    a.join();
    b.join();
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(manager->rasterised, 1);
}

TEST_F(FontsManagerTest, AFaceNameNeverLeadsOutOfTheFontFolder) {
    write_glyph_list(L"a");
    auto font = manager->get_font("../escaped", 16, false);
    ASSERT_TRUE(font);
    // Joined to the fonts folder as it stands, "../escaped" would place the atlas one level up,
    // which is exactly where this looks. The font itself is still returned.
    EXPECT_FALSE(fs::exists(folder / "escaped_16_regular.png"));
}
