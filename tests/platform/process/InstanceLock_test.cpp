/*
 * Exercises the process helpers on real files: a lock that one holder has at a time, the choice of
 * the user data directory, and the filter on addresses handed to the program that opens links. The
 * lock and shortcut fixtures each own a temporary folder, so a test builds its own lock files and
 * shortcuts. Where a link may be opened, a FakeOpener is set up before the call, and its record
 * shows what was started.
 */
#include "platform/process/InstanceLock.h"
#include "platform/process/OpenUrl.h"
#include "platform/process/Paths.h"

#include "../support/FakeOpener.h"
#include "../../kx/kx/resource_manager/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::process::InstanceLock;
using State = InstanceLock::State;

struct LockTest : ::testing::Test {
    kx::test_support::TempFolder folder{"instance_lock"};
};

// Both holders live in one process, so the lock has to belong to the object. A POSIX fcntl record
// lock would not do here, as a process never conflicts with its own.
TEST_F(LockTest, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    InstanceLock first, second;
    ASSERT_EQ(first.acquire(folder.native("made/here"), "cells_game.lock"), State::acquired);
    EXPECT_EQ(second.acquire(folder.native("made/here"), "cells_game.lock"), State::held_elsewhere);
    first.release();
    EXPECT_EQ(second.acquire(folder.native("made/here"), "cells_game.lock"), State::acquired);
}

TEST_F(LockTest, LockOfACrashedProcessIsFree) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock lock;
        // The child reports through the pipe because a failed assertion in it would not reach the
        // parent's test result.
        const char state = lock.acquire(folder.native(), "cells_game.lock") == State::acquired ? 'y' : 'n';
        (void)!write(ready[1], &state, 1);
        // Abort ends the child without running the destructor of its lock, so only the kernel's
        // cleanup can free it.
        std::abort();
    }
    char state = 0;
    ASSERT_EQ(read(ready[0], &state, 1), 1);
    EXPECT_EQ(state, 'y');
    int status = 0;
    // The child must be gone before the parent tries the lock; its byte on the pipe came while it
    // was still alive.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    InstanceLock lock;
    EXPECT_EQ(lock.acquire(folder.native(), "cells_game.lock"), State::acquired);
    close(ready[0]);
    close(ready[1]);
}

TEST_F(LockTest, ProgramsStartedWhileHoldingDoNotKeepTheLock) {
    platform_test::FakeOpener opener(folder.native("bin"), true);
    InstanceLock lock;
    ASSERT_EQ(lock.acquire(folder.native(), "cells_game.lock"), State::acquired);
    ASSERT_TRUE(platform::process::open_web_url("https://example.org/"));
    // Waiting for the record makes sure that the opener was started while the lock was held,
    // before the release below.
    ASSERT_FALSE(opener.wait_for_record().empty());
    lock.release();
    // The opener still runs; had it inherited the lock file, this would fail.
    InstanceLock again;
    EXPECT_EQ(again.acquire(folder.native(), "cells_game.lock"), State::acquired);
}

TEST_F(LockTest, SymbolicLinkInPlaceOfTheLockFileIsNotFollowed) {
    std::ofstream(folder.native("target")) << "keep";
    std::filesystem::create_symlink(folder.native("target"), folder.native("cells_game.lock"));
    InstanceLock lock;
    // Following the link would have locked the existing target and returned acquired.
    EXPECT_EQ(lock.acquire(folder.native(), "cells_game.lock"), State::failed);
    EXPECT_FALSE(lock.error().empty());
}

// The arguments are tried in order: xdg, then home with /.local/share added, then password
// likewise. A candidate that is null, empty, relative, the root, /tmp or has a .. part is passed
// over, even when written with extra slashes. With "/tmp", "/tmp/" and "/home/p" the result is
// /home/p/.local/share; with none left it is empty.
TEST(UserBase, ChoiceTable) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* password;
        std::string expected;
    };
    const Case cases[] = {
        {"/data/u", "/home/u", "/home/p", "/data/u"},
        {"/data/u/", nullptr, nullptr, "/data/u"},
        {"relative", "/home/u", nullptr, "/home/u/.local/share"},
        {nullptr, "/home/u", "/home/p", "/home/u/.local/share"},
        {nullptr, "", "/home/p", "/home/p/.local/share"},
        {nullptr, "/", "/home/p", "/home/p/.local/share"},
        {"/", "//", "/home/p", "/home/p/.local/share"},
        {"/tmp", "/tmp/", "/home/p", "/home/p/.local/share"},
        {nullptr, "/home/u/..", "/", ""},
        {nullptr, nullptr, nullptr, ""},
        {nullptr, "/", "/tmp", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::process::choose_user_data_directory(c.xdg, c.home, c.password), c.expected)
            << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-") << " " << (c.password ? c.password : "-");
    }
}

struct ShortcutTest : ::testing::Test {
    kx::test_support::TempFolder folder{"shortcut"};
    std::string shortcut(const std::string& text) {
        const std::string path = folder.native("homepage.url");
        // The temporary stream closes the file at the end of this statement, so the text is on
        // disk before the path is returned. A second call overwrites the first shortcut.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(ShortcutTest, OnlyWebAddressesAreTaken) {
    struct Case {
        const char* text;
        const char* url;
    };
    // The key and the scheme match in either case, and the address comes back as written. A space,
    // another scheme or a missing host gives an empty result.
    const Case cases[] = {
        {"[InternetShortcut]\r\nURL=https://example.org/tarvo\r\n", "https://example.org/tarvo"},
        {"[InternetShortcut]\nurl = HTTP://example.org/a?b=1&c=$(id)\n", "HTTP://example.org/a?b=1&c=$(id)"},
        {"[InternetShortcut]\nURL=file:///etc/passwd\n", ""},
        {"[InternetShortcut]\nURL=https://example.org/; rm -rf ~\n", ""},
        {"[InternetShortcut]\nURL=javascript:alert(1)\n", ""},
        {"[InternetShortcut]\nURL=--help\n", ""},
        {"[InternetShortcut]\nURL=https://\n", ""},
        {"no address here\n", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::process::read_shortcut_url(shortcut(c.text)), c.url) << c.text;
    }
    EXPECT_EQ(platform::process::read_shortcut_url(folder.native("missing.url")), "");
}

TEST_F(ShortcutTest, OpenerGetsTheAddressAsOneArgument) {
    platform_test::FakeOpener opener(folder.native("bin"), false);
    ASSERT_TRUE(platform::process::open_shortcut(shortcut("URL=https://example.org/x?a=1&b=$(touch${IFS}pwned)\n")));
    const auto lines = opener.wait_for_record();
    ASSERT_EQ(lines.size(), 2u);
    // The substitution must arrive as plain text. A shell would have run it and split at ${IFS},
    // leaving a file named pwned.
    EXPECT_EQ(lines[1], "https://example.org/x?a=1&b=$(touch${IFS}pwned)");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(ShortcutTest, NonWebShortcutStartsNothing) {
    platform_test::FakeOpener opener(folder.native("bin"), false);
    EXPECT_FALSE(platform::process::open_shortcut(shortcut("URL=file:///etc/passwd\n")));
    // This call skips the shortcut reader, so open_web_url has to refuse the text by itself.
    EXPECT_FALSE(platform::process::open_web_url("sh -c 'touch pwned'"));
    EXPECT_FALSE(opener.was_started());
}

} // namespace
