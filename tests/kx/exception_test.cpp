/*
 * Pins down what kx exceptions carry: the message template, the typed arguments in their slots and
 * the text assembled from both. One test catches a thrown exception, the others inspect exceptions
 * as plain values.
 */
#include "kx/Exception.h"

#include <gtest/gtest.h>

namespace {

TEST(ExceptionTest, UnreachableCarriesTemplateAndThreeArguments) {
    try {
        throw kx::make_unreachable("zip.cpp", 42, "Zip: Compress method unsuported!");
    } catch (const kx::Exception& e) {
        const kx::FormatString& m = e.message();
        EXPECT_EQ(m.format(), "UNRECHABLE POINT REACHED AT {0}({1}) : {2}");
        ASSERT_EQ(m.count(), 3);
        EXPECT_EQ(m.argument(0).kind(), kx::FormatArgument::kText);
        EXPECT_EQ(m.argument(0).text(), "zip.cpp");
        EXPECT_EQ(m.argument(1).kind(), kx::FormatArgument::kNumber);
        // The number compares equal to 42.0, yet to_string below must print it as 42, without
        // decimals.
        EXPECT_EQ(m.argument(1).number(), 42.0);
        EXPECT_EQ(m.argument(2).text(), "Zip: Compress method unsuported!");
        // Slots from the count up to kSlots must read as empty; the streamed index names the one
        // that fails.
        for (int i = 3; i < kx::FormatString::kSlots; ++i) {
            EXPECT_EQ(m.argument(i).kind(), kx::FormatArgument::kEmpty) << i;
        }
        EXPECT_TRUE(e.text().empty());
        EXPECT_EQ(m.to_string(), "UNRECHABLE POINT REACHED AT zip.cpp(42) : Zip: Compress method unsuported!");
        // Leaves before FAIL, which is reached only if the throw did not happen.
        return;
    }
    FAIL() << "nothing thrown";
}

TEST(ExceptionTest, NotImplementedCarriesTwoArguments) {
    kx::Exception e = kx::make_not_implemented("sound.cpp", 7);
    EXPECT_EQ(e.message().format(), "NOT_IMPLEMENTED_POINT_REACHED AT {0}({1}) ");
    EXPECT_EQ(e.message().count(), 2);
    EXPECT_EQ(e.message().to_string(), "NOT_IMPLEMENTED_POINT_REACHED AT sound.cpp(7) ");
}

TEST(ExceptionTest, CopyKeepsEverySlot) {
    kx::FormatString original("{0}{1}{2}", std::string("a"), 2, std::string("c"));
    kx::FormatString copy;
    // Goes through copy assignment; the lines below go on by copying the message into an exception
    // and then the exception itself.
    copy = original;
    kx::Exception e(copy);
    kx::Exception e2 = e;
    EXPECT_EQ(e2.message().count(), 3);
    EXPECT_EQ(e2.message().argument(2).text(), "c");
    EXPECT_EQ(e2.message().to_string(), "a2c");
}

} // namespace
