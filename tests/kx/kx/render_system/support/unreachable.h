#pragma once

#include "kx/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kx_test {

// Runs the call and checks that it raised the unreachable-point error with
// this source, line and text.
inline void expect_unreachable(const std::function<void()>& call, const std::string& source, int line,
                               const std::string& text) {
    try {
        call();
        ADD_FAILURE() << "no error raised";
    } catch (const kx::Exception& e) {
        EXPECT_EQ(e.message().format(), kx::kUnreachableTemplate);
        EXPECT_EQ(e.message().argument(0).text(), source);
        EXPECT_EQ(e.message().argument(1).number(), double(line));
        EXPECT_EQ(e.message().argument(2).text(), text);
    }
}

} // namespace kx_test
