#include "kx/system_tools/random.h"

#include "support/EnvironmentGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using kx::system_tools::random_int;
using kx::system_tools::seed_random;

std::vector<int32_t> draw(int n) {
    std::vector<int32_t> values;
    for (int i = 0; i < n; ++i) values.push_back(random_int());
    return values;
}

TEST(Random, SeedOneGivesTheClassicSequenceInRange) {
    seed_random(1);
    // The first values of the classic C library generator seeded with 1.
    EXPECT_EQ(draw(5), (std::vector<int32_t>{41, 18467, 6334, 26500, 19169}));
    seed_random(12345);
    for (int32_t v : draw(10000)) ASSERT_TRUE(v >= 0 && v <= kx::system_tools::kRandomMax) << v;
}

TEST(Random, EachThreadHasItsOwnSequence) {
    seed_random(77);
    const std::vector<int32_t> expected = draw(4);
    seed_random(77);
    const std::vector<int32_t> first = draw(2);
    std::vector<int32_t> other;
    std::thread([&] {
        // A new thread starts at seed 1, and reseeding it leaves this thread's state alone.
        other = draw(1);
        seed_random(999);
        draw(3);
    }).join();
    EXPECT_EQ(other, std::vector<int32_t>{41});
    std::vector<int32_t> all = first;
    for (int32_t v : draw(2)) all.push_back(v);
    EXPECT_EQ(all, expected);
}

// The seed variable is the test's own; a failed check leaves it as it was.
class RandomSeedVariable : public ::testing::Test {
protected:
    kx::test_support::EnvironmentGuard environment_{"KX_RANDOM_SEED"};
};

TEST_F(RandomSeedVariable, TheStartSeedComesFromTheEnvironmentWhenItIsANumber) {
    ::setenv("KX_RANDOM_SEED", "4242", 1);
    EXPECT_EQ(kx::system_tools::start_random_seed(), 4242u);
    for (const char* bad : {"", "x1", "12a", "-3"}) {
        ::setenv("KX_RANDOM_SEED", bad, 1);
        // Not a number: the clock gives the seed (any value), and nothing throws.
        (void)kx::system_tools::start_random_seed();
    }
}

} // namespace
