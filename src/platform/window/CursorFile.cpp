/*
 * Decodes still and animated cursor files into RGBA pictures with a hot spot and a list of timed
 * steps. read_cursor_file loads the bytes and looks at the first four: RIFF data goes to
 * read_animated_cursor, which calls read_cursor for each frame, and other data goes straight to
 * read_cursor. That picks one directory entry and passes its bytes to the PNG or bitmap decoder.
 * Reads go through a bounds-checking view that does not own the data, and a failed check gives up
 * the whole result with an empty optional.
 */
#include "platform/window/CursorFile.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform {
namespace window {

namespace {

// Larger pictures are not cursors; the limit keeps damaged sizes from
// asking for huge buffers.
constexpr int32_t kMaxSide = 1024;
// Checked before the file's buffer is allocated.
constexpr size_t kMaxFileSize = 16u << 20;
constexpr size_t kMaxFrames = 4096;

// A view of little-endian data owned by the caller, which must outlive it. The number readers do
// no bounds check of their own, so has() must have covered their range first; tag() makes that
// check itself.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // Subtracting from size_ instead of adding offset and length keeps a huge length from wrapping
    // around and passing.
    bool has(size_t offset, size_t length) const { return offset <= size_ && length <= size_ - offset; }
    uint8_t u8(size_t at) const { return data_[at]; }
    uint16_t u16(size_t at) const { return static_cast<uint16_t>(data_[at] | (data_[at + 1] << 8)); }
    uint32_t u32(size_t at) const {
        return static_cast<uint32_t>(data_[at]) | (static_cast<uint32_t>(data_[at + 1]) << 8) |
               (static_cast<uint32_t>(data_[at + 2]) << 16) | (static_cast<uint32_t>(data_[at + 3]) << 24);
    }
    int32_t i32(size_t at) const { return static_cast<int32_t>(u32(at)); }
    bool tag(size_t at, const char* four) const { return has(at, 4) && std::memcmp(data_ + at, four, 4) == 0; }
    const uint8_t* at(size_t offset) const { return data_ + offset; }
    size_t size() const { return size_; }

private:
    const uint8_t* data_;
    size_t size_;
};

// Uses libpng's simplified API in two stages: the first reads the header, so the dimensions can be
// checked before pixels are allocated, and the second converts whatever the file holds to RGBA.
// The hot spot stays at 0, 0 for read_cursor to fill in.
std::optional<CursorImage> decode_png(const uint8_t* data, size_t size) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return std::nullopt;
    if (image.width == 0 || image.height == 0 || image.width > static_cast<uint32_t>(kMaxSide) ||
        image.height > static_cast<uint32_t>(kMaxSide)) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    CursorImage out;
    out.width = static_cast<int32_t>(image.width);
    out.height = static_cast<int32_t>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top row first, which is the layout CursorImage
    // needs.
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

// A device-independent bitmap of twice the picture's height: the colour
// rows, then the 1-bit mask rows, both bottom row first.
std::optional<CursorImage> decode_bitmap(const uint8_t* data, size_t size) {
    const Bytes b(data, size);
    if (!b.has(0, 40)) return std::nullopt;
    const uint32_t header_size = b.u32(0);
    const int32_t width = b.i32(4);
    const int32_t double_height = b.i32(8);
    const uint16_t bits = b.u16(14);
    const uint32_t compression = b.u32(16);
    const uint32_t colours_used = b.u32(32);
    // Longer headers are accepted; their extra fields are ignored, but the palette starts only
    // after them.
    if (header_size < 40 || !b.has(0, header_size)) return std::nullopt;
    if (width <= 0 || width > kMaxSide || double_height <= 0 || double_height > 2 * kMaxSide) return std::nullopt;
    if (compression != 0) return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
    // The stored height covers colour and mask rows together, so 64 means a picture 32 rows high.
    // A stored height of 1 halves to 0 and is refused.
    const int32_t height = double_height / 2;
    if (height <= 0) return std::nullopt;

    size_t palette_count = 0;
    if (bits <= 8) {
        // A count of zero stands for the full palette, 16 entries at 4 bits. A larger count than
        // the bits can index is refused.
        palette_count = colours_used ? colours_used : (1u << bits);
        if (palette_count > (1u << bits)) return std::nullopt;
    }
    const size_t palette_at = header_size;
    // Rows are padded to whole 32-bit words: 33 pixels at 24 bits need 99 bytes and take 100, and
    // the mask row for the same width takes 8.
    const size_t colour_stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    const size_t mask_stride = ((static_cast<size_t>(width) + 31) / 32) * 4;
    const size_t colour_at = palette_at + palette_count * 4;
    const size_t mask_at = colour_at + colour_stride * static_cast<size_t>(height);
    // These checks cover every palette and colour read in the loops below, which is why the pixel
    // code reads without testing again.
    if (!b.has(palette_at, palette_count * 4) || !b.has(colour_at, colour_stride * static_cast<size_t>(height)))
        return std::nullopt;
    const bool has_mask = b.has(mask_at, mask_stride * static_cast<size_t>(height));
    // Only a picture with its own alpha may do without the mask.
    if (!has_mask && bits != 32) return std::nullopt;

    CursorImage out;
    out.width = width;
    out.height = height;
    out.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);

