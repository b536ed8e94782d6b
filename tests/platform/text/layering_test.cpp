#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The platform layers are the ground floor: the engine builds on them, never
// the other way round.
TEST(Layering, NoPlatformSourceIncludesTheEngine) {
    const std::filesystem::path platform = std::filesystem::path(KX_TEST_SOURCE_DIR) / ".." / "src" / "platform";
    ASSERT_TRUE(std::filesystem::is_directory(platform)) << platform;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(platform)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            EXPECT_EQ(line.find("#include \"kx/"), std::string::npos) << entry.path() << ":" << number << ": " << line;
        }
    }
    EXPECT_GT(files, 0);
}

} // namespace
