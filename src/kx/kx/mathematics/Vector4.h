#pragma once

namespace kx {
namespace mathematics {

// Operand of the matrix transform; points are passed as (x, y, 0, 1).
template <typename T>
struct Vector4 {
    T x{};
    T y{};
    T z{};
    T w{};

    constexpr Vector4() = default;
    constexpr Vector4(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}

    constexpr T operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
};

using Vector4f = Vector4<float>;

} // namespace mathematics
} // namespace kx