    bool any_alpha = false;
    for (int32_t y = 0; y < height; ++y) {
        // Stored rows run bottom to top, so y = 0 reads the last one; the mask row is flipped the
        // same way to stay in step.
        const size_t row = colour_at + colour_stride * static_cast<size_t>(height - 1 - y);
        const size_t mask_row = mask_at + mask_stride * static_cast<size_t>(height - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            uint8_t r = 0, g = 0, bl = 0, a = 255;
            if (bits == 32) {
                const size_t p = row + static_cast<size_t>(x) * 4;
                bl = b.u8(p);
                g = b.u8(p + 1);
                r = b.u8(p + 2);
                a = b.u8(p + 3);
                // A single non-zero alpha anywhere means the alpha channel is real; otherwise the
                // pass after this loop rebuilds it.
                if (a) any_alpha = true;
            } else if (bits == 24) {
                const size_t p = row + static_cast<size_t>(x) * 3;
                bl = b.u8(p);
                g = b.u8(p + 1);
                r = b.u8(p + 2);
            } else {
                const size_t bit = static_cast<size_t>(x) * bits;
                const uint8_t byte = b.u8(row + bit / 8);
                // Pixels are packed from the high bits down. At 4 bits, x = 2 starts at bit 8 and
                // is shifted by 4 to take the high half of byte 1, while x = 3 is shifted by 0 to
                // take the low half.
                const uint32_t index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // A short palette can leave some indices without an entry; such a picture is
                // refused, as the read would land in the pixel rows.
                if (index >= palette_count) return std::nullopt;
                const size_t p = palette_at + index * 4;
                bl = b.u8(p);
                g = b.u8(p + 1);
                r = b.u8(p + 2);
            }
            uint8_t* out_pixel = &out.rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4];
            out_pixel[0] = r;
            out_pixel[1] = g;
            out_pixel[2] = bl;
            out_pixel[3] = a;
            // 32-bit pictures skip this step, since whether their mask counts is known only once
            // all alpha values have been seen.
            if (bits != 32 && has_mask) {
                const bool masked = (b.u8(mask_row + static_cast<size_t>(x) / 8) >> (7 - x % 8)) & 1;
                if (masked) {
                    // Mask set: the screen shows through; where the colour would
                    // invert the screen instead, opaque black stands in for it.
                    const bool inverts = r || g || bl;
                    out_pixel[0] = out_pixel[1] = out_pixel[2] = 0;
                    out_pixel[3] = inverts ? 255 : 0;
                }
            }
        }
    }
    if (bits == 32 && !any_alpha) {
        // Old-style 32-bit pictures leave alpha empty and rely on the mask.
        for (int32_t y = 0; y < height; ++y) {
            const size_t mask_row = mask_at + mask_stride * static_cast<size_t>(height - 1 - y);
            for (int32_t x = 0; x < width; ++x) {
                // With neither alpha nor mask, every pixel becomes opaque.
                const bool masked = has_mask && ((b.u8(mask_row + static_cast<size_t>(x) / 8) >> (7 - x % 8)) & 1);
                out.rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4 + 3] = masked ? 0 : 255;
            }
        }
    }
    return out;
}

