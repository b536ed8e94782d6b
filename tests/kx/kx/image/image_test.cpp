/*
 * Checks image loading, drawing and saving by building small pictures in memory and comparing
 * exact bytes, or near values for JPEG, which is lossy. The helpers encode PNG and JPEG bytes with
 * code other than the one under test, and load() turns them into an image through a string stream.
 * Decoded pixels come as four bytes each with the top row first, while the writers treat row 0 as
 * the bottom one. Failures are covered as well: a load that throws must leave the image as it was,
 * and a save that cannot write returns 0.
 */
#include "kx/Exception.h"
#include "kx/image/Image.h"
#include "kx/image/image_utils.h"

#include "support/make_jpeg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace img = kx::image;
using Bytes = std::vector<uint8_t>;

namespace {

// A PNG written with libpng itself, so that every colour type and bit depth
// can be made. Rows are packed as libpng expects them for the bit depth.
struct PngSpec {
    int width = 3;
    int height = 2;
    int bit_depth = 8;
    int color_type = PNG_COLOR_TYPE_RGB_ALPHA;
    // One entry per row, and at least height of them, because png_write_image reads that many row
    // pointers. Each entry holds the packed bytes of a row: 3 pixels of 8-bit RGBA take 12 bytes,
    // 3 pixels of 1 bit take one.
    std::vector<Bytes> rows;
    std::vector<png_color> palette;
    Bytes trns_alpha;        // palette transparency
    png_color_16 trns_color{}; // colour key of grey and RGB pictures
    bool use_trns_color = false;
    bool interlaced = false;
};

// libpng calls this for each piece of output. The io pointer is the string that make_png hands to
// png_set_write_fn, so that string has to outlive the writing.
void write_to_string(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Order matters to libpng here: the header fields come first, the palette before its transparency,
// and all of them before png_write_info, which writes them out ahead of the pixels.
std::string make_png(const PngSpec& spec) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, write_to_string, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width), static_cast<png_uint_32>(spec.height), spec.bit_depth,
                 spec.color_type, spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty()) {
        png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
    }
    if (!spec.trns_alpha.empty()) {
        png_set_tRNS(png, info, spec.trns_alpha.data(), static_cast<int>(spec.trns_alpha.size()), nullptr);
    }
    if (spec.use_trns_color) {
        // A colour key travels in the last argument, so the alpha array is null and its count 0.
        // The palette call above does the reverse.
        png_set_tRNS(png, info, nullptr, 0, &spec.trns_color);
    }
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    // png_write_image takes pointers to non-const bytes and the spec is const, so the rows are
    // copied. The pointers refer into these copies, which must stay alive and unresized until the
    // image is written.
    std::vector<Bytes> copies = spec.rows;
    for (auto& row : copies) {
        rows.push_back(row.data());
    }
    // Handles the seven Adam7 passes by itself when the header asks for interlacing, so the same
    // full rows serve both kinds of picture.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

using kx_test::make_jpeg;

