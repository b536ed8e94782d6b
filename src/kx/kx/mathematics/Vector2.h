/*
 * Two-component value type whose operators return new vectors and leave their operands alone.
 * Default construction gives (0, 0), and equality is exact for each component.
 */
#pragma once

#include <cstdint>

namespace kx {
namespace mathematics {

template <typename T>
struct Vector2 {
    T x{};
    T y{};

    constexpr Vector2() = default;
    constexpr Vector2(T x_, T y_) : x(x_), y(y_) {}

    friend constexpr bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
    friend constexpr bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }
};

template <typename T>
constexpr Vector2<T> operator+(const Vector2<T>& a, const Vector2<T>& b) {
    return Vector2<T>(a.x + b.x, a.y + b.y);
}

template <typename T>
constexpr Vector2<T> operator-(const Vector2<T>& a, const Vector2<T>& b) {
    return Vector2<T>(a.x - b.x, a.y - b.y);
}

// The scalar must have exactly the component type, as T is deduced from both arguments: a Vector2f
// takes 2.0f, not 2.
template <typename T>
constexpr Vector2<T> operator*(const Vector2<T>& v, T s) {
    return Vector2<T>(v.x * s, v.y * s);
}

using Vector2f = Vector2<float>;
// Integer vectors are 32-bit on every platform.
using Vector2l = Vector2<int32_t>;

} // namespace mathematics
} // namespace kx
