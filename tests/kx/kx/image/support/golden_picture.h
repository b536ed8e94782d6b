#pragma once

#include "channel_difference.h"

#include "kx/image/Image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace kx {
namespace test_support {

// Writes the drawn picture to actual_path and expects the reference picture
// at golden_path to match it within 3 steps per channel.
inline void expect_golden_picture(const std::shared_ptr<image::Image>& picture, const std::string& golden_path,
                                  const std::string& actual_path) {
    ASSERT_TRUE(picture);
    std::stringstream png;
    picture->save(png, image::ImageType::Png);
    std::ofstream(actual_path, std::ios::binary) << png.str();
    image::Image actual;
    actual.load(png, image::ImageType::Png);
    std::ifstream golden_file(golden_path, std::ios::binary);
    ASSERT_TRUE(golden_file.good()) << "no reference picture; the drawn one is " << actual_path;
    image::Image golden;
    golden.load(golden_file, image::ImageType::Png);
    const int worst = largest_channel_difference(golden, actual);
    EXPECT_GE(worst, 0) << "sizes differ: " << golden_path << " and " << actual_path;
    EXPECT_LE(worst, 3) << "compare " << golden_path << " with " << actual_path;
}

} // namespace test_support
} // namespace kx
