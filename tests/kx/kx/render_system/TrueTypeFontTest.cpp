/*
 * Checks the font file format, its loader, text measuring, font file names and lookup through the
 * resource manager. Expected files are assembled byte by byte with a builder and compared with
 * what the font saves, or fed to its loader. A file is a glyph count, then the glyphs with their
 * keys, then five metrics. Loading reports failure only through readable(), so the tests ask that
 * before they look at the contents.
 */
#include "kx/render_system/TrueTypeFont.h"

#include "kx/render_system/BaseFontsManager.h"
#include "kx/render_system/TrueTypeFontResourceContext.h"
#include "kx/resource_manager/ResourceContextManager.h"
#include "kx/resource_manager/ResourceType.h"
#include "support/MemoryStreamManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

using kx::render_system::GlyphRecord;
using kx::render_system::TrueTypeFont;

namespace {

// Gives each field a different value, so that two fields swapped in the file are noticed. Seed 1
// gives an atlas rectangle of 1.1, 1.2, 1.3, 1.4, a width of 6, a height of 7 and an advance of 8.
GlyphRecord record(float seed) {
    GlyphRecord r;
    r.atlas_left = seed + 0.1f;
    r.atlas_top = seed + 0.2f;
    r.atlas_right = seed + 0.3f;
    r.atlas_bottom = seed + 0.4f;
    r.width = seed + 5.0f;
    r.height = seed + 6.0f;
    r.advance = seed + 7.0f;
    return r;
}

// A ".ttfd" file written by hand, so the layout is checked independently of the writer.
class FileBuilder {
public:
    // Writes the number as given, even if it disagrees with the glyphs that follow; the tests for
    // damaged files depend on that.
    FileBuilder& count(uint32_t n) { return put(n); }
    // A glyph is a 32-bit key length, that many 16-bit units and seven floats. With a one-unit key
    // it takes 4 + 2 + 28 = 34 bytes.
    FileBuilder& glyph(std::initializer_list<uint16_t> key, const GlyphRecord& r) {
        put(static_cast<uint32_t>(key.size()));
        for (uint16_t unit : key) put(unit);
        // The advance comes first in the file, before the atlas rectangle and the size.
        for (float v : {r.advance, r.atlas_left, r.atlas_top, r.atlas_right, r.atlas_bottom, r.width, r.height})
            put(v);
        return *this;
    }
    // Closes the file with line height, ascent, descent, line spacing and space width, 20 bytes in
    // this order.
    FileBuilder& metrics(float a, float b, float c, float d, float e) {
        for (float v : {a, b, c, d, e}) put(v);
        return *this;
    }
    // Appends the raw bytes of the value in the machine's byte order, without padding. The type of
    // the argument decides how many bytes are written, so callers cast where the width matters.
    template <typename T>
    FileBuilder& put(T value) {
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        data.append(bytes, sizeof(T));
        return *this;
    }
    std::string data;
};

std::string write(TrueTypeFont& font) {
    std::ostringstream out;
    font.save(out);
    return out.str();
}

// Returns the font even when loading failed; the caller has to ask readable().
std::shared_ptr<TrueTypeFont> read(const std::string& bytes) {
    auto font = std::make_shared<TrueTypeFont>();
    std::istringstream in(bytes);
    font->load(in);
    return font;
}

} // namespace

// The glyphs are added as b, a, 0x416 but written in ascending order of code, so the same table
// gives the same bytes whatever the order of insertion. The file is 4 + 3 * 34 + 20 = 126 bytes
// long.
TEST(TrueTypeFont, WritesTheLayoutAndReadsItBack) {
    TrueTypeFont font;
    font.add_glyph(L'b', record(2));
    font.add_glyph(L'a', record(1));
    font.add_glyph(0x416, record(3));
    font.set_metrics(20.5f, 16.0f, 4.5f, 23.0f, 6.25f);

    const std::string bytes = write(font);
    const std::string expected = FileBuilder()
                                     .count(3)
                                     .glyph({L'a'}, record(1))
                                     .glyph({L'b'}, record(2))
                                     .glyph({0x416}, record(3))
                                     .metrics(20.5f, 16.0f, 4.5f, 23.0f, 6.25f)
                                     .data;
    EXPECT_EQ(bytes, expected);

    auto back = read(bytes);
    ASSERT_TRUE(back->readable());
    EXPECT_EQ(back->glyphs(), font.glyphs());
    EXPECT_EQ(back->line_height(), 20.5f);
    EXPECT_EQ(back->ascent(), 16.0f);
    EXPECT_EQ(back->descent(), 4.5f);
    EXPECT_EQ(back->line_spacing(), 23.0f);
    EXPECT_EQ(back->space_width(), 6.25f);
}

