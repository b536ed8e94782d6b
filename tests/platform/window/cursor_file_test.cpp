/*
 * Builds cursor files in memory and checks what the readers make of them. Small byte writers feed
 * dib() and png(), which make single pictures; icon_directory() wraps pictures into a still
 * cursor, and animated() wraps whole still cursors into a RIFF file. The tests pass those bytes to
 * read_cursor() and read_animated_cursor(), or through write_file() to the readers that take a
 * path, and compare pixels, hot spots and timing. The builders take field values as given, so the
 * same ones also make the damaged files.
 */
#include "platform/window/Cursor.h"
#include "platform/window/CursorFile.h"
#include "platform/window/SdlCursorSystem.h"

#include <png.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace platform::window;
using Bytes = std::vector<uint8_t>;

// Writes the low byte first: 0x1234 goes out as 34 12. Bits above the sixteenth are dropped
// without a warning.
void u16(Bytes& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void u32(Bytes& b, uint32_t v) {
    // Low half first keeps the whole number little-endian: 0x00FF0000 becomes 00 00 FF 00.
    u16(b, v & 0xFFFF);
    u16(b, v >> 16);
}
// Copies four characters and no terminator, so the blank in "seq " is part of the tag.
void tag(Bytes& b, const char* four) { b.insert(b.end(), four, four + 4); }
void append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// Four bytes in red, green, blue, alpha order without gaps, so png() can hand an array of these to
// libpng as RGBA rows.
struct Rgba {
    uint8_t r, g, b, a;
};

// A bitmap picture as cursor files store it: header, palette, colour rows
// and mask rows, both bottom row first, rows padded to four bytes.
Bytes dib(int w, int h, int bits, const std::vector<uint32_t>& palette, const std::vector<uint32_t>& colour,
          const std::vector<int>& mask) {
    Bytes b;
    u32(b, 40);
    u32(b, w);
    // The stored height counts colour rows and mask rows together: a picture 2 high says 4.
    u32(b, 2 * h);
    u16(b, 1);
    u16(b, bits);
    // Compression, image size and the two resolutions, with zero compression meaning plain rows.
    // These sixteen bytes put the palette count at offset 32, where the damage test patches it.
    for (int i = 0; i < 4; ++i) u32(b, 0);
    u32(b, static_cast<uint32_t>(palette.size()));  // colours used
    u32(b, 0);
    for (uint32_t p : palette) u32(b, p);
    // Both strides round a row's bits up to whole 32-bit words: 3 pixels at 4 bits are 12 bits,
    // (12 + 31) / 32 = 1 word, so 4 bytes.
    const size_t colour_stride = ((w * bits + 31) / 32) * 4, mask_stride = ((w + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {
        Bytes row(colour_stride, 0);
        for (int x = 0; x < w; ++x) {
            const uint32_t v = colour[y * w + x];
            // Depths other than 32, 1 and 4 match no branch and leave the row zero.
            if (bits == 32) {
                for (int k = 0; k < 4; ++k) row[x * 4 + k] = (v >> (8 * k)) & 0xFF;
            } else if (bits == 1) {
                // The leftmost pixel takes the highest bit: x = 0 shifts by 7, x = 7 by 0.
                row[x / 8] |= (v & 1) << (7 - x % 8);
            } else if (bits == 4) {
                // The even pixel takes the high half of its byte, so the indices 3, 1, 2 are
                // stored as 31 20.
                row[x / 2] |= (v & 0xF) << (x % 2 ? 0 : 4);
            }
        }
        append(b, row);
    }
    for (int y = h - 1; y >= 0; --y) {
        Bytes row(mask_stride, 0);
        for (int x = 0; x < w; ++x) row[x / 8] |= (mask[y * w + x] & 1) << (7 - x % 8);
        append(b, row);
    }
    return b;
}

// One picture with the size and hot spot its directory entry will state. The size is not compared
// with the picture's own header.
struct Entry {
    int w, h, hot_x, hot_y;
    Bytes picture;
};

Bytes icon_directory(uint16_t type, const std::vector<Entry>& entries) {
    Bytes b;
    u16(b, 0);
    u16(b, type);
    u16(b, static_cast<uint32_t>(entries.size()));
    // The first picture starts after the 6-byte head and all 16-byte entries: at 22 for one entry,
    // at 54 for three. Each entry moves the offset on by its picture's size, which is right only
    // while the pictures are appended in the same order as the entries.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(entries.size());
    for (const Entry& e : entries) {
        // Size fields are one byte wide, so a width of 256 would be stored as 0.
        b.push_back(e.w & 0xFF);
        b.push_back(e.h & 0xFF);
        b.push_back(0);
        b.push_back(0);
        u16(b, e.hot_x);
        u16(b, e.hot_y);
        u32(b, static_cast<uint32_t>(e.picture.size()));
        u32(b, offset);
        offset += static_cast<uint32_t>(e.picture.size());
    }
    for (const Entry& e : entries) append(b, e.picture);
    return b;
}

Bytes png(int w, int h, const std::vector<Rgba>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Without a buffer libpng only reports the size needed. The second call fills a buffer of that
    // size and leaves the written length in size. A row stride of 0 means tightly packed rows.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr));
    out.resize(size);
    return out;
}

// Tag, length, body. An odd body gets a zero byte so that the next chunk starts at an even offset,
// but the length leaves it out: a body of 5 says 5 and takes 6.
Bytes chunk(const char* id, const Bytes& body) {
    Bytes b;
    tag(b, id);
    u32(b, static_cast<uint32_t>(body.size()));
    append(b, body);
    if (body.size() % 2) b.push_back(0);
    return b;
}

// An empty sequence or rates list leaves its chunk out, and the step count then falls back to the
// number of frames. Sequence entries are not checked against the frames, which lets the damage
// test name a frame that does not exist.
Bytes animated(const std::vector<Bytes>& frames, const std::vector<uint32_t>& sequence,
               const std::vector<uint32_t>& rates, uint32_t default_rate, uint32_t flags = 3) {
    Bytes header;
    // Nine fields of four bytes make up the 36 stated here, this one included.
    u32(header, 36);
    u32(header, static_cast<uint32_t>(frames.size()));
    u32(header, static_cast<uint32_t>(sequence.empty() ? frames.size() : sequence.size()));
    for (int i = 0; i < 4; ++i) u32(header, 0);
    u32(header, default_rate);
    u32(header, flags);
    Bytes list;
    tag(list, "fram");
    // Each frame is a complete still cursor with its own directory, not a bare picture.
    for (const Bytes& f : frames) append(list, chunk("icon", f));
    Bytes body;
    tag(body, "ACON");
    append(body, chunk("anih", header));
    if (!rates.empty()) {
        Bytes r;
        for (uint32_t v : rates) u32(r, v);
        append(body, chunk("rate", r));
    }
    if (!sequence.empty()) {
        Bytes s;
        for (uint32_t v : sequence) u32(s, v);
        append(body, chunk("seq ", s));
    }
    append(body, chunk("LIST", list));
    return chunk("RIFF", body);
}

// Regroups the flat bytes by four so that a failed comparison prints whole pixels. A remainder
// shorter than four bytes is dropped.
std::vector<Rgba> pixels_of(const CursorImage& image) {
    std::vector<Rgba> out;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        out.push_back({image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]});
    }
    return out;
}

// Comparing and printing vectors of Rgba finds both operators through the namespace of the type,
// so they belong beside it.
bool operator==(const Rgba& a, const Rgba& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
std::ostream& operator<<(std::ostream& o, const Rgba& p) {
    return o << "(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a) << ")";
}

// Colours in the file's byte order: blue, green, red, alpha from the lowest byte.
constexpr uint32_t bgra(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Alpha is widened before the shift because 255 << 24 does not fit a signed int.
    return b | (g << 8) | (r << 16) | (uint32_t(a) << 24);
}

// The alpha of 128 shows that partial transparency survives, and the clear last pixel must still
// keep its colour.
TEST(CursorFileTest, ThirtyTwoBitPictureKeepsItsAlphaAndHotSpot) {
    const Bytes file = icon_directory(
        2, {{2, 2, 1, 0,
             dib(2, 2, 32, {}, {bgra(255, 0, 0, 255), bgra(0, 255, 0, 128), bgra(0, 0, 255, 255), bgra(9, 9, 9, 0)},
                 {0, 0, 0, 1})}});
    const auto image = read_cursor(file.data(), file.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->hot_x, 1);
    EXPECT_EQ(image->hot_y, 0);
    EXPECT_EQ(pixels_of(*image),
              (std::vector<Rgba>{{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 255}, {9, 9, 9, 0}}));
}

TEST(CursorFileTest, MaskDecidesWhereOlderPicturesShowTheScreen) {
    // One-bit picture, palette black and white; mask set and colour white
    // would invert the screen, which opaque black stands in for.
    const Bytes mono = icon_directory(
        2, {{4, 1, 3, 0, dib(4, 1, 1, {0x000000, 0xFFFFFF}, {0, 1, 0, 1}, {0, 0, 1, 1})}});
    const auto image = read_cursor(mono.data(), mono.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->hot_x, 3);
    // Colour and mask pair up pixel by pixel: 0 with 0 is opaque black, 1 with 0 opaque white, 0
    // with 1 clear, and 1 with 1 the inverting case shown as black.
    EXPECT_EQ(pixels_of(*image), (std::vector<Rgba>{{0, 0, 0, 255}, {255, 255, 255, 255}, {0, 0, 0, 0}, {0, 0, 0, 255}}));

    // A 32-bit picture without any alpha takes it from the mask.
    const Bytes old = icon_directory(2, {{2, 1, 0, 0, dib(2, 1, 32, {}, {bgra(1, 2, 3, 0), bgra(4, 5, 6, 0)}, {1, 0})}});
    const auto second = read_cursor(old.data(), old.size());
    ASSERT_TRUE(second);
    // Mask bit 1 turns into alpha 0 and bit 0 into 255, while the colours stay.
    EXPECT_EQ(pixels_of(*second), (std::vector<Rgba>{{1, 2, 3, 0}, {4, 5, 6, 255}}));

    // Sixteen colours, two to a byte.
    const Bytes sixteen = icon_directory(
        2, {{3, 1, 0, 0, dib(3, 1, 4, {0x000000, 0x0000FF, 0x00FF00, 0xFF0000}, {3, 1, 2}, {0, 0, 0})}});
    const auto third = read_cursor(sixteen.data(), sixteen.size());
    ASSERT_TRUE(third);
    // Palette entries hold blue in the lowest byte, so index 3 (0xFF0000) is red, index 1 blue and
    // index 2 green.
    EXPECT_EQ(pixels_of(*third), (std::vector<Rgba>{{255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}}));
}

// The largest picture stands in the middle, so taking the first or the last entry would fail. Only
// its entry has a hot spot of 2, which shows that the hot spot comes from the chosen entry.
TEST(CursorFileTest, PngPicturesAndTheLargestOfSeveral) {
    const std::vector<Rgba> big = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    const Bytes file = icon_directory(
        2, {{1, 1, 0, 0, png(1, 1, {{0, 0, 0, 255}})}, {3, 1, 2, 0, png(3, 1, big)}, {2, 1, 0, 0, png(2, 1, {{0, 0, 0, 255}, {0, 0, 0, 255}})}});
    const auto image = read_cursor(file.data(), file.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 3);
    EXPECT_EQ(image->hot_x, 2);
    EXPECT_EQ(pixels_of(*image), big);
}

TEST(CursorFileTest, AnimatedCursorsKeepTheirFramesStepsAndRates) {
    const Bytes red = icon_directory(2, {{1, 1, 0, 0, dib(1, 1, 32, {}, {bgra(255, 0, 0, 255)}, {0})}});
    const Bytes green = icon_directory(2, {{1, 1, 0, 0, dib(1, 1, 32, {}, {bgra(0, 255, 0, 255)}, {0})}});
    // Three steps over two frames, with one rate for each step. The default of 99 must not show
    // up, since the rates replace it.
    const Bytes file = animated({red, green}, {0, 1, 0}, {6, 12, 30}, 99);
    const auto animation = read_animated_cursor(file.data(), file.size());
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->frames.size(), 2u);
    EXPECT_EQ(pixels_of(animation->frames[1]), (std::vector<Rgba>{{0, 255, 0, 255}}));
    ASSERT_EQ(animation->steps.size(), 3u);
    EXPECT_EQ(animation->steps[1].frame, 1);
    EXPECT_EQ(animation->steps[1].jiffies, 12u);
    EXPECT_EQ(animation->steps[2].jiffies, 30u);

    // Rates count sixtieths: the steps last 100, 200 and 500 ms, then repeat.
    const Cursor cursor(*animation);
    // The times lie on both sides of a change: 99 and 100, then 299 and 300. The round is 800 ms
    // long, so 800 is step 0 again and 900 is 100 ms into the second round, on step 1.
    const std::pair<uint64_t, int32_t> times[] = {{0, 0}, {99, 0}, {100, 1}, {299, 1}, {300, 0}, {800, 0}, {900, 1}};
    for (const auto& t : times) EXPECT_EQ(cursor.frame_at(t.first), t.second) << t.first << " ms";

    // Without sequence and rates: each frame once, at the header's rate.
    const Bytes plain = animated({red, green}, {}, {}, 7);
    const auto simple = read_animated_cursor(plain.data(), plain.size());
    ASSERT_TRUE(simple);
    ASSERT_EQ(simple->steps.size(), 2u);
    EXPECT_EQ(simple->steps[1].frame, 1);
    EXPECT_EQ(simple->steps[1].jiffies, 7u);
}

