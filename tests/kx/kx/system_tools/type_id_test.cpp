/*
 * Checks that type numbers are handed out by name and that a class answers through its virtual
 * type_id with its own number or an inherited one. The small hierarchy below covers a root, a
 * class with its own declaration and a class without one.
 */
#include "kx/system_tools/type_id.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Base {
    KX_DECLARE_TYPE_ID();
    virtual ~Base() = default;
    virtual int32_t type_id() const { return s_type_id; }
};
KX_DEFINE_TYPE_ID(Base);

struct WithOwn : Base {
    KX_DECLARE_TYPE_ID();
    int32_t type_id() const override { return s_type_id; }
};
KX_DEFINE_TYPE_ID(WithOwn);

struct WithoutOwn : WithOwn {};

TEST(TypeIdTest, NewNamesGetConsecutiveNumbersAndKnownNamesKeepTheirs) {
    int32_t first = kx::system_tools::type_id_of("type_id_test.first");
    int32_t second = kx::system_tools::type_id_of("type_id_test.second");
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(kx::system_tools::type_id_of("type_id_test.first"), first);
    // Looking up a known name in between used up no number, so the third follows the second
    // directly.
    EXPECT_EQ(kx::system_tools::type_id_of("type_id_test.third"), second + 1);
}

TEST(TypeIdTest, ClassesAnswerTheirOwnNumberOrTheNearestBases) {
    Base base;
    WithOwn own;
    WithoutOwn inherited;
    const Base& as_base = inherited;
    EXPECT_NE(base.type_id(), own.type_id());
    EXPECT_EQ(as_base.type_id(), own.type_id());
    // The number is registered under the typeid name of the nested TypeIdDummy, not of Base
    // itself.
    EXPECT_EQ(base.type_id(), kx::system_tools::type_id_of(typeid(Base::TypeIdDummy).name()));
}

} // namespace
