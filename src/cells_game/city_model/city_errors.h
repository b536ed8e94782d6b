#pragma once

#include "kx/Exception.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kx {
namespace cells_game {

// The error of a building kind that the city does not describe.
Exception unknown_building_kind();

// A "city.xml" that the city cannot be built from; the text names the document
// and what is wrong in it.
Exception city_description_error(const std::string& detail);

// Damaged saved cities are read as far as they are sound; what is dropped is
// reported here. The default sink writes to the standard error stream.
using CityWarningSink = std::function<void(const std::string&)>;
void report_city_warning(const std::string& text);
// Replaces the sink (an empty one restores the default); returns the previous one.
CityWarningSink set_city_warning_sink(CityWarningSink sink);

// Sums of data values that cannot overflow.
inline int32_t saturate_int32(int64_t value) {
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

} // namespace cells_game
} // namespace kx
