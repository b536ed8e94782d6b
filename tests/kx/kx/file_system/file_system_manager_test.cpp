#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace {

using kx::file_system::BaseFileSystem;
using kx::file_system::FileSystemManager;

// Files in memory; records what the manager asks of it.
class MemoryFileSystem : public BaseFileSystem {
public:
    // Keeps what was written when the stream goes.
    class Output : public std::ostringstream {
    public:
        Output(MemoryFileSystem& owner, std::wstring path) : owner_(owner), path_(std::move(path)) {}
        // The bytes reach the map when the last pointer to the stream goes; until then a reader
        // finds the old file or none. The owner has to outlive the stream.
        ~Output() override { owner_.files[path_] = str(); }

    private:
        MemoryFileSystem& owner_;
        std::wstring path_;
    };

    std::shared_ptr<std::istream> open_input_stream(const std::wstring& path) override {
        const auto found = files.find(path);
        return found == files.end() ? nullptr : std::make_shared<std::istringstream>(found->second);
    }
    std::shared_ptr<std::ostream> open_output_stream(const std::wstring& path) override {
        if (refuse_writes) {
            // Opens, but every write fails, as on a full disk.
            auto broken = std::make_shared<std::ostream>(nullptr);
            // A stream without a buffer has badbit set from the start, but the pointer is not
            // null, so a caller has to look at the stream's state.
            return broken;
        }
        return std::make_shared<Output>(*this, path);
    }
    bool create_directory(const std::wstring&) override { return false; }
    bool remove_directory(const std::wstring&) override { return false; }
    bool copy_file(const std::wstring& from, const std::wstring& to, bool overwrite) override {
        // Logs the request as from>to, with "!" when overwriting is allowed; files itself stays
        // unchanged.
        copies.push_back(from + L">" + to + (overwrite ? L"!" : L""));
        return true;
    }
    bool remove_file(const std::wstring& path) override { return files.erase(path) == 1; }
    bool last_write_time(const std::wstring& path, int64_t& time) override {
        if (!files.count(path)) {
            return false;
        }
        time = 1234;
        return true;
    }

    std::map<std::wstring, std::string> files;
    std::vector<std::wstring> copies;
    bool refuse_writes = false;
};

class FileSystemManagerTest : public ::testing::Test {
protected:
    // The members below are initialised before this body runs, so memory and manager can be used
    // here.
    FileSystemManagerTest() {
        memory->files[L"dir/a.txt"] = "alpha";
        manager.set_file_system(L"mem", memory);
    }

    FileSystemManager manager;
    std::shared_ptr<MemoryFileSystem> memory = std::make_shared<MemoryFileSystem>();
};

TEST_F(FileSystemManagerTest, UrlsReachTheFileSystemOfTheirScheme) {
    // The file system is asked for "dir/a.txt", without the scheme and "://".
    auto in = manager.open_input_stream(L"mem://dir/a.txt");
    ASSERT_TRUE(in);
    std::string text;
    *in >> text;
    EXPECT_EQ(text, "alpha");

    int64_t time = 0;
    EXPECT_TRUE(manager.last_write_time(L"mem://dir/a.txt", time));
    EXPECT_EQ(time, 1234);
    EXPECT_FALSE(manager.last_write_time(L"mem://dir/b.txt", time));

    EXPECT_TRUE(manager.remove(L"mem://dir/a.txt"));
    EXPECT_FALSE(manager.remove(L"mem://dir/a.txt"));
    EXPECT_EQ(manager.file_system_for(L"mem"), memory);
}

TEST_F(FileSystemManagerTest, UnknownSchemesGiveEmptyAnswers) {
    // In turn: an unregistered scheme, no scheme, the right scheme in the wrong case, and a single
    // slash after the colon.
    for (const std::wstring url : {L"nothing://dir/a.txt", L"dir/a.txt", L"MEM://dir/a.txt", L"mem:/dir/a.txt"}) {
        int64_t time = 0;
        EXPECT_FALSE(manager.open_input_stream(url));
        EXPECT_FALSE(manager.open_output_stream(url));
        EXPECT_FALSE(manager.open_wide_input_stream(url));
        EXPECT_FALSE(manager.open_wide_output_stream(url));
        EXPECT_FALSE(manager.last_write_time(url, time));
        EXPECT_FALSE(manager.remove(url));
        EXPECT_FALSE(manager.copy(url, L"mem://dir/c.txt"));
        EXPECT_FALSE(manager.copy(L"mem://dir/a.txt", url));
    }
    // A copy with one known end must not reach the known file system either.
    EXPECT_TRUE(memory->copies.empty());
    EXPECT_FALSE(manager.file_system_for(L"nothing"));
}

