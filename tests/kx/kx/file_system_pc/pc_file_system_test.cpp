/*
 * Exercises the disk file system against real files in a temporary folder. Test files are made and
 * checked with the folder helper or std::filesystem, so the class under test is not its own
 * witness. The tests separate three kinds of failure: a false result, a null stream and a thrown
 * filesystem_error, and callers depend on which one they get.
 */
#include "kx/file_system_pc/PCFileSystem.h"

#include "../file_system/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

using kx::file_system::FileInfo;
using kx::file_system_pc::PCFileSystem;

// Gives each test its own folder object and file system object.
class PCFileSystemTest : public ::testing::Test {
protected:
    // Returns the found names as UTF-8 in sorted order, because the order in which a directory is
    // listed is not fixed and the tests compare whole lists.
    std::vector<std::string> listed(const std::wstring& pattern) {
        std::vector<FileInfo> files;
        disk.find_files(pattern, files);
        std::vector<std::string> names;
        for (const FileInfo& f : files) {
            names.push_back(kx::system_tools::to_utf8(f.name));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder;
    PCFileSystem disk;
};

// The dot in the pattern stands for any character, so "data01xbzs" matches, and the star may match
// nothing, as in ".bzs". "a-b.bzs" fails on its hyphen, "a.bzs.bak" on its ending and "DATA.BZS"
// on its case. The folder is left out although its name fits.
TEST_F(PCFileSystemTest, FindFilesMatchesWordCharactersThenThePattern) {
    for (const char* name : {"data01.bzs", "data01xbzs", "a-b.bzs", "a.bzs.bak", "DATA.BZS", ".bzs", "x.bzs"}) {
        folder.write(name, "z");
    }
    std::filesystem::create_directory(folder.native("folder.bzs"));
    const std::string root = folder.native();
    EXPECT_EQ(listed(folder.wide("*.bzs")),
              (std::vector<std::string>{root + "/.bzs", root + "/data01.bzs", root + "/data01xbzs", root + "/x.bzs"}));
    // A missing folder, or a file in the place of one, gives an empty list and no exception.
    EXPECT_TRUE(listed(folder.wide("missing/*.bzs")).empty());
    EXPECT_TRUE(listed(folder.wide("x.bzs/*.bzs")).empty());
}

TEST_F(PCFileSystemTest, FileInfoDescribesTheFileAsPassed) {
    folder.write("a.bin", std::string(1234, 'x'));
    const std::time_t when = 1700000000;  // 2023-11-14 22:13:20 UTC
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    // Sets access and modification time alike. An ASSERT is used because the comparisons below
    // mean nothing if the time was not set.
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.native("a.bin").c_str(), times, 0), 0);
    FileInfo info;
    // A marker value: a failed query must leave the caller's structure as it was.
    info.name = L"untouched";
    EXPECT_FALSE(disk.file_info(folder.wide("missing.bin"), info));
    EXPECT_EQ(info.name, L"untouched");

    ASSERT_TRUE(disk.file_info(folder.wide("a.bin"), info));
    EXPECT_EQ(info.size, 1234u);
    EXPECT_EQ(info.name, folder.wide("a.bin"));
    // The fields are in local time, so the expected values are computed in the zone of the
    // machine. std::tm counts years from 1900 and months from 0, hence the two additions below.
    std::tm local{};
    ::localtime_r(&when, &local);
    EXPECT_EQ(info.year, local.tm_year + 1900);
    EXPECT_EQ(info.month, local.tm_mon + 1);
    EXPECT_EQ(info.day, local.tm_mday);
    EXPECT_EQ(info.hour, local.tm_hour);
    EXPECT_EQ(info.minute, local.tm_min);
    // One second of rounding is allowed. The chosen time is 20 seconds past the minute, so such a
    // difference cannot carry over into the minute field.
    EXPECT_NEAR(info.second, local.tm_sec, 1);

    int64_t time = 0;
    EXPECT_TRUE(disk.last_write_time(folder.wide("a.bin"), time));
    EXPECT_NEAR(static_cast<double>(time), static_cast<double>(when), 1.0);
    EXPECT_FALSE(disk.last_write_time(folder.wide("missing.bin"), time));
    EXPECT_TRUE(disk.exists(folder.wide("a.bin")));
    EXPECT_TRUE(disk.exists(folder.wide()));
    EXPECT_FALSE(disk.exists(folder.wide("missing.bin")));
}

