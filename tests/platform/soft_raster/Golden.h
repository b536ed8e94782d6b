#pragma once

#include "platform/soft_raster/Surface.h"

#include <gtest/gtest.h>

#include <string>

namespace soft_raster_test {

// Compares a 32-bit surface with data/<name>.png (RGBA) beside this test,
// each channel within `tolerance`; the message names the first pixel off.
// With KX_UPDATE_GOLDEN=1 in the environment a picture marked as the source
// of the golden one is written instead.
::testing::AssertionResult matches_golden(const std::string& name, const platform::soft_raster::Surface& surface,
                                          int tolerance, bool source = true);

} // namespace soft_raster_test
