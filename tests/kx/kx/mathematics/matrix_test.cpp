/*
 * Pins down the conventions of the matrix, vector and colour types with small values worked by
 * hand. Points are row vectors multiplied from the left, so in a * b the effect of a comes first,
 * and a translation sits in elements 12 to 14. The colour tests cover the sum, the product and the
 * packing into 32 bits.
 */
#include "kx/image/Color4.h"
#include "kx/mathematics/Matrix4x4.h"
#include "kx/mathematics/Vector2.h"

#include <gtest/gtest.h>

#include <cmath>

using kx::mathematics::Matrix4x4f;
using kx::mathematics::Vector4f;

namespace {

void expect_near(const Matrix4x4f& a, const Matrix4x4f& b) {
    // A tolerance is needed because inverses carry rounding errors; exact products are compared
    // with == instead.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-5f) << "element " << i;
}

TEST(MatrixTest, ProductWithIdentityAndRowOrder) {
    Matrix4x4f a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(a * Matrix4x4f(1.0f), a);
    EXPECT_EQ(Matrix4x4f(1.0f) * a, a);
    Matrix4x4f b = Matrix4x4f::scaling(2, 2);
    Matrix4x4f t = Matrix4x4f::translation(10, 20);
    // Scale then translate: the translation is not scaled.
    Vector4f p = (b * t).transform(Vector4f(1, 1, 0, 1));
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 22);
    // Translate then scale: it is.
    p = (t * b).transform(Vector4f(1, 1, 0, 1));
    EXPECT_FLOAT_EQ(p.x, 22);
    EXPECT_FLOAT_EQ(p.y, 42);
    Matrix4x4f c = a * a;
    // Elements are stored row by row: m[0] is row 0 times column 0, and m[7] is row 1 times column
    // 3.
    EXPECT_FLOAT_EQ(c.m[0], 1 * 1 + 2 * 5 + 3 * 9 + 4 * 13);
    EXPECT_FLOAT_EQ(c.m[7], 5 * 4 + 6 * 8 + 7 * 12 + 8 * 16);
}

TEST(MatrixTest, TransformMovesPoints) {
    Matrix4x4f t(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 0, 1);
    Vector4f r = t.transform(Vector4f(3, 4, 0, 1));
    EXPECT_FLOAT_EQ(r.x, 13);
    EXPECT_FLOAT_EQ(r.y, 24);
    EXPECT_FLOAT_EQ(r.z, 0);
    EXPECT_FLOAT_EQ(r.w, 1);
}

TEST(MatrixTest, Inverse) {
    Matrix4x4f d(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    expect_near(d.inverse(), Matrix4x4f(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    expect_near(Matrix4x4f::translation(10, 20).inverse(), Matrix4x4f::translation(-10, -20));
    // A rotation with pivoting: the product with its inverse is the identity.
    float c = std::cos(0.7f), s = std::sin(0.7f);
    // The first diagonal element is zero and cannot serve as a divisor, so elimination has to
    // exchange rows.
    Matrix4x4f r(0, 0, 1, 0, c, s, 0, 0, -s, c, 0, 0, 5, -3, 2, 1);
    expect_near(r * r.inverse(), Matrix4x4f(1.0f));
}

TEST(MatrixTest, SingularMatrixInvertsWithoutError) {
    // The first column is all zero, so no inverse exists. The call must still return, and the loop
    // accepts either non-finite or huge elements as the sign of it.
    Matrix4x4f z(0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1, 1);
    Matrix4x4f inv = z.inverse();
    bool huge_or_not_finite = false;
    for (float v : inv.m) {
        if (!std::isfinite(v) || std::fabs(v) > 1e10f) huge_or_not_finite = true;
    }
    EXPECT_TRUE(huge_or_not_finite);
}

TEST(VectorTest, Arithmetic) {
    using kx::mathematics::Vector2f;
    EXPECT_EQ(Vector2f(1, 2) + Vector2f(3, 5), Vector2f(4, 7));
    EXPECT_EQ(Vector2f(1, 2) - Vector2f(3, 5), Vector2f(-2, -3));
    EXPECT_EQ(Vector2f(1, 2) * 3.0f, Vector2f(3, 6));
}

TEST(ColorTest, SumIsNotClampedAndProductStaysInRange) {
    using kx::image::Color4f;
    Color4f sum = Color4f(0.75f, 0.5f, 1, 1) + Color4f(0.5f, 0.5f, 0.5f, 0);
    EXPECT_EQ(sum, Color4f(1.25f, 1.0f, 1.5f, 1));
    Color4f product = Color4f(0.5f, 1, 0.25f, 1) * Color4f(0.5f, 0.5f, 1, 0);
    EXPECT_EQ(product, Color4f(0.25f, 0.5f, 0.25f, 0));
}

TEST(ColorTest, PackingPutsRedInTheLowByte) {
    using kx::image::Color4f;
    EXPECT_EQ(kx::image::pack_color(Color4f(1, 0, 0, 1)), 0xFF0000FFu);
    // Channels are cut down, not rounded: 0.5 * 255 = 127.5 becomes 0x7F in the top byte, which
    // holds alpha. Blue is just below it.
    EXPECT_EQ(kx::image::pack_color(Color4f(0, 0, 1, 0.5f)), 0x7FFF0000u);
    // 0.999 * 255 = 254.7 becomes 0xFE, and green takes the second byte.
    EXPECT_EQ(kx::image::pack_color(Color4f(0.999f, 0.5f, 0, 0)), 0x00007FFEu);
}

} // namespace