TEST_F(PCFileSystemTest, StreamsOpenOnlyWhatCanBeOpened) {
    folder.write("a.txt", "abc");
    // The open calls answer with a null pointer instead of a stream in a failed state, so callers
    // need to test only the pointer.
    EXPECT_FALSE(disk.open_input_stream(folder.wide("missing.txt")));
    EXPECT_FALSE(disk.open_wide_input_stream(folder.wide("missing.txt")));
    EXPECT_FALSE(disk.open_input_stream(folder.wide()));
    EXPECT_FALSE(disk.open_output_stream(folder.wide("no/folder.txt")));
    EXPECT_FALSE(disk.open_wide_output_stream(folder.wide("no/folder.txt")));
    auto in = disk.open_input_stream(folder.wide("a.txt"));
    ASSERT_TRUE(in);
    EXPECT_EQ(in->get(), 'a');
    auto out = disk.open_output_stream(folder.wide("b.txt"));
    ASSERT_TRUE(out);
    *out << "written";
    // Destroying the stream flushes and closes it; only then can the content be read back.
    out.reset();
    EXPECT_EQ(folder.read("b.txt"), "written");
    EXPECT_EQ(disk.string_for_path(folder.wide("a.txt")), L"");
}

TEST_F(PCFileSystemTest, CreateDirectoryTellsOnlyWhetherItMadeOne) {
    folder.write("file", "x");
    EXPECT_TRUE(disk.create_directory(folder.wide("new")));
    EXPECT_TRUE(std::filesystem::is_directory(folder.native("new")));
    // False covers an existing folder, a missing parent, a name taken by a file and a file used as
    // parent. A caller cannot take false to mean that the folder is absent.
    EXPECT_FALSE(disk.create_directory(folder.wide("new")));
    EXPECT_FALSE(disk.create_directory(folder.wide("missing/child")));
    EXPECT_FALSE(disk.create_directory(folder.wide("file")));
    EXPECT_FALSE(disk.create_directory(folder.wide("file/child")));
}

TEST_F(PCFileSystemTest, RemovingLeavesTheOtherKindAlone) {
    folder.write("file", "x");
    std::filesystem::create_directory(folder.native("empty"));
    std::filesystem::create_directory(folder.native("full"));
    folder.write("full/inside", "y");

    // Each call is tried on the other kind first, and the existence checks show that the refusal
    // deleted nothing.
    EXPECT_FALSE(disk.remove_file(folder.wide("empty")));
    EXPECT_TRUE(std::filesystem::exists(folder.native("empty")));
    EXPECT_FALSE(disk.remove_directory(folder.wide("file")));
    EXPECT_TRUE(std::filesystem::exists(folder.native("file")));
    EXPECT_FALSE(disk.remove_file(folder.wide("missing")));
    EXPECT_FALSE(disk.remove_directory(folder.wide("missing")));

    EXPECT_TRUE(disk.remove_file(folder.wide("file")));
    EXPECT_FALSE(std::filesystem::exists(folder.native("file")));
    EXPECT_TRUE(disk.remove_directory(folder.wide("empty")));
    EXPECT_FALSE(std::filesystem::exists(folder.native("empty")));
    // A folder with content is the one case here that throws; a missing path or a wrong kind
    // returns false.
    EXPECT_THROW(disk.remove_directory(folder.wide("full")), std::filesystem::filesystem_error);
    EXPECT_TRUE(std::filesystem::exists(folder.native("full/inside")));
}

TEST_F(PCFileSystemTest, CopyHonoursTheOverwriteFlag) {
    struct Case {
        bool target_exists;
        bool overwrite;
        bool copied;
    };
    const Case cases[] = {{false, false, true}, {false, true, true}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        folder.write("from", "new content");
        // Removes the result of the previous row, so that target_exists alone decides whether
        // there is something to overwrite.
        std::filesystem::remove(folder.native("to"));
        if (c.target_exists) {
            folder.write("to", "old");
        }
        EXPECT_EQ(disk.copy_file(folder.wide("from"), folder.wide("to"), c.overwrite), c.copied)
            << c.target_exists << c.overwrite;
        EXPECT_EQ(folder.read("to"), c.copied ? "new content" : "old") << c.target_exists << c.overwrite;
    }
    // A missing source is an error and not a refusal: it throws, while an existing target without
    // the overwrite flag returns false.
    EXPECT_THROW(disk.copy_file(folder.wide("missing"), folder.wide("other"), true), std::filesystem::filesystem_error);
}

} // namespace