TEST_F(FileSystemManagerTest, ASecondRegistrationReplacesTheFirst) {
    auto other = std::make_shared<MemoryFileSystem>();
    manager.set_file_system(L"mem", other);
    // The new store has no files, so finding a.txt would mean that the old one was still asked.
    EXPECT_FALSE(manager.open_input_stream(L"mem://dir/a.txt"));
}

TEST_F(FileSystemManagerTest, CopyWithinOneFileSystemIsItsOwnCopyWithOverwrite) {
    EXPECT_TRUE(manager.copy(L"mem://dir/a.txt", L"mem://dir/b.txt"));
    EXPECT_EQ(memory->copies, std::vector<std::wstring>{L"dir/a.txt>dir/b.txt!"});
}

TEST_F(FileSystemManagerTest, CopyAcrossFileSystemsMovesTheBytes) {
    TempFolder folder;
    manager.set_file_system(L"file", std::make_shared<kx::file_system_pc::PCFileSystem>());
    std::string big(200000, '\0');
    for (size_t i = 0; i < big.size(); ++i) {
        // 7 shares no factor with 256, so the pattern runs through all 256 byte values; zeros and
        // line breaks have to survive the copy.
        big[i] = static_cast<char>(i * 7);
    }
    memory->files[L"big.bin"] = big;
    memory->files[L"empty.bin"] = "";

    EXPECT_TRUE(manager.copy(L"mem://big.bin", L"file://" + folder.wide("big.bin")));
    EXPECT_EQ(folder.read("big.bin"), big);
    // Inserting an empty stream buffer with operator<< sets failbit, so an empty source is a case
    // of its own: it must count as a success.
    EXPECT_TRUE(manager.copy(L"mem://empty.bin", L"file://" + folder.wide("empty.bin")));
    EXPECT_EQ(folder.read("empty.bin"), "");
    EXPECT_TRUE(manager.copy(L"file://" + folder.wide("big.bin"), L"mem://back.bin"));
    // Output stores its bytes on destruction, so this also shows that copy has let go of the
    // stream by the time it returns.
    EXPECT_EQ(memory->files[L"back.bin"], big);

    EXPECT_FALSE(manager.copy(L"mem://missing.bin", L"file://" + folder.wide("x.bin")));
    // The source is there, but the target's parent folder is not.
    EXPECT_FALSE(manager.copy(L"mem://big.bin", L"file://" + folder.wide("no/folder/x.bin")));
}

TEST_F(FileSystemManagerTest, ACopyWhoseWritesFailIsNoSuccess) {
    TempFolder folder;
    manager.set_file_system(L"file", std::make_shared<kx::file_system_pc::PCFileSystem>());
    folder.write("src.bin", "payload");
    // The target still opens, so copy can notice the failure only from the state of the stream.
    memory->refuse_writes = true;
    EXPECT_FALSE(manager.copy(L"file://" + folder.wide("src.bin"), L"mem://dst.bin"));
}

// Start-up and shutdown change the registry while a loader thread looks files
// up through it: a file whose scheme stays registered is found every time,
// while other schemes come and go and its own is handed to an equal store.
TEST_F(FileSystemManagerTest, LookUpsOfARegisteredFileNeverFailWhileTheRegistryChanges) {
    // Holds the same files as memory, so a look-up succeeds whichever of the two is registered.
    auto twin = std::make_shared<MemoryFileSystem>();
    twin->files = memory->files;
    std::atomic<bool> done{false};
    std::thread changer([&] {
        for (int round = 0; round < 3000; ++round) {
            for (int i = 0; i < 12; ++i) {
                manager.set_file_system(L"s" + std::to_wstring(i), twin);
            }
            // Replaces the entry without removing it first, so mem stays registered throughout.
            // Even rounds install twin, odd ones memory; the twelve other schemes make the
            // registry grow and shrink around it.
            manager.set_file_system(L"mem", round % 2 ? memory : twin);
            for (int i = 0; i < 12; ++i) {
                manager.remove_file_system(L"s" + std::to_wstring(i));
            }
        }
        done = true;
    });
    // Plain counters are enough, since the changer thread does not touch them; done is shared and
    // therefore atomic.
    long lookups = 0;
    long failures = 0;
    while (!done) {
        int64_t time = 0;
        if (!manager.last_write_time(L"mem://dir/a.txt", time)) {
            ++failures;
        }
        ++lookups;
    }
    // The thread uses this test's locals by reference, and destroying a thread that is still
    // joinable ends the program.
    changer.join();
    EXPECT_EQ(failures, 0) << "of " << lookups << " look-ups";
}

TEST(FileSystemManagerInstanceTest, IsOneObject) {
    EXPECT_EQ(&FileSystemManager::instance(), &FileSystemManager::instance());
}

} // namespace