// Only the first unit of a key counts: "xy" is stored under x, and an empty key under 0. "qzz"
// therefore falls on the same code as "q" and replaces it, which turns four entries into three.
TEST(TrueTypeFont, KeysBeyondTheFirstUnitAreIgnoredAndLaterEntriesWin) {
    const std::string file = FileBuilder()
                                 .count(4)
                                 .glyph({L'x', L'y'}, record(1))
                                 .glyph({}, record(2))
                                 .glyph({L'q'}, record(3))
                                 .glyph({L'q', L'z', L'z'}, record(4))
                                 .metrics(1, 2, 3, 4, 5)
                                 .data;
    auto font = read(file);
    ASSERT_TRUE(font->readable());
    TrueTypeFont::GlyphTable expected{{0, record(2)}, {L'q', record(4)}, {L'x', record(1)}};
    EXPECT_EQ(font->glyphs(), expected);
    EXPECT_EQ(font->space_width(), 5.0f);

    // Written again, every key has one unit and the table survives.
    const std::string rewritten = write(*font);
    EXPECT_EQ(rewritten, FileBuilder()
                             .count(3)
                             .glyph({0}, record(2))
                             .glyph({L'q'}, record(4))
                             .glyph({L'x'}, record(1))
                             .metrics(1, 2, 3, 4, 5)
                             .data);
    EXPECT_EQ(read(rewritten)->glyphs(), expected);
}

