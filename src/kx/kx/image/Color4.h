#pragma once

#include <cstdint>

namespace kx {
namespace image {

// Colour of four floats, nominally 0 to 1; used multiplicatively and additively.
template <typename T>
struct Color4 {
    T r{};
    T g{};
    T b{};
    T a{};

    constexpr Color4() = default;
    constexpr Color4(T r_, T g_, T b_, T a_) : r(r_), g(g_), b(b_), a(a_) {}

    friend constexpr bool operator==(const Color4& x, const Color4& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
    friend constexpr bool operator!=(const Color4& x, const Color4& y) { return !(x == y); }
};

template <typename T>
constexpr Color4<T> operator+(const Color4<T>& x, const Color4<T>& y) {
    return Color4<T>(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a);
}

template <typename T>
constexpr Color4<T> operator*(const Color4<T>& x, const Color4<T>& y) {
    return Color4<T>(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a);
}

using Color4f = Color4<float>;

// The packing every device and vertex builder uses: a * 2^24 + b * 2^16 +
// g * 2^8 + r, each byte the truncation of the component times 255.
inline uint32_t pack_color(const Color4f& c) {
    auto byte = [](float v) -> uint32_t { return static_cast<uint32_t>(static_cast<int32_t>(v * 255.0f)) & 0xFF; };
    return (byte(c.a) << 24) | (byte(c.b) << 16) | (byte(c.g) << 8) | byte(c.r);
}

// Component by component; found by a key track's linear interpolation.
inline Color4f lerp(const Color4f& a, const Color4f& b, float u) {
    return Color4f(a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, a.a + (b.a - a.a) * u);
}

} // namespace image
} // namespace kx