TEST(CursorFileTest, DamagedFilesGiveNothing) {
    const Bytes frame = icon_directory(2, {{2, 2, 1, 1, dib(2, 2, 1, {0, 0xFFFFFF}, {0, 1, 1, 0}, {0, 0, 0, 0})}});
    const Bytes ani = animated({frame, frame}, {1, 0}, {5, 5}, 5);
    // Every cut-off copy, with no read past its end (the sanitizers watch).
    for (size_t n = 0; n < frame.size(); ++n) {
        // The longest copies lack only padding of the last mask row, and even those must be
        // refused.
        Bytes cut(frame.begin(), frame.begin() + n);
        EXPECT_FALSE(read_cursor(cut.data(), cut.size())) << n;
    }
    for (size_t n = 0; n < ani.size(); ++n) {
        Bytes cut(ani.begin(), ani.begin() + n);
        EXPECT_FALSE(read_animated_cursor(cut.data(), cut.size())) << n;
    }

    // One piece of damage: value overwrites four bytes from offset at, low byte first.
    struct Patch {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // The picture's header starts after the 6-byte head and the single 16-byte entry; the patches
    // add positions within that header.
    const size_t bitmap = 6 + 16;
    const Patch patches[] = {
        {"huge width", bitmap + 4, 100000},   {"negative height", bitmap + 8, 0xFFFFFFFC},
        {"odd bit count", bitmap + 14, 3},    {"compressed", bitmap + 16, 1},
        {"offset past the end", 6 + 12, 5000}, {"palette larger than the depth", bitmap + 32, 3},
        {"not a cursor", 2, 7},
    };
    for (const Patch& p : patches) {
        // Each patch starts from a fresh copy, so damage does not add up.
        Bytes bad = frame;
        for (int k = 0; k < 4 && p.at + k < bad.size(); ++k) bad[p.at + k] = (p.value >> (8 * k)) & 0xFF;
        EXPECT_FALSE(read_cursor(bad.data(), bad.size())) << p.what;
    }

    // The second step names frame 1, but the file holds only frame 0.
    const Bytes bad_sequence = animated({frame}, {0, 1}, {}, 5);
    EXPECT_FALSE(read_animated_cursor(bad_sequence.data(), bad_sequence.size()));
    const Bytes raw_frames = animated({frame}, {}, {}, 5, 0);
    EXPECT_FALSE(read_animated_cursor(raw_frames.data(), raw_frames.size()));
    EXPECT_FALSE(read_cursor(nullptr, 10));
}

std::string write_file(const std::string& name, const Bytes& bytes) {
    const std::string path = std::string(KX_TEST_OUTPUT_DIR) + "/" + name;
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // a reader gets its path.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

TEST(CursorFileTest, FilesAreToldApartByTheirContent) {
    const Bytes still = icon_directory(2, {{1, 1, 0, 0, dib(1, 1, 32, {}, {bgra(1, 1, 1, 255)}, {0})}});
    // Names say nothing: the content decides.
    const auto a = read_cursor_file(write_file("cursor_test_still.ani", still));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->frames.size(), 1u);
    EXPECT_EQ(a->steps.size(), 1u);
    const auto b = read_cursor_file(write_file("cursor_test_moving.cur", animated({still, still}, {}, {}, 3)));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->steps.size(), 2u);
    EXPECT_FALSE(read_cursor_file(std::string(KX_TEST_OUTPUT_DIR) + "/no_such_cursor.cur"));
    EXPECT_FALSE(read_cursor_file(write_file("cursor_test_empty.cur", {})));
}

