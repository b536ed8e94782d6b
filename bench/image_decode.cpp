// Decoding a 1024 x 768 PNG and JPEG through Image::load, against a plain
// decode loop of libpng and libjpeg on the same bytes into the same RGBA layout.
// On a busy machine run with --benchmark_repetitions=12
// --benchmark_enable_random_interleaving=true for steadier ratios.
#include "kx/image/Image.h"

#include "support/RatioReporter.h"

// The image tests' JPEG writer makes the compressed picture.
#include "../tests/kx/kx/image/support/make_jpeg.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <streambuf>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace img = kx::image;

namespace {

// The libpng loop takes its row count from kHeight, while the libjpeg loop takes its size from the
// picture's header.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Smooth gradients with some noise and a few flat areas, like game art.
std::vector<uint8_t> picture(int channels) {
    // The fixed seed gives the same pixels on every run, so the compressed sizes and timings stay
    // comparable.
    std::mt19937 random(3);
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * channels);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * channels];
            // The picture is divided into squares of 128 pixels, and those whose column and row
            // add up to a multiple of 3 are flat, such as (0, 0), (1, 2) and (2, 1). Flat means
            // free of noise and fully opaque; the gradients still run through them.
            const bool flat = ((x / 128) + (y / 128)) % 3 == 0;
            const int noise = flat ? 0 : static_cast<int>(random() % 9);
            // The gradient reaches 255 at the right edge, so noise can wrap it: 1023 / 4 + 8 = 263
            // becomes 7. The third channel has no noise and ends at 1790 / 8 = 223.
            p[0] = static_cast<uint8_t>((x / 4 + noise) & 0xFF);
            p[1] = static_cast<uint8_t>((y / 3 + noise) & 0xFF);
            p[2] = static_cast<uint8_t>(((x + y) / 8) & 0xFF);
            if (channels == 4) {
                p[3] = flat ? 255 : static_cast<uint8_t>(128 + (x % 128));
            }
        }
    }
    return pixels;
}

// libpng calls this for each piece of output; the io pointer is the string given to
// png_set_write_fn, which must outlive the writing.
void append(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

// The picture is encoded on the first call and kept until the program ends, so later calls cost
// only the check of the static. The reference stays valid throughout.
const std::string& png_file() {
    static const std::string bytes = [] {
        std::string out;
        std::vector<uint8_t> pixels = picture(4);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, append, nullptr);
        png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kHeight; ++y) {
            png_write_row(png, &pixels[static_cast<size_t>(y) * kWidth * 4]);
        }
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        return out;
    }();
    return bytes;
}

// Three channels are passed because JPEG has no alpha; the decoders have to add the fourth byte of
// RGBA themselves.
const std::string& jpeg_file() {
    static const std::string bytes = kx_test::make_jpeg(kWidth, kHeight, 3, picture(3), 90);
    return bytes;
}

// A read-only stream over bytes already in memory, as an archive entry is.
class MemoryBuffer : public std::streambuf {
public:
    // The bytes are not copied, so the string must outlive the buffer and stay unchanged. setg
    // takes non-const pointers, which is the only reason for the cast; the class never writes
    // through them.
    explicit MemoryBuffer(const std::string& bytes) {
        char* begin = const_cast<char*>(bytes.data());
        setg(begin, begin, begin + bytes.size());
    }

protected:
    // Without the two seek overrides the base class answers every seek with -1. A target outside
    // the bytes also gives -1 and leaves the position alone, while the end itself is allowed: in
    // 100 bytes, -10 from the end gives 90 and +1 from the end fails.
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
        char* target = (dir == std::ios_base::beg ? eback() : dir == std::ios_base::cur ? gptr() : egptr()) + off;
        if (target < eback() || target > egptr()) {
            return pos_type(off_type(-1));
        }
        setg(eback(), target, egptr());
        return pos_type(target - eback());
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode mode) override {
        return seekoff(off_type(pos), std::ios_base::beg, mode);
    }
};

// The stream and the Image are made anew in each iteration, so allocating the pixels is part of
// the time, as it is in the plain library loops.
void BM_image_png(benchmark::State& state) {
    for (auto _ : state) {
        MemoryBuffer buffer(png_file());
        std::istream stream(&buffer);
        img::Image image;
        image.load(stream, img::ImageType::Png);
        benchmark::DoNotOptimize(image.pixels().data());
    }
}
BENCHMARK(BM_image_png)->Unit(benchmark::kMillisecond);

