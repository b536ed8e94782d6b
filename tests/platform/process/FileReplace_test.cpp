/*
 * Tests moving a finished temporary file over a target. Success means the target holds the new
 * content and the temporary name is gone; failure must leave both the target and any existing
 * source as they were. Each test works in a fresh folder of its own, which is deleted afterwards.
 */
#include "platform/process/FileReplace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;
using platform::process::replace_file;

namespace {

class FileReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // final name is known only after the call.
        std::string pattern = (fs::temp_directory_path() / "file_replace_XXXXXX").string();
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before replace_file can see it.
    static void write(const std::string& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir_;
};

TEST_F(FileReplaceTest, NewContentTakesThePlaceOfTheOld) {
    write(path("target"), "old");
    write(path("temp"), "new content");
    EXPECT_TRUE(replace_file(path("temp"), path("target")));
    EXPECT_EQ(read(path("target")), "new content");
    // The source name must vanish, which tells a move from a copy.
    EXPECT_FALSE(fs::exists(path("temp")));
}

TEST_F(FileReplaceTest, CreatesAMissingTarget) {
    write(path("temp"), "first");
    EXPECT_TRUE(replace_file(path("temp"), path("target")));
    EXPECT_EQ(read(path("target")), "first");
}

TEST_F(FileReplaceTest, FailureLeavesTheTargetAlone) {
    write(path("target"), "old");
    // This folder serves first as a source and later as a target.
    fs::create_directory(path("folder"));

    // No source at all.
    EXPECT_FALSE(replace_file(path("missing"), path("target")));
    EXPECT_EQ(read(path("target")), "old");

    // A folder is never moved over a file.
    EXPECT_FALSE(replace_file(path("folder"), path("target")));
    EXPECT_EQ(read(path("target")), "old");

    // A target that is a folder stays one; the source is left for the caller.
    write(path("temp"), "new");
    EXPECT_FALSE(replace_file(path("temp"), path("folder")));
    EXPECT_TRUE(fs::is_directory(path("folder")));
    EXPECT_EQ(read(path("temp")), "new");

    // A target in a folder that does not exist.
    EXPECT_FALSE(replace_file(path("temp"), path("nowhere/target")));
    EXPECT_EQ(read(path("temp")), "new");
}

} // namespace
