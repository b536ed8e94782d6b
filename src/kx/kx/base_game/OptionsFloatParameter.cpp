/*
 * Keeps a number option as text, written in the classic locale so that the decimal sign is a point
 * whatever the global locale, and read through a double that is then brought into float range.
 */
#include "kx/base_game/OptionsFloatParameter.h"

#include "kx/xml_parser/XMLNode.h"

#include <limits>
#include <locale>
#include <sstream>

namespace kx {
namespace base_game {

KX_DEFINE_TYPE_ID(OptionsFloatParameter);

int32_t OptionsFloatParameter::type_id() const { return s_type_id; }

std::string OptionsFloatParameter::to_string() const {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // The stream's default precision is six significant digits: 0.12345678 is written as 0.123457.
    out << value;
    return out.str();
}

void OptionsFloatParameter::from_string(const std::string& text) {
    const double parsed = xml_parser::parse_double(text);
    // Beyond the float range is infinity rather than an undefined narrowing.
    const double largest = std::numeric_limits<float>::max();
    // 1e39 becomes infinity. A NaN fails both comparisons and stays NaN through the cast.
    if (parsed > largest) {
        value = std::numeric_limits<float>::infinity();
    } else if (parsed < -largest) {
        value = -std::numeric_limits<float>::infinity();
    } else {
        value = static_cast<float>(parsed);
    }
}

} // namespace base_game
} // namespace kx