std::string read_data(const char* name) {
    // Binary mode keeps the bytes as stored; text mode may translate line ends on some platforms
    // and damage the picture.
    std::ifstream in(std::string(KX_TEST_SOURCE_DIR) + "/kx/kx/image/data/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts from a fresh image, and lets an exception from the decoder reach the calling test.
img::Image load(const std::string& bytes, img::ImageType type) {
    img::Image image;
    std::istringstream in(bytes);
    image.load(in, type);
    return image;
}

} // namespace

// Whatever the source format, the result must have depth 4: missing alpha becomes 255, grey is
// repeated in three channels, and palette indexes are replaced by their colours.
TEST(ImageTest, PngOfEveryKindDecodesToRgba) {
    struct Case {
        const char* what;
        PngSpec spec;
        Bytes expected; // 3 x 2, top row first
    };
    std::vector<Case> cases;
    {
        PngSpec s;
        s.rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}};
        cases.push_back({"rgba", s, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}});
        s.interlaced = true;
        // Interlacing changes only the order in which the file stores pixels, so the expected
        // bytes are those of the previous case. They are copied into the new Case before push_back
        // can move the vector's storage.
        cases.push_back({"interlaced rgba", s, cases.back().expected});
    }
    {
        PngSpec s;
        s.color_type = PNG_COLOR_TYPE_RGB;
        s.rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}};
        cases.push_back({"rgb", s, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 255}});
        // Only a pixel equal to the key in all three channels becomes transparent: 4, 5, 6 gets
        // alpha 0 and the other five keep 255.
        s.use_trns_color = true;
        s.trns_color.red = 4;
        s.trns_color.green = 5;
        s.trns_color.blue = 6;
        cases.push_back({"rgb with colour key", s, {1, 2, 3, 255, 4, 5, 6, 0, 7, 8, 9, 255, 10, 11, 12, 255, 13, 14, 15, 255, 16, 17, 18, 255}});
    }
    {
        PngSpec s;
        s.color_type = PNG_COLOR_TYPE_GRAY;
        s.rows = {{0, 100, 255}, {1, 2, 3}};
        cases.push_back({"grey", s, {0, 0, 0, 255, 100, 100, 100, 255, 255, 255, 255, 255, 1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255}});
    }
    {
        PngSpec s;
        s.color_type = PNG_COLOR_TYPE_GRAY_ALPHA;
        s.rows = {{10, 20, 30, 40, 50, 60}, {70, 80, 90, 100, 110, 120}};
        cases.push_back({"grey with alpha", s, {10, 10, 10, 20, 30, 30, 30, 40, 50, 50, 50, 60, 70, 70, 70, 80, 90, 90, 90, 100, 110, 110, 110, 120}});
    }
    {
        PngSpec s;
        s.color_type = PNG_COLOR_TYPE_GRAY;
        s.bit_depth = 1;
        s.rows = {{0xA0}, {0x40}}; // 101, 010
        cases.push_back({"grey 1 bit", s, {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255}});
        s.bit_depth = 4;
        // Samples of 4 bits are stretched to the full range by a factor of 17, so 1 gives 17, 2
        // gives 34 and 15 gives 255. Three pixels need 12 bits, and the low half of each second
        // byte is padding.
        s.rows = {{0x1F, 0x00}, {0x20, 0x30}}; // 1 15 0, 2 0 3
        cases.push_back({"grey 4 bit", s, {17, 17, 17, 255, 255, 255, 255, 255, 0, 0, 0, 255, 34, 34, 34, 255, 0, 0, 0, 255, 51, 51, 51, 255}});
    }
    {
        PngSpec s;
        s.color_type = PNG_COLOR_TYPE_PALETTE;
        s.palette = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
        // Fewer alpha values than colours is allowed: index 0 gets 0, index 1 gets 128, and index
        // 2 has no entry and so stays opaque at 255.
        s.trns_alpha = {0, 128};
        s.rows = {{0, 1, 2}, {2, 1, 0}};
        cases.push_back({"palette with transparency", s, {200, 0, 0, 0, 0, 200, 0, 128, 0, 0, 200, 255, 0, 0, 200, 255, 0, 200, 0, 128, 200, 0, 0, 0}});
        s.bit_depth = 2;
        s.trns_alpha.clear();
        s.rows = {{0x18}, {0x90}}; // 0 1 2, 2 1 0
        cases.push_back({"palette 2 bit", s, {200, 0, 0, 255, 0, 200, 0, 255, 0, 0, 200, 255, 0, 0, 200, 255, 0, 200, 0, 255, 200, 0, 0, 255}});
    }
    {
        PngSpec s;
        s.color_type = PNG_COLOR_TYPE_RGB;
        s.bit_depth = 16;
        s.width = 1;
        // Samples are 16 bits, high byte first. The values are such that dropping the low byte and
        // rounding to the nearest 8-bit value agree: 0x1234 gives 0x12 and 0x9ABC gives 0x9A
        // either way.
        s.rows = {{0xFF, 0xFF, 0x00, 0x00, 0x80, 0x80}, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}};
        cases.push_back({"rgb 16 bit", s, {255, 0, 128, 255, 0x12, 0x56, 0x9A, 255}});
    }
    for (const Case& c : cases) {
        img::Image image = load(make_png(c.spec), img::ImageType::Png);
        EXPECT_EQ(image.width(), c.spec.width) << c.what;
        EXPECT_EQ(image.height(), c.spec.height) << c.what;
        EXPECT_EQ(image.depth(), 4) << c.what;
        EXPECT_EQ(image.pixels(), c.expected) << c.what;
    }
}

