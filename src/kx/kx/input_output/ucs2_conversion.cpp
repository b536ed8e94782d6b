/*
 * Converts between wide characters and little-endian byte pairs for a stream's locale. Both
 * directions handle as many whole units as input and output allow, then report their progress
 * through from_next and to_next. No state is kept between calls, and surrogates pass through as
 * ordinary units.
 */
#include "kx/input_output/ucs2_conversion.h"

#include <algorithm>

namespace kx {
namespace input_output {
namespace unicode {

std::codecvt_base::result ucs2_conversion::do_out(state_type&, const intern_type* from,
                                                  const intern_type* from_end, const intern_type*& from_next,
                                                  extern_type* to, extern_type* to_end,
                                                  extern_type*& to_next) const {
    // Half the output bytes, rounded down, so a pair is never split.
    const size_t n = std::min(static_cast<size_t>(from_end - from), static_cast<size_t>(to_end - to) / 2);
    for (size_t i = 0; i < n; ++i) {
        const unsigned unit = static_cast<unsigned>(from[i]) & 0xFFFF;
        // The low byte goes first: 0x0416 is stored as 0x16, 0x04.
        to[2 * i] = static_cast<extern_type>(unit & 0xFF);
        to[2 * i + 1] = static_cast<extern_type>(unit >> 8);
    }
    from_next = from + n;
    to_next = to + 2 * n;
    return ok;
}

std::codecvt_base::result ucs2_conversion::do_in(state_type&, const extern_type* from,
                                                 const extern_type* from_end, const extern_type*& from_next,
                                                 intern_type* to, intern_type* to_end,
                                                 intern_type*& to_next) const {
    const size_t bytes = static_cast<size_t>(from_end - from);
    const size_t n = std::min(bytes / 2, static_cast<size_t>(to_end - to));
    for (size_t i = 0; i < n; ++i) {
        // Going through unsigned char keeps bytes of 0x80 and above from sign-extending into the
        // other half.
        const unsigned low = static_cast<unsigned char>(from[2 * i]);
        const unsigned high = static_cast<unsigned char>(from[2 * i + 1]);
        to[i] = static_cast<intern_type>(low | (high << 8));
    }
    from_next = from + 2 * n;
    to_next = to + n;
    // A lone byte cannot form a unit, so the caller must bring more. Of five bytes, four are
    // consumed with ok and the fifth is left for the next call.
    if (n == 0 && bytes == 1) {
        return partial;
    }
    return ok;
}

int ucs2_conversion::do_encoding() const noexcept { return 2; }

int ucs2_conversion::do_length(state_type&, const extern_type* from, const extern_type* end,
                               size_t max) const {
    // The answer is in bytes, while max counts characters: 7 bytes with max 10 give 6.
    const size_t n = std::min(static_cast<size_t>(end - from) / 2, max);
    return static_cast<int>(2 * n);
}

int ucs2_conversion::do_max_length() const noexcept { return 2; }

} // namespace unicode
} // namespace input_output
} // namespace kx