// The directory entry does not say which encoding was used, so the eight-byte PNG signature
// decides and anything else is tried as a bitmap.
std::optional<CursorImage> decode_picture(const uint8_t* data, size_t size) {
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return decode_png(data, size);
    return decode_bitmap(data, size);
}

// Keeps a coordinate inside 0 to limit - 1, for a limit of at least 1: a hot spot of 40 in a
// picture 32 wide becomes 31.
int32_t clamp_to(int32_t v, int32_t limit) {
    if (v < 0) return 0;
    if (v >= limit) return limit - 1;
    return v;
}

} // namespace

std::optional<CursorImage> read_cursor(const uint8_t* data, size_t size) {
    if (!data) return std::nullopt;
    const Bytes b(data, size);
    if (!b.has(0, 6) || b.u16(0) != 0) return std::nullopt;
    const uint16_t type = b.u16(2);
    const uint16_t count = b.u16(4);
    // Type 1 is an icon and 2 a cursor. The 6-byte header is followed by 16 bytes per entry, and
    // checking the whole directory here covers the entry reads below.
    if ((type != 1 && type != 2) || count == 0 || !b.has(6, static_cast<size_t>(count) * 16)) return std::nullopt;

    // The largest picture of the directory.
    int32_t best = -1;
    uint32_t best_area = 0;
    for (uint16_t i = 0; i < count; ++i) {
        const size_t e = 6 + static_cast<size_t>(i) * 16;
        // One byte cannot hold 256, so the format stores that size as 0.
        const uint32_t w = b.u8(e) ? b.u8(e) : 256;
        const uint32_t h = b.u8(e + 1) ? b.u8(e + 1) : 256;
        // The strict comparison keeps the first of several entries with equal area.
        if (best < 0 || w * h > best_area) {
            best = i;
            best_area = w * h;
        }
    }
    const size_t e = 6 + static_cast<size_t>(best) * 16;
    const uint32_t length = b.u32(e + 8);
    const uint32_t offset = b.u32(e + 12);
    // The offset counts from the start of the data passed in, so for an animation frame it is
    // relative to that frame's own chunk.
    if (!b.has(offset, length) || length == 0) return std::nullopt;
    std::optional<CursorImage> image = decode_picture(b.at(offset), length);
    if (!image) return std::nullopt;
    // Only cursors keep a hot spot in these two fields; icons use them for other values, so an
    // icon's hot spot stays at 0, 0. Clamping uses the decoded size, not the size in the
    // directory.
    if (type == 2) {
        image->hot_x = clamp_to(b.u16(e + 4), image->width);
        image->hot_y = clamp_to(b.u16(e + 6), image->height);
    }
    return image;
}

