/*
 * Decodes PNG and JPEG streams into 8-bit RGBA with the top row first, and encodes raw pixels as
 * PNG or BMP, taking row 0 as the bottom row. libpng and libjpeg errors arrive here as long jumps,
 * so each job for them runs in a short-lived object: run sets the jump point, the buffers are
 * members, and the destructor frees the library structures however run ended. A decoder fills the
 * caller's picture in its last step, so a false result leaves it as it was. BMP is written
 * directly, without a library.
 */
#include "kx/image/image_codecs.h"

#include "kx/image/Image.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

namespace kx {
namespace image {

namespace {

// Both limits matter: 8192 by 8192 needs exactly 2^28 bytes as RGBA and passes, while 16384 by
// 16384 keeps to the side limit but needs 2^30 and is refused. Testing the sides first, in 64
// bits, keeps the product from overflowing.
bool size_acceptable(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= static_cast<uint64_t>(Image::kMaxSide) &&
           height <= static_cast<uint64_t>(Image::kMaxSide) && width * height * 4 <= Image::kMaxBytes;
}

// libpng reports errors by a long jump; everything the jump may skip lives in
// this object, not in locals of the function that set the jump point.
class PngDecoder {
public:
    PngDecoder(std::istream& stream, DecodedPicture& picture) : stream_(stream), picture_(picture) {}

    ~PngDecoder() {
        if (png_ != nullptr) {
            png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr);
        }
    }

    bool run() {
        png_byte signature[8];
        stream_.read(reinterpret_cast<char*>(signature), sizeof(signature));
        if (stream_.gcount() != static_cast<std::streamsize>(sizeof(signature)) ||
            png_sig_cmp(signature, 0, sizeof(signature)) != 0) {
            return false;
        }
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngDecoder::on_error, &PngDecoder::on_warning);
        if (png_ == nullptr) {
            return false;
        }
        info_ = png_create_info_struct(png_);
        if (info_ == nullptr) {
            return false;
        }
        // setjmp returns 0 at first and control goes on to decode; a later png_longjmp comes back
        // here with 1. The jump point is valid only while run is active, so the libpng calls that
        // can fail must stay beneath it.
        if (setjmp(png_jmpbuf(png_))) {
            return false;
        }
        decode();
        return true;
    }

private:
    void decode() {
        png_set_read_fn(png_, &stream_, &PngDecoder::on_read);
        // run has already consumed the 8 signature bytes, so libpng must not look for them again.
        png_set_sig_bytes(png_, 8);
        png_set_user_limits(png_, Image::kMaxSide, Image::kMaxSide);
        // Only the pixels and their transparency are used: every other
        // ancillary chunk is skipped unread, so a damaged length cannot make
        // libpng allocate (and clear) that much before the read fails.
        static const png_byte kTransparency[] = "tRNS";
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_AS_DEFAULT, kTransparency, 1);
        png_read_info(png_, info_);

        const png_uint_32 width = png_get_image_width(png_, info_);
        const png_uint_32 height = png_get_image_height(png_, info_);
        const int bit_depth = png_get_bit_depth(png_, info_);
        const int color_type = png_get_color_type(png_, info_);
        if (!size_acceptable(width, height)) {
            png_error(png_, "picture too large");
        }

        // Every colour type and bit depth ends as 8-bit red, green, blue, alpha.
        if (color_type == PNG_COLOR_TYPE_PALETTE) {
            png_set_palette_to_rgb(png_);
        }
        if (color_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) {
            // Stretches the range as well as the width: a 4-bit grey of 10 becomes 170, and 15
            // becomes 255.
            png_set_expand_gray_1_2_4_to_8(png_);
        }
        const bool transparency = png_get_valid(png_, info_, PNG_INFO_tRNS) != 0;
        if (transparency) {
            png_set_tRNS_to_alpha(png_);
        }
        if (bit_depth == 16) {
            png_set_scale_16(png_);
        }
        if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
            png_set_gray_to_rgb(png_);
        }
        if ((color_type & PNG_COLOR_MASK_ALPHA) == 0 && !transparency) {
            png_set_filler(png_, 0xFF, PNG_FILLER_AFTER);
        }
        // Lets png_read_image merge the passes of an interlaced picture. The transforms have to be
        // requested before png_read_update_info, which settles the row layout tested next.
        png_set_interlace_handling(png_);
        png_read_update_info(png_, info_);
        // libpng writes this many bytes per row through bare pointers, so a longer row would run
        // past the space laid out for it below.
        if (png_get_rowbytes(png_, info_) != static_cast<size_t>(width) * 4) {
            png_error(png_, "unexpected row layout");
        }