TEST(SdlCursorSystemTest, LoadsFilesAndKeepsStandardCursorsWithoutADisplay) {
    SdlCursorSystem system;
    const Bytes still = icon_directory(2, {{1, 1, 0, 0, dib(1, 1, 32, {}, {bgra(1, 1, 1, 255)}, {0})}});
    const std::string path = write_file("cursor_test_load.cur", still);
    // Widens the path byte by byte, which is right only for ASCII paths.
    const auto cursor = system.load_cursor_from_file(std::wstring(path.begin(), path.end()));
    ASSERT_TRUE(cursor);
    EXPECT_EQ(cursor->standard(), Cursor::Standard::kNone);
    EXPECT_FALSE(system.load_cursor_from_file(L"/no/such/file.cur"));
    // Asking twice for a standard cursor must give the same one back.
    EXPECT_EQ(system.standard_cursor(Cursor::Standard::kWait), system.standard_cursor(Cursor::Standard::kWait));
    EXPECT_EQ(system.standard_cursor(Cursor::Standard::kArrow)->standard(), Cursor::Standard::kArrow);
    // Without a video subsystem nothing is shown, and nothing fails.
    system.set_cursor(cursor);
    system.animate();
    system.show_cursor(false);
    system.set_cursor(nullptr);
}

} // namespace