// Walks the RIFF chunks once, collecting header, rates, order and frames in whatever sequence they
// come, and builds the steps only after the walk. Chunks with unknown tags are skipped.
std::optional<CursorAnimation> read_animated_cursor(const uint8_t* data, size_t size) {
    if (!data) return std::nullopt;
    const Bytes b(data, size);
    if (!b.tag(0, "RIFF") || !b.tag(8, "ACON")) return std::nullopt;
    // The RIFF size leaves out the first 8 bytes, hence the addition; the smaller of the two ends
    // guards against a file cut short or followed by other data.
    const size_t end = std::min<size_t>(size, static_cast<size_t>(b.u32(4)) + 8);

    bool have_header = false;
    uint32_t header_steps = 0;
    uint32_t default_rate = 0;
    uint32_t flags = 0;
    std::vector<uint32_t> rates;
    std::vector<uint32_t> sequence;
    bool have_sequence = false;
    CursorAnimation out;

    // Leftover bytes that do not fill a 32-bit value are dropped, and a repeated chunk replaces
    // the earlier values.
    auto read_values = [&](size_t at, uint32_t length, std::vector<uint32_t>& values) {
        values.clear();
        for (uint32_t i = 0; i + 4 <= length; i += 4) values.push_back(b.u32(at + i));
    };

    size_t at = 12;
    while (at + 8 <= end) {
        const uint32_t length = b.u32(at + 4);
        const size_t body = at + 8;
        // The body must fit both the data and the RIFF extent before any field is read; the tag
        // branches below rely on it.
        if (!b.has(body, length) || body + length > end) return std::nullopt;
        if (b.tag(at, "anih")) {
            if (length < 36) return std::nullopt;
            header_steps = b.u32(body + 8);
            default_rate = b.u32(body + 28);
            flags = b.u32(body + 32);
            have_header = true;
        } else if (b.tag(at, "rate")) {
            read_values(body, length, rates);
        } else if (b.tag(at, "seq ")) {
            read_values(body, length, sequence);
            have_sequence = true;
        } else if (b.tag(at, "LIST") && length >= 4 && b.tag(body, "fram")) {
            size_t sub = body + 4;
            const size_t list_end = body + length;
            while (sub + 8 <= list_end) {
                const uint32_t sub_length = b.u32(sub + 4);
                // A frame chunk may not reach past its list, even if the file has more bytes
                // there.
                if (sub + 8 + static_cast<size_t>(sub_length) > list_end) return std::nullopt;
                if (b.tag(sub, "icon")) {
                    if (out.frames.size() >= kMaxFrames) return std::nullopt;
                    std::optional<CursorImage> frame = read_cursor(b.at(sub + 8), sub_length);
                    // One unreadable frame fails the whole animation, since dropping it would
                    // shift the indices the sequence refers to.
                    if (!frame) return std::nullopt;
                    out.frames.push_back(std::move(*frame));
                }
                // RIFF pads chunks to an even length without counting the pad byte: a length of 5
                // advances by 8 + 5 + 1 = 14.
                sub += 8 + static_cast<size_t>(sub_length) + (sub_length & 1);
            }
        }
        at = body + static_cast<size_t>(length) + (length & 1);
    }

    // Frames stored as raw pictures instead of cursor files are not supported.
    constexpr uint32_t kFramesAreCursors = 0x1;
    if (!have_header || !(flags & kFramesAreCursors) || out.frames.empty()) return std::nullopt;

    // Without a sequence the frames play once each in stored order.
    if (!have_sequence) {
        for (size_t i = 0; i < out.frames.size(); ++i) sequence.push_back(static_cast<uint32_t>(i));
    }
    // The header's step count can only shorten the list: 3 keeps the first three of five, while 8
    // leaves all five.
    if (header_steps > 0 && header_steps < sequence.size()) sequence.resize(header_steps);
    if (sequence.empty()) return std::nullopt;
    for (size_t i = 0; i < sequence.size(); ++i) {
        // This check makes every step's frame a valid index into frames.
        if (sequence[i] >= out.frames.size()) return std::nullopt;
        CursorAnimation::Step step;
        step.frame = static_cast<int32_t>(sequence[i]);
        // Steps beyond the end of the rate list take the header's default rate.
        step.jiffies = i < rates.size() ? rates[i] : default_rate;
        out.steps.push_back(step);
    }
    return out;
}

std::optional<CursorAnimation> read_cursor_file(const std::string& path_utf8) {
    std::ifstream in(path_utf8, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    // A failed tellg gives -1, so this refuses it along with empty and oversized files.
    if (length <= 0 || static_cast<size_t>(length) > kMaxFileSize) return std::nullopt;
    in.seekg(0, std::ios::beg);
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), length)) return std::nullopt;

    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) {
        return read_animated_cursor(bytes.data(), bytes.size());
    }
    std::optional<CursorImage> image = read_cursor(bytes.data(), bytes.size());
    if (!image) return std::nullopt;
    CursorAnimation still;
    still.frames.push_back(std::move(*image));
    // Zero jiffies means no timing; Cursor::frame_at then returns this frame for any elapsed time.
    still.steps.push_back(CursorAnimation::Step{0, 0});
    return still;
}

} // namespace window
} // namespace platform