        rgba_.resize(static_cast<size_t>(width) * height * 4);
        rows_.resize(height);
        for (png_uint_32 y = 0; y < height; ++y) {
            rows_[y] = rgba_.data() + static_cast<size_t>(y) * width * 4;
        }
        png_read_image(png_, rows_.data());

        picture_.width = static_cast<int32_t>(width);
        picture_.height = static_cast<int32_t>(height);
        picture_.rgba.swap(rgba_);
    }

    // Must deliver exactly length bytes or not return: libpng gets no result to look at, so a
    // short read becomes an error jump.
    static void on_read(png_structp png, png_bytep data, png_size_t length) {
        auto* stream = static_cast<std::istream*>(png_get_io_ptr(png));
        stream->read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(length));
        if (stream->gcount() != static_cast<std::streamsize>(length)) {
            png_error(png, "picture ends too early");
        }
    }

    static void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    static void on_warning(png_structp, png_const_charp) {}

    std::istream& stream_;
    DecodedPicture& picture_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    std::vector<uint8_t> rgba_;
    std::vector<png_bytep> rows_;
};

class PngEncoder {
public:
    explicit PngEncoder(std::ostream& stream) : stream_(stream) {}

    ~PngEncoder() {
        if (png_ != nullptr) {
            png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr);
        }
    }

    bool run(int32_t width, int32_t height, int color_type, uint8_t depth, const uint8_t* pixels) {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, &PngEncoder::on_error, &PngEncoder::on_warning);
        if (png_ == nullptr) {
            return false;
        }
        info_ = png_create_info_struct(png_);
        if (info_ == nullptr) {
            return false;
        }
        if (setjmp(png_jmpbuf(png_))) {
            return false;
        }
        png_set_write_fn(png_, &stream_, &PngEncoder::on_write, &PngEncoder::on_flush);
        // A zero width or height raises a libpng error here, so an empty image makes run return
        // false.
        png_set_IHDR(png_, info_, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, color_type,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png_, info_);
        const size_t row_bytes = static_cast<size_t>(width) * depth;
        // PNG stores the top row first and row 0 is the bottom one, so the rows go out backwards:
        // for height 3, rows 2, 1, 0.
        for (int32_t row = height - 1; row >= 0; --row) {
            png_write_row(png_, pixels + static_cast<size_t>(row) * row_bytes);
        }
        png_write_end(png_, info_);
        return true;
    }

private:
    static void on_write(png_structp png, png_bytep data, png_size_t length) {
        auto* stream = static_cast<std::ostream*>(png_get_io_ptr(png));
        stream->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
        if (!*stream) {
            png_error(png, "write failed");
        }
    }
    static void on_flush(png_structp png) {
        auto* stream = static_cast<std::ostream*>(png_get_io_ptr(png));
        stream->flush();
    }
    static void on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
    static void on_warning(png_structp, png_const_charp) {}

    std::ostream& stream_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// manager must stay the first member: libjpeg hands back a pointer to it, and jpeg_on_error casts
// that to the whole struct to reach jump.
struct JpegErrors {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// Stands in for libjpeg's default handler, which ends the process.
void jpeg_on_error(j_common_ptr info) { longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }

// Other warnings and messages are dropped, so decoding goes on after damage that libjpeg can
// bridge.
void jpeg_on_message(j_common_ptr info, int level) {
    // A picture that ends early is damaged, not a picture with a grey bottom.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        jpeg_on_error(info);
    }
}