TEST(ImageTest, JpegDecodesTopRowFirstAndGreyToEqualChannels) {
    Bytes rgb;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The change after row 8 falls on the edge of JPEG's 8 x 8 blocks, so the brightness
            // within each block is flat and little is lost in coding.
            const uint8_t v = y < 8 ? 240 : 20;
            rgb.insert(rgb.end(), {v, static_cast<uint8_t>(255 - v), 128});
        }
    }
    img::Image colour = load(make_jpeg(16, 16, 3, rgb), img::ImageType::Jpeg);
    // ASSERT rather than EXPECT, because the lines below index into the pixels and must not run on
    // a picture of the wrong size.
    ASSERT_EQ(colour.width(), 16);
    ASSERT_EQ(colour.height(), 16);
    const Bytes& p = colour.pixels();
    EXPECT_NEAR(p[0], 240, 4);       // top row first
    EXPECT_NEAR(p[1], 15, 4);
    EXPECT_NEAR(p[2], 128, 4);
    EXPECT_EQ(p[3], 255);
    // First pixel of the last row, at byte 15 * 16 * 4 = 960. Together with p[0] it would reveal a
    // picture decoded upside down.
    EXPECT_NEAR(p[(15 * 16) * 4], 20, 4);

    Bytes grey(8 * 8, 90);
    img::Image g = load(make_jpeg(8, 8, 1, grey), img::ImageType::Jpeg);
    ASSERT_EQ(g.pixels().size(), 8u * 8 * 4);
    // The grey level itself may drift by up to 2 in coding, but green and blue have to equal red
    // exactly, as all three come from one component.
    for (size_t i = 0; i < g.pixels().size(); i += 4) {
        EXPECT_NEAR(g.pixels()[i], 90, 2);
        EXPECT_EQ(g.pixels()[i + 1], g.pixels()[i]);
        EXPECT_EQ(g.pixels()[i + 2], g.pixels()[i]);
        EXPECT_EQ(g.pixels()[i + 3], 255);
    }

    // Four components, as written with the Adobe marker (inverted ink values).
    Bytes cmyk;
    // Inverted means 255 is no ink and 0 is full ink. Here only the second ink, magenta, is full,
    // so red and blue come out near 255 and green near 0.
    for (int i = 0; i < 64; ++i) {
        cmyk.insert(cmyk.end(), {255, 0, 255, 255});
    }
    img::Image c = load(make_jpeg(8, 8, 4, cmyk), img::ImageType::Jpeg);
    ASSERT_EQ(c.pixels().size(), 8u * 8 * 4);
    EXPECT_NEAR(c.pixels()[0], 255, 3);
    EXPECT_NEAR(c.pixels()[1], 0, 3);
    EXPECT_NEAR(c.pixels()[2], 255, 3);
    EXPECT_EQ(c.pixels()[3], 255);
}

// Each case loads into an image that already holds a picture, so that a decoder which resized or
// cleared its target before failing would be noticed.
TEST(ImageTest, DamagedPicturesThrowAndLeaveTheImageUnchanged) {
    PngSpec spec;
    spec.rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}};
    const std::string png = make_png(spec);
    const std::string jpeg = make_jpeg(8, 8, 1, Bytes(64, 7));
    std::string huge = make_png(spec); // claims 100000 x 100000 (CRC fixed up below)
    {
        // Width is at bytes 16 to 19 and height at 20 to 23, high byte first; 0x000186A0 is
        // 100000.
        huge[16] = 0, huge[17] = 1, huge[18] = static_cast<char>(0x86), huge[19] = static_cast<char>(0xA0);
        huge[20] = 0, huge[21] = 1, huge[22] = static_cast<char>(0x86), huge[23] = static_cast<char>(0xA0);
        // A chunk's checksum covers its type and data but not its length: 4 + 13 = 17 bytes
        // starting at 12, stored high byte first at 29. Without the new value the picture would be
        // refused for its checksum, and the size would go untested.
        const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(huge.data() + 12), 17));
        for (int i = 0; i < 4; ++i) {
            huge[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
        }
    }
    std::string corrupt_png = png;
    // The header chunk ends at byte 33 and the next chunk's length and type take 8 more, so its
    // data starts at 41. XOR with a nonzero value is certain to change the byte.
    corrupt_png[45] ^= 0x55; // inside the image data: its checksum fails
    struct Case {
        const char* what;
        std::string bytes;
        img::ImageType type;
    };
    // The header cut keeps 20 bytes, which ends right after the width field. The cuts at half the
    // size depend on how large the encoded files turn out.
    const Case cases[] = {
        {"empty png", "", img::ImageType::Png},
        {"not a png", "GIF89a and more bytes", img::ImageType::Png},
        {"png cut in its data", png.substr(0, png.size() / 2), img::ImageType::Png},
        {"png cut in its header", png.substr(0, 20), img::ImageType::Png},
        {"png with damaged data", corrupt_png, img::ImageType::Png},
        {"png too large", huge, img::ImageType::Png},
        {"empty jpeg", "", img::ImageType::Jpeg},
        {"not a jpeg", "plain text", img::ImageType::Jpeg},
        {"jpeg cut short", jpeg.substr(0, jpeg.size() / 2), img::ImageType::Jpeg},
        {"png read as jpeg", png, img::ImageType::Jpeg},
        // Found by fuzzing: a pCAL chunk claiming 1 GB was allocated and cleared before the read failed.
        {"png with a huge ancillary chunk", read_data("huge_ancillary_chunk.png"), img::ImageType::Png},
    };
    for (const Case& c : cases) {
        img::Image image(kx::mathematics::Vector2l(2, 1));
        image.set_pixel(1, 0, 9, 8, 7, 6);
        const Bytes before = image.pixels();
        std::istringstream in(c.bytes);
        EXPECT_THROW(image.load(in, c.type), kx::Exception) << c.what;
        EXPECT_EQ(image.width(), 2) << c.what;
        EXPECT_EQ(image.pixels(), before) << c.what;
    }
}

