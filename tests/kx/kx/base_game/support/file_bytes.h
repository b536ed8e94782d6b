#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace kx_test {

// Little-endian byte builders for hand-made file fixtures.
inline void put_u8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
inline void put_u16(std::string& out, uint16_t v) {
    put_u8(out, uint8_t(v & 0xFF));
    put_u8(out, uint8_t(v >> 8));
}
inline void put_u32(std::string& out, uint32_t v) {
    put_u16(out, uint16_t(v & 0xFFFF));
    put_u16(out, uint16_t(v >> 16));
}
inline void put_i32(std::string& out, int32_t v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    put_u32(out, u);
}
// A 32-bit length and the bytes.
inline void put_string(std::string& out, const std::string& text) {
    put_u32(out, static_cast<uint32_t>(text.size()));
    out += text;
}

} // namespace kx_test