class JpegDecoder {
public:
    JpegDecoder(std::istream& stream, DecodedPicture& picture) : stream_(stream), picture_(picture) {}

    ~JpegDecoder() {
        if (created_) {
            jpeg_destroy_decompress(&info_);
        }
    }

    bool run() {
        char buffer[65536];
        // A short last block puts the stream in a failed state, hence the gcount test: 100000
        // bytes arrive as 65536, then 34464, and the third attempt yields 0 and ends the loop.
        while (stream_.read(buffer, sizeof(buffer)) || stream_.gcount() > 0) {
            file_.insert(file_.end(), buffer, buffer + stream_.gcount());
            if (file_.size() > Image::kMaxBytes) {
                return false;
            }
        }
        if (file_.empty()) {
            return false;
        }
        // The error manager and the jump point have to be in place before jpeg_create_decompress,
        // which can itself report an error.
        info_.err = jpeg_std_error(&errors_.manager);
        errors_.manager.error_exit = &jpeg_on_error;
        errors_.manager.emit_message = &jpeg_on_message;
        if (setjmp(errors_.jump)) {
            return false;
        }
        jpeg_create_decompress(&info_);
        created_ = true;
        decode();
        return true;
    }

private:
    void decode() {
        // libjpeg reads straight from file_ without copying it, so the vector must stay unchanged
        // until decoding ends.
        jpeg_mem_src(&info_, file_.data(), static_cast<unsigned long>(file_.size()));
        jpeg_read_header(&info_, TRUE);
        if (!size_acceptable(info_.image_width, info_.image_height)) {
            jpeg_on_error(reinterpret_cast<j_common_ptr>(&info_));
        }
        const bool cmyk = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
        const bool adobe_inverted = info_.saw_Adobe_marker != 0;
        int channels = 4;
        if (cmyk) {
            // libjpeg turns YCCK into CMYK but does not convert CMYK to RGB; the pixel loop below
            // does that part.
            info_.out_color_space = JCS_CMYK;
        } else {
#ifdef JCS_EXTENSIONS
            info_.out_color_space = JCS_EXT_RGBA;
#else
            info_.out_color_space = info_.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
            channels = info_.out_color_space == JCS_GRAYSCALE ? 1 : 3;
#endif
        }
        jpeg_start_decompress(&info_);
        // row_ and the rows of rgba_ are sized for this many channels, so a larger count would
        // overrun them.
        if (info_.output_components != channels) {
            jpeg_on_error(reinterpret_cast<j_common_ptr>(&info_));
        }
        const size_t width = info_.output_width;
        const size_t height = info_.output_height;
        rgba_.resize(width * height * 4);
        row_.resize(width * static_cast<size_t>(channels));
        for (size_t y = 0; info_.output_scanline < info_.output_height; ++y) {
            uint8_t* target = rgba_.data() + y * width * 4;
            // Rows that arrive as RGBA decode straight into the picture; CMYK also has four
            // channels but must pass through row_ for conversion.
            JSAMPROW row = channels == 4 && !cmyk ? target : row_.data();
            if (jpeg_read_scanlines(&info_, &row, 1) != 1) {
                jpeg_on_error(reinterpret_cast<j_common_ptr>(&info_));
            }
            if (row == target) {
                continue;
            }
            for (size_t x = 0; x < width; ++x) {
                const uint8_t* source = row_.data() + x * static_cast<size_t>(channels);
                uint8_t* pixel = target + x * 4;
                if (cmyk) {
                    // Adobe writes inverted CMYK; others plain.
                    const unsigned k = adobe_inverted ? source[3] : 255u - source[3];
                    for (int c = 0; c < 3; ++c) {
                        const unsigned ink = adobe_inverted ? source[c] : 255u - source[c];
                        pixel[c] = static_cast<uint8_t>(ink * k / 255u);
                    }
                } else if (channels == 1) {
                    pixel[0] = pixel[1] = pixel[2] = source[0];
                } else {
                    pixel[0] = source[0];
                    pixel[1] = source[1];
                    pixel[2] = source[2];
                }
                pixel[3] = 255;
            }
        }
        jpeg_finish_decompress(&info_);
        picture_.width = static_cast<int32_t>(width);
        picture_.height = static_cast<int32_t>(height);
        picture_.rgba.swap(rgba_);
    }