TEST(ImageTest, TypesWithoutReaderOrWriterAreEngineErrors) {
    img::Image image(kx::mathematics::Vector2l(1, 1));
    std::istringstream in("x");
    std::ostringstream out;
    EXPECT_THROW(image.load(in, img::ImageType::Tga), kx::Exception);
    EXPECT_THROW(image.load(in, img::ImageType::Bmp), kx::Exception);
    EXPECT_THROW(image.load_alpha(in, img::ImageType::Tga), kx::Exception);
    EXPECT_THROW(image.save(out, img::ImageType::Jpeg), kx::Exception);
    EXPECT_THROW(image.save(out, img::ImageType::Tga), kx::Exception);
    img::Image grey;
    grey.reset(1, 1, 1);
    EXPECT_THROW(grey.save(out, img::ImageType::Bmp), kx::Exception);
    // The throw itself is already checked above, so this part only looks at the message: its
    // template, and the argument that names the failing function.
    try {
        image.load(in, img::ImageType::Tga);
    } catch (const kx::Exception& e) {
        EXPECT_EQ(e.message().format(), kx::kUnreachableTemplate);
        EXPECT_EQ(e.message().argument(2).text(), "void Image::load");
    }
}

TEST(ImageTest, LoadAlphaTakesTheFirstChannelOfAPictureOfTheSameSize) {
    PngSpec mask;
    mask.color_type = PNG_COLOR_TYPE_GRAY;
    mask.rows = {{10, 20, 30}, {40, 50, 60}};
    PngSpec colour;
    colour.color_type = PNG_COLOR_TYPE_RGB;
    colour.rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}};

    img::Image image(kx::mathematics::Vector2l(3, 2));
    image.set_pixel(0, 0, 100, 101, 102, 103);
    std::istringstream grey_in(make_png(mask));
    image.load_alpha(grey_in, img::ImageType::Png);
    // Only every fourth byte changes: the first pixel keeps 100, 101, 102 while its alpha goes
    // from 103 to 10.
    EXPECT_EQ(image.pixels(), (Bytes{100, 101, 102, 10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0, 40, 0, 0, 0, 50, 0, 0, 0, 60}));
    std::istringstream colour_in(make_png(colour));
    image.load_alpha(colour_in, img::ImageType::Png);
    // The second load replaces the earlier alpha instead of combining with it. Red serves as the
    // mask, so the first pixel gets 1 and the last one, at byte 23, gets 16.
    EXPECT_EQ(image.pixels()[3], 1);
    EXPECT_EQ(image.pixels()[23], 16);

    // 2 x 2 against a 3 x 2 mask: a size mismatch must throw before any alpha is written.
    img::Image other(kx::mathematics::Vector2l(2, 2));
    const Bytes before = other.pixels();
    std::istringstream mismatched(make_png(mask));
    EXPECT_THROW(other.load_alpha(mismatched, img::ImageType::Png), kx::Exception);
    EXPECT_EQ(other.pixels(), before);
}

