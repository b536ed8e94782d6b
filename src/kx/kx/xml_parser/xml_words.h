#pragma once

#include <cstdint>
#include <cstring>

namespace kx {
namespace xml_parser {
namespace detail {

// Eight bytes as one number, the first byte lowest.
inline uint64_t load_word(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    w = __builtin_bswap64(w); // the first byte lowest, as the masks take it
#endif
    return w;
}

} // namespace detail
} // namespace xml_parser
} // namespace kx