    std::istream& stream_;
    DecodedPicture& picture_;
    std::vector<unsigned char> file_;
    jpeg_decompress_struct info_{};
    JpegErrors errors_{};
    bool created_ = false;
    std::vector<uint8_t> rgba_;
    std::vector<uint8_t> row_;
};

// Low byte first, as BMP requires: 0x1234 is stored as 34 12.
void put16(std::vector<char>& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::vector<char>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
    }
}

} // namespace

bool decode_png(std::istream& stream, DecodedPicture& picture) {
    PngDecoder decoder(stream, picture);
    return decoder.run();
}

bool decode_jpeg(std::istream& stream, DecodedPicture& picture) {
    JpegDecoder decoder(stream, picture);
    return decoder.run();
}

bool encode_png(std::ostream& stream, int32_t width, int32_t height, uint8_t depth, const uint8_t* pixels) {
    int color_type = 0;
    switch (depth) {
    case 1: color_type = PNG_COLOR_TYPE_GRAY; break;
    case 3: color_type = PNG_COLOR_TYPE_RGB; break;
    case 4: color_type = PNG_COLOR_TYPE_RGB_ALPHA; break;
    default: return false;
    }
    PngEncoder encoder(stream);
    // The stream is tested once more because on_flush raises no libpng error when flushing fails.
    return encoder.run(width, height, color_type, depth, pixels) && static_cast<bool>(stream);
}

bool encode_bmp(std::ostream& stream, int32_t width, int32_t height, uint8_t depth, const uint8_t* pixels) {
    if ((depth != 3 && depth != 4) || width < 0 || height < 0) {
        return false;
    }
    // BMP rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded up to 16, and
    // width 4 stays at 12. With height 2, the width 5 file takes 54 + 2 * 16 = 86 bytes.
    const uint64_t row_length = (static_cast<uint64_t>(width) * 3 + 3) / 4 * 4;
    const uint64_t file_size = 54 + row_length * static_cast<uint64_t>(height);
    if (file_size > 0xFFFFFFFFu) {
        return false;
    }
    std::vector<char> header;
    header.push_back('B');
    header.push_back('M');
    put32(header, static_cast<uint32_t>(file_size));
    put16(header, 0);
    put16(header, 0);
    // Pixel data begins after the 14-byte file header and the 40-byte info header.
    put32(header, 54);
    put32(header, 40);
    put32(header, static_cast<uint32_t>(width));
    // A positive height tells BMP readers that the bottom row comes first, so the rows go out in
    // stored order, unlike in encode_png.
    put32(header, static_cast<uint32_t>(height));
    put16(header, 1);
    // 24 bits per pixel for either depth, so the alpha of a depth 4 picture is dropped.
    put16(header, 24);
    for (int i = 0; i < 6; ++i) {
        put32(header, 0);
    }
    stream.write(header.data(), static_cast<std::streamsize>(header.size()));

    // One buffer serves all rows; the loop leaves the bytes past width * 3 alone, so they remain
    // the zero padding.
    std::vector<char> row(static_cast<size_t>(row_length), 0);
    for (int32_t y = 0; y < height && stream; ++y) {
        const uint8_t* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(width) * depth;
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* pixel = source + static_cast<size_t>(x) * depth;
            row[static_cast<size_t>(x) * 3 + 0] = static_cast<char>(pixel[2]);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<char>(pixel[1]);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<char>(pixel[0]);
        }
        stream.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    stream.flush();
    return static_cast<bool>(stream);
}

} // namespace image
} // namespace kx