TEST(ImageTest, SetPixelWritesByDepthAndIgnoresPointsOutside) {
    img::Image rgba(kx::mathematics::Vector2l(2, 2));
    EXPECT_EQ(rgba.pixels(), Bytes(16, 0));
    rgba.set_pixel(1, 1, 1, 2, 3, 4);
    // x equal to the width is already outside. Without a check on x, this point would land at byte
    // (0 * 2 + 2) * 4 = 8, the start of row 1, which must stay zero.
    rgba.set_pixel(2, 0, 9, 9, 9, 9);
    rgba.set_pixel(-1, 0, 9, 9, 9, 9);
    rgba.set_pixel(0, 2, 9, 9, 9, 9);
    EXPECT_EQ(rgba.pixels(), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}));

    img::Image alpha;
    alpha.reset(2, 1, 1);
    // With one byte per pixel the fourth argument, alpha, is the one kept. With three bytes the
    // first three are kept and alpha is dropped.
    alpha.set_pixel(1, 0, 1, 2, 3, 4);
    EXPECT_EQ(alpha.pixels(), (Bytes{0, 4}));
    img::Image rgb;
    rgb.reset(1, 1, 3);
    rgb.set_pixel(0, 0, 1, 2, 3, 4);
    EXPECT_EQ(rgb.pixels(), (Bytes{1, 2, 3}));
}

TEST(ImageTest, PngWriterPutsRowZeroAtTheBottom) {
    img::Image drawn(kx::mathematics::Vector2l(2, 2));
    drawn.set_pixel(0, 0, 255, 0, 0, 255); // row 0: the bottom
    drawn.set_pixel(1, 1, 0, 0, 255, 128);
    std::stringstream file;
    const uint32_t size = drawn.save(file, img::ImageType::Png);
    EXPECT_EQ(size, file.str().size());
    img::Image back;
    back.load(file, img::ImageType::Png);
    // Saving puts row 0 at the bottom and loading puts the top row first, so a round trip swaps
    // the rows: the pixel drawn at (0, 0) returns at byte 8, and the one at (1, 1) at byte 4.
    EXPECT_EQ(back.pixels(), (Bytes{0, 0, 0, 0, 0, 0, 255, 128, 255, 0, 0, 255, 0, 0, 0, 0}));

    img::Image grey;
    grey.reset(2, 1, 1);
    grey.set_pixel(1, 0, 0, 0, 0, 77);
    std::stringstream grey_file;
    ASSERT_GT(grey.save(grey_file, img::ImageType::Png), 0u);
    img::Image grey_back;
    grey_back.load(grey_file, img::ImageType::Png);
    // A single-channel image is written as grey, so its 77 comes back as three equal colour
    // channels with full alpha.
    EXPECT_EQ(grey_back.pixels(), (Bytes{0, 0, 0, 255, 77, 77, 77, 255}));
}

TEST(ImageTest, BmpRowsAreBottomUpBgrPaddedToFourBytes) {
    struct Case {
        int32_t width;
        size_t row_bytes;
    };
    // Rows take width * 3 bytes rounded up to a multiple of 4: 9 becomes 12, 12 stays 12 and 3
    // becomes 4.
    for (const Case& c : {Case{3, 12}, Case{4, 12}, Case{1, 4}}) {
        img::Image image(kx::mathematics::Vector2l(c.width, 2));
        image.set_pixel(0, 0, 1, 2, 3, 4);
        image.set_pixel(0, 1, 5, 6, 7, 8);
        std::ostringstream out;
        const uint32_t size = image.save(out, img::ImageType::Bmp);
        const std::string bmp = out.str();
        // 54 is the 14-byte file header plus the 40-byte info header. Width 3 gives 54 + 2 * 12 =
        // 78 bytes.
        ASSERT_EQ(bmp.size(), 54 + 2 * c.row_bytes) << c.width;
        EXPECT_EQ(size, bmp.size());
        // Reads a little-endian number. The step through uint8_t is needed because char may be
        // signed, and a byte of 128 or more would then spread its sign into the upper bits.
        auto u32 = [&](size_t at) {
            return static_cast<uint32_t>(static_cast<uint8_t>(bmp[at])) |
                   static_cast<uint32_t>(static_cast<uint8_t>(bmp[at + 1])) << 8 |
                   static_cast<uint32_t>(static_cast<uint8_t>(bmp[at + 2])) << 16 |
                   static_cast<uint32_t>(static_cast<uint8_t>(bmp[at + 3])) << 24;
        };
        EXPECT_EQ(bmp.substr(0, 2), "BM");
        EXPECT_EQ(u32(2), bmp.size());
        EXPECT_EQ(u32(10), 54u);
        EXPECT_EQ(u32(14), 40u);
        EXPECT_EQ(u32(18), static_cast<uint32_t>(c.width));
        // A positive height is what tells BMP readers that the rows run from the bottom up.
        EXPECT_EQ(u32(22), 2u);
        EXPECT_EQ(bmp[28], 24);
        EXPECT_EQ(bmp.substr(54, 3), std::string("\x03\x02\x01", 3));                  // row 0 first
        EXPECT_EQ(bmp.substr(54 + c.row_bytes, 3), std::string("\x07\x06\x05", 3));
        // Padding has to be zero: 3 bytes for width 3 and 1 byte for width 1. Width 4 has none,
        // and two empty strings are compared.
        EXPECT_EQ(bmp.substr(54 + c.width * 3, c.row_bytes - c.width * 3), std::string(c.row_bytes - c.width * 3, '\0'));
    }
}

