/*
 * Compares a surface with a stored PNG, or writes that PNG when an update is asked for. Both ways
 * first turn the surface into tightly packed RGBA bytes, so that the file and the surface can be
 * compared byte by byte.
 */
#include <gtest/gtest.h>

#include "Golden.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace soft_raster_test {

using platform::soft_raster::Surface;

namespace {

// The folder comes from a macro set by the build, so the result does not depend on the working
// directory.
std::string golden_path(const std::string& name) {
    return std::string(KX_TEST_SOURCE_DIR) + "/platform/soft_raster/data/" + name + ".png";
}

// Needs a surface with 4 bytes per pixel. Rows are reached through row(), so padding at their ends
// would do no harm. On a little-endian machine 0x80123456 becomes 12 34 56 80.
std::vector<uint8_t> to_rgba(const Surface& surface) {
    std::vector<uint8_t> rgba(surface.width() * surface.height() * 4);
    for (uint32_t y = 0; y < surface.height(); ++y) {
        for (uint32_t x = 0; x < surface.width(); ++x) {
            uint32_t w;
            std::memcpy(&w, surface.row(y) + x * 4, 4);
            uint8_t* p = &rgba[(y * surface.width() + x) * 4];
            p[0] = (w >> 16) & 255;
            p[1] = (w >> 8) & 255;
            p[2] = w & 255;
            p[3] = w >> 24;
        }
    }
    return rgba;
}

} // namespace

::testing::AssertionResult matches_golden(const std::string& name, const Surface& surface, int tolerance, bool source) {
    const std::vector<uint8_t> actual = to_rgba(surface);
    const char* update = std::getenv("KX_UPDATE_GOLDEN");
    // A picture that is not the source is still compared during an update, so it cannot replace
    // the golden one.
    if (source && update && std::string(update) == "1") {
        png_image image;
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        image.width = surface.width();
        image.height = surface.height();
        image.format = PNG_FORMAT_RGBA;
        if (!png_image_write_to_file(&image, golden_path(name).c_str(), 0, actual.data(), 0, nullptr))
            return ::testing::AssertionFailure() << "cannot write " << golden_path(name);
        return ::testing::AssertionSuccess();
    }
    png_image image;
    // libpng requires the structure to be zeroed and its version set before reading begins.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, golden_path(name).c_str()))
        return ::testing::AssertionFailure() << "cannot read " << golden_path(name);
    // Must follow the begin call, which fills in the format of the file. Setting RGBA here makes
    // libpng convert, and PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> expected(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, expected.data(), 0, nullptr))
        return ::testing::AssertionFailure() << "cannot decode " << golden_path(name);
    // The loop below indexes both arrays by the size of the expected one, so the sizes must match
    // first.
    if (image.width != surface.width() || image.height != surface.height())
        return ::testing::AssertionFailure() << name << ": size " << image.width << "x" << image.height;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (std::abs(int(expected[i]) - int(actual[i])) > tolerance) {
            // For a width of 48, byte 585 belongs to pixel 146, which is 2,3, and 585 % 4 = 1 is
            // its green channel.
            const size_t p = i / 4;
            std::ostringstream s;
            s << name << ": pixel " << p % surface.width() << "," << p / surface.width() << " channel " << i % 4
              << " is " << int(actual[i]) << ", expected " << int(expected[i]);
            return ::testing::AssertionFailure() << s.str();
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace soft_raster_test