TEST(TrueTypeFont, DamagedFilesAreNotReadable) {
    const std::string good = FileBuilder().count(2).glyph({L'a'}, record(1)).glyph({L'b', L'c'}, record(2))
                                 .metrics(1, 2, 3, 4, 5).data;
    ASSERT_TRUE(read(good)->readable());
    // Tries each proper prefix, from the empty file up to one byte short of the whole, so the cuts
    // fall inside the count, keys, floats and metrics alike.
    for (size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(read(good.substr(0, cut))->readable()) << "cut at " << cut;

    struct Case {
        const char* what;
        std::string bytes;
    };
    // Counts and lengths that promise far more data than follows. The loader has to notice that
    // the input ends and give up, not believe the number.
    const Case cases[] = {
        {"absurd glyph count", FileBuilder().count(0xFFFFFFFFu).glyph({L'a'}, record(1)).metrics(1, 2, 3, 4, 5).data},
        {"absurd key length", FileBuilder().put(uint32_t(1)).put(uint32_t(0x7FFFFFFFu)).put(uint16_t('a')).data},
        {"metrics missing", FileBuilder().count(1).glyph({L'a'}, record(1)).data},
    };
    for (const Case& c : cases) EXPECT_FALSE(read(c.bytes)->readable()) << c.what;
}

TEST(TrueTypeFont, AFailedReloadKeepsTheFont) {
    auto font = read(FileBuilder().count(1).glyph({L'a'}, record(1)).metrics(1, 2, 3, 4, 5).data);
    ASSERT_TRUE(font->readable());
    // Promises seven glyphs and then ends. readable() reports on this latest load, while the
    // glyphs and metrics of the earlier one stay in place.
    std::istringstream damaged(FileBuilder().count(7).data);
    font->load(damaged);
    EXPECT_FALSE(font->readable());
    EXPECT_EQ(font->glyphs().size(), 1u);
    EXPECT_EQ(font->line_height(), 1.0f);
}

TEST(TrueTypeFont, TextWidthSumsAdvancesAndSpaces) {
    TrueTypeFont font;
    font.set_metrics(20, 15, 5, 20, 4.0f);
    GlyphRecord a = record(0);
    a.advance = 10.0f;
    GlyphRecord b = record(0);
    b.advance = 7.5f;
    font.add_glyph(L'a', a);
    font.add_glyph(L'b', b);

    struct Case {
        const wchar_t* text;
        float width;
    };
    // A space adds the space width from the metrics and other units add their glyph's advance, so
    // "a b" is 10 + 4 + 7.5 = 21.5. A unit without a glyph borrows the advance of the lowest code,
    // here a, so "a\nb" is 10 + 10 + 7.5 = 27.5.
    const Case cases[] = {
        {L"", 0.0f},
        {L"   ", 12.0f},
        {L"ab", 17.5f},
        {L"a b", 21.5f},
        {L"?", 10.0f},     // missing: the first glyph's advance
        {L"a\nb", 27.5f},  // a line feed is looked up like any unit
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(font.text_width(c.text), c.width) << "text \"" << c.text << "\"";

    // A font whose lowest code is the space measures unknown units with the space glyph's advance.
    TrueTypeFont spaced;
    spaced.set_metrics(20, 15, 5, 20, 4.0f);
    GlyphRecord space = record(0);
    space.advance = 9.0f;
    spaced.add_glyph(L' ', space);
    spaced.add_glyph(L'a', a);
    EXPECT_FLOAT_EQ(spaced.text_width(L"?"), 9.0f);
    // A real space still takes the 4 from the metrics, although its glyph has an advance of 9.
    EXPECT_FLOAT_EQ(spaced.text_width(L" "), 4.0f);
}

// With no glyph to fall back on, the letters add nothing and only the space counts.
TEST(TrueTypeFont, AnEmptyTableHasNoGlyphs) {
    TrueTypeFont font;
    font.set_metrics(20, 15, 5, 20, 4.0f);
    EXPECT_EQ(font.glyph(L'a'), nullptr);
    EXPECT_FLOAT_EQ(font.text_width(L"a b"), 4.0f);
}

TEST(BaseFontsManager, FileNamesCarryFaceSizeStyleAndGlyphSet) {
    using kx::render_system::BaseFontsManager;
    struct Case {
        const char* face;
        int32_t size;
        uint32_t style;
        bool numeric;
        const char* name;
    };
    // The style is a set of bits: 1 adds "_regular", 2 "_bold" and 4 "_italic", in that order. So
    // 3 gives "_regular_bold", 6 gives "_bold_italic" and 0 adds nothing; "_num" comes after the
    // style.
    const Case cases[] = {
        {"Lithos Pro", 25, 1, false, "Lithos Pro_25_regular"},
        {"Arial", 12, 3, true, "Arial_12_regular_bold_num"},
        {"Book Antiqua", 18, 6, false, "Book Antiqua_18_bold_italic"},
        {"Arial", 9, 0, false, "Arial_9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BaseFontsManager::font_file_name(c.face, c.size, c.style, c.numeric), std::string(c.name) + ".ttfd");
        EXPECT_EQ(BaseFontsManager::font_texture_file_name(c.face, c.size, c.style, c.numeric),
                  std::string(c.name) + ".png");
    }
}

// An unreadable or missing file gives a null font, and a second lookup of a good one gives the
// same object.
TEST(TrueTypeFontResourceContext, ServesReadableFilesOnly) {
    using kx::resource_manager::ResourceId;
    auto streams = std::make_shared<kx_test::MemoryStreamManager>();
    const std::string good = FileBuilder().count(1).glyph({L'a'}, record(1)).metrics(1, 2, 3, 4, 5).data;
    streams->files["good.ttfd"] = good;
    // One byte less cuts into the last float, the space width, which is enough to make the file
    // unreadable.
    streams->files["short.ttfd"] = good.substr(0, good.size() - 1);
    auto manager = std::make_shared<kx::resource_manager::ResourceContextManager>(streams);
    manager->set_context(kx::resource_manager::ResourceType::TrueTypeFont,
                         std::make_shared<kx::render_system::TrueTypeFontResourceContext>(streams));
    kx::resource_manager::set_resource_context_manager(manager);

    auto font = kx::render_system::true_type_font_by_name("good.ttfd");
    ASSERT_TRUE(font);
    EXPECT_EQ(font->id(), ResourceId("good.ttfd", 1502, 0));
    EXPECT_EQ(font->size(), good.size());
    EXPECT_EQ(font->glyphs().size(), 1u);
    EXPECT_EQ(kx::render_system::true_type_font_by_name("good.ttfd"), font);
    EXPECT_FALSE(kx::render_system::true_type_font_by_name("short.ttfd"));
    EXPECT_FALSE(kx::render_system::true_type_font_by_name("missing.ttfd"));
    // There is no fixture to clean up here, so the test takes its manager out of the process-wide
    // slot itself.
    kx::resource_manager::set_resource_context_manager(nullptr);
}
