/*
 * Three-component value type that starts at (0, 0, 0) and compares exactly, component by
 * component; its integer form uses 32-bit components on every platform.
 */
#pragma once

#include <cstdint>

namespace kx {
namespace mathematics {

template <typename T>
struct Vector3 {
    T x{};
    T y{};
    T z{};

    constexpr Vector3() = default;
    constexpr Vector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

    friend constexpr bool operator==(const Vector3& a, const Vector3& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    friend constexpr bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }
};

using Vector3l = Vector3<int32_t>;

} // namespace mathematics
} // namespace kx
