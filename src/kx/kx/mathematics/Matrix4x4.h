/*
 * Builds, composes, applies and inverts 4 x 4 matrices stored in one flat array, with row r,
 * column c at m[4 * r + c]. Product and transform share the row-vector convention, so transforming
 * by A * B matches transforming by A and then by B, apart from rounding. The inverse works on a
 * local copy and leaves its matrix unchanged.
 */
#pragma once

#include "kx/mathematics/Vector4.h"

namespace kx {
namespace mathematics {

// Row-major 4 x 4 matrix; points are row vectors multiplied on the left
// (v' = v M), so "A then B" is A * B and translations sit in the last row.
template <typename T>
class Matrix4x4 {
public:
    T m[16];

    explicit Matrix4x4(T diagonal = T(1)) {
        // Indices 0, 5, 10 and 15 are the diagonal, so the default argument gives the identity.
        for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? diagonal : T(0);
    }
    Matrix4x4(T m00, T m01, T m02, T m03, T m10, T m11, T m12, T m13, T m20, T m21, T m22, T m23, T m30,
              T m31, T m32, T m33) {
        set(m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33);
    }
    Matrix4x4(const Matrix4x4&) = default;
    Matrix4x4& operator=(const Matrix4x4&) = default;

    void set(T m00, T m01, T m02, T m03, T m10, T m11, T m12, T m13, T m20, T m21, T m22, T m23, T m30, T m31,
             T m32, T m33) {
        const T v[16] = {m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33};
        for (int i = 0; i < 16; ++i) m[i] = v[i];
    }

    T& operator()(int r, int c) { return m[4 * r + c]; }
    T operator()(int r, int c) const { return m[4 * r + c]; }

    static Matrix4x4 translation(T x, T y, T z = T(0)) {
        Matrix4x4 t(T(1));
        t.m[12] = x;
        t.m[13] = y;
        t.m[14] = z;
        return t;
    }
    static Matrix4x4 scaling(T x, T y, T z = T(1)) {
        Matrix4x4 s(T(1));
        s.m[0] = x;
        s.m[5] = y;
        s.m[10] = z;
        return s;
    }

    // Each component is v times one column. The last row counts in proportion to w, so with w = 0
    // a translation has no effect.
    Vector4<T> transform(const Vector4<T>& v) const {
        Vector4<T> r;
        r.x = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w;
        r.y = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w;
        r.z = m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w;
        r.w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w;
        return r;
    }

    Matrix4x4 inverse() const;

    // Exact comparison without tolerance; a matrix holding a NaN is not equal even to itself.
    friend bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
        for (int i = 0; i < 16; ++i)
            if (a.m[i] != b.m[i]) return false;
        return true;
    }
};

// For example, translation(10, 0) * scaling(2, 2) has 20 in m[12], so x = 1 becomes 22: moved
// first, then scaled.
template <typename T>
Matrix4x4<T> operator*(const Matrix4x4<T>& a, const Matrix4x4<T>& b) {
    Matrix4x4<T> c(T(0));
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            T sum = T(0);
            for (int k = 0; k < 4; ++k) sum += a.m[4 * i + k] * b.m[4 * k + j];
            c.m[4 * i + j] = sum;
        }
    }
    return c;
}

// Crout LU decomposition with implicit partial pivoting, then one
// substitution per unit vector. A singular matrix gives huge or non-finite
// entries, never an error.
template <typename T>
Matrix4x4<T> Matrix4x4<T>::inverse() const {
    T a[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) a[r][c] = m[4 * r + c];

    // Pivot candidates are weighed against their row's largest magnitude, so a row does not win
    // just by having big numbers. Row (0, 0, 4, 2) gets the factor 0.25.
    T scale[4];
    for (int i = 0; i < 4; ++i) {
        T big = T(0);
        for (int j = 0; j < 4; ++j) {
            T v = a[i][j] < T(0) ? -a[i][j] : a[i][j];
            if (v > big) big = v;
        }
        scale[i] = T(1) / big;
    }

    int index[4] = {0, 1, 2, 3};
    // Both factors share the array: U on and above the diagonal, the multipliers of L below it.
    // L's diagonal of ones is not stored.
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < j; ++i) {
            T sum = a[i][j];
            for (int k = 0; k < i; ++k) sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        T big = T(0);
        int pivot = j;
        for (int i = j; i < 4; ++i) {
            T sum = a[i][j];
            for (int k = 0; k < j; ++k) sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            T candidate = scale[i] * (sum < T(0) ? -sum : sum);
            if (candidate >= big) {
                big = candidate;
                pivot = i;
            }
        }
        if (pivot != j) {
            for (int k = 0; k < 4; ++k) {
                T t = a[pivot][k];
                a[pivot][k] = a[j][k];
                a[j][k] = t;
            }
            // Row j's new factor is not needed again, so only the row moved down keeps its own.
            scale[pivot] = scale[j];
        }
        index[j] = pivot;
        // Replaces an exact zero pivot, so that the divisions by it below stay defined.
        if (a[j][j] == T(0)) a[j][j] = T(1e-20);
        if (j != 3) {
            T inv = T(1) / a[j][j];
            for (int i = j + 1; i < 4; ++i) a[i][j] *= inv;
        }
    }

    Matrix4x4<T> result(T(0));
    for (int col = 0; col < 4; ++col) {
        T b[4] = {T(0), T(0), T(0), T(0)};
        b[col] = T(1);
        // Row of the first non-zero right-hand entry; earlier rows add nothing to the sums. For
        // column 2 without row swaps it becomes 2.
        int first = -1;
        for (int i = 0; i < 4; ++i) {
            // Repeats the decomposition's row swaps on b in the same order, saving b[i] in the
            // slot just read.
            int ip = index[i];
            T sum = b[ip];
            b[ip] = b[i];
            if (first >= 0) {
                for (int k = first; k < i; ++k) sum -= a[i][k] * b[k];
            } else if (sum != T(0)) {
                first = i;
            }
            b[i] = sum;
        }
        // Runs from the last row up, because row i needs the solved entries below it.
        for (int i = 3; i >= 0; --i) {
            T sum = b[i];
            for (int k = i + 1; k < 4; ++k) sum -= a[i][k] * b[k];
            b[i] = sum / a[i][i];
        }
        for (int r = 0; r < 4; ++r) result.m[4 * r + col] = b[r];
    }
    return result;
}

using Matrix4x4f = Matrix4x4<float>;

} // namespace mathematics
} // namespace kx