TEST(ImageTest, FailedSaveReportsFailure) {
    img::Image image(kx::mathematics::Vector2l(4, 4));
    for (img::ImageType type : {img::ImageType::Png, img::ImageType::Bmp}) {
        std::ostringstream broken;
        // The stream is bad before the first write, so save has to notice it and return 0 instead
        // of a byte count.
        broken.setstate(std::ios::badbit);
        EXPECT_EQ(image.save(broken, type), 0u);
        EXPECT_FALSE(broken);
    }
    // An image without pixels counts as a failed save too, and is reported by the return value,
    // not by an exception.
    img::Image empty;
    std::ostringstream out;
    EXPECT_EQ(empty.save(out, img::ImageType::Png), 0u);
}

TEST(ImageUtilsTest, TypeComesFromTheLastThreeCharacters) {
    EXPECT_EQ(img::image_type("button.png"), img::ImageType::Png);
    EXPECT_EQ(img::image_type("photo.jpg"), img::ImageType::Jpeg);
    EXPECT_EQ(img::image_type("x.tga"), img::ImageType::Tga);
    EXPECT_EQ(img::image_type("png"), img::ImageType::Png);
    // Matching is exact and case-sensitive: photo.jpeg ends in "peg", and PNG differs from png. A
    // bmp name is refused although the enum has a Bmp value.
    for (const char* name : {"photo.jpeg", "BUTTON.PNG", "wall.bmp", "none"}) {
        EXPECT_THROW(img::image_type(name), kx::Exception) << name;
    }
    EXPECT_THROW(img::image_type("pg"), std::out_of_range);

    // The results are PNG's own colour type codes for grey, RGB and RGBA. Two bytes per pixel is
    // refused, though PNG has a type for grey with alpha.
    EXPECT_EQ(img::byte_depth_to_png_color_type(1), 0);
    EXPECT_EQ(img::byte_depth_to_png_color_type(3), 2);
    EXPECT_EQ(img::byte_depth_to_png_color_type(4), 6);
    EXPECT_THROW(img::byte_depth_to_png_color_type(2), kx::Exception);
}

TEST(ImageTest, DamagedBytesGiveAPictureOrTheEngineError) {
    PngSpec spec;
    spec.color_type = PNG_COLOR_TYPE_PALETTE;
    spec.palette = {{1, 2, 3}, {4, 5, 6}};
    spec.rows = {{0, 1, 0}, {1, 0, 1}};
    const std::string png = make_png(spec);
    const std::string jpeg = make_jpeg(16, 16, 3, Bytes(16 * 16 * 3, 100));
    // The fixed seed makes std::mt19937 give the same sequence on each run, so a failing round can
    // be repeated.
    std::mt19937 random(5);
    for (const auto& source : {std::make_pair(png, img::ImageType::Png), std::make_pair(jpeg, img::ImageType::Jpeg)}) {
        for (int round = 0; round < 300; ++round) {
            std::string damaged = source.first;
            for (int i = 0; i < 2; ++i) {
                // The new byte may equal the old one, or fall where the decoder does not notice
                // it, so a successful load is as acceptable as an exception.
                damaged[random() % damaged.size()] = static_cast<char>(random() & 0xFF);
            }
            img::Image image;
            std::istringstream in(damaged);
            try {
                image.load(in, source.second);
                // The cast comes first so that the product is computed in size_t; damaged headers
                // can claim sizes whose product would not fit an int.
                EXPECT_EQ(image.pixels().size(), static_cast<size_t>(image.width()) * image.height() * 4);
            } catch (const kx::Exception&) {
                // The image was fresh, so a failed load must leave its width at 0. An exception of
                // another type is not caught here and fails the test.
                EXPECT_EQ(image.width(), 0);
            }
        }
    }
}