struct PngSource {
    const std::string* bytes;
    size_t at;
};

// Copies the next bytes and moves the offset on, so successive calls continue where the last one
// stopped. Every iteration starts with a new source at 0.
void read_memory(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    std::memcpy(data, source->bytes->data() + source->at, length);
    source->at += length;
}

void BM_libpng_png(benchmark::State& state) {
    for (auto _ : state) {
        PngSource source{&png_file(), 0};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_read_fn(png, &source, read_memory);
        // No conversions are requested, since png_file() is already 8-bit RGBA; a row comes out as
        // 1024 * 4 = 4096 bytes.
        png_read_info(png, info);
        const size_t row_bytes = png_get_rowbytes(png, info);
        std::vector<uint8_t> pixels(row_bytes * kHeight);
        std::vector<png_bytep> rows(kHeight);
        for (int y = 0; y < kHeight; ++y) {
            // png_read_image wants one pointer per row; all of them point into the single pixel
            // block, which must not be resized before the read is done.
            rows[static_cast<size_t>(y)] = &pixels[static_cast<size_t>(y) * row_bytes];
        }
        png_read_image(png, rows.data());
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_libpng_png)->Unit(benchmark::kMillisecond);

void BM_image_jpeg(benchmark::State& state) {
    for (auto _ : state) {
        MemoryBuffer buffer(jpeg_file());
        std::istream stream(&buffer);
        img::Image image;
        image.load(stream, img::ImageType::Jpeg);
        benchmark::DoNotOptimize(image.pixels().data());
    }
}
BENCHMARK(BM_image_jpeg)->Unit(benchmark::kMillisecond);

void BM_libjpeg_jpeg(benchmark::State& state) {
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr errors{};
        // The error handler is set before jpeg_create_decompress, which may already report through
        // it. The standard handler ends the process on a fatal error.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg_file().data()),
                     static_cast<unsigned long>(jpeg_file().size()));
        jpeg_read_header(&info, TRUE);
        // The picture's pixel layout, as Image holds it.
        info.out_color_space = JCS_EXT_RGBA;
        // The output format must be chosen between reading the header, which sets the default, and
        // this call, which fixes the output width and component count. The buffer can therefore be
        // sized only afterwards.
        jpeg_start_decompress(&info);
        const size_t row_bytes = static_cast<size_t>(info.output_width) * static_cast<size_t>(info.output_components);
        std::vector<uint8_t> pixels(row_bytes * info.output_height);
        // libjpeg advances output_scanline itself with every row it delivers, and that ends the
        // loop.
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = &pixels[info.output_scanline * row_bytes];
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_libjpeg_jpeg)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Printing the sizes also encodes both pictures here, before any benchmark runs, so the
    // encoding never falls into a timed loop.
    std::printf("png: %zu bytes, jpeg: %zu bytes, %d x %d\n", png_file().size(), jpeg_file().size(), kWidth, kHeight);
    kx_bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These names must match the registered benchmarks exactly; a pair that is not found is
    // skipped without a message.
    const std::pair<const char*, const char*> pairs[] = {{"BM_image_png", "BM_libpng_png"},
                                                         {"BM_image_jpeg", "BM_libjpeg_jpeg"}};
    for (const auto& pair : pairs) {
        const auto ours = reporter.times.find(pair.first);
        const auto theirs = reporter.times.find(pair.second);
        // A filter may leave out either half of a pair, and a zero library time would make the
        // division meaningless.
        if (ours != reporter.times.end() && theirs != reporter.times.end() && theirs->second > 0) {
            // With 5.5 ms against 5.0 ms this prints +10.0%, and the summary gets the ratio 1.10,
            // just at its limit.
            std::printf("%s: overhead over the library %+.1f%%\n", pair.first, 100.0 * (ours->second / theirs->second - 1.0));
            kx_bench::print_summary(std::string(pair.first) + " / " + pair.second + " time", ours->second / theirs->second,
                                    "<= 1.10");
        }
    }
    benchmark::Shutdown();
    return 0;
}
