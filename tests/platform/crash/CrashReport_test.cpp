/*
 * Provokes real crashes in forked children and checks the report each child leaves behind. A child
 * moves into a temporary folder, installs the crash handler and runs one crashing function; the
 * parent waits for it, looks at the wait status and reads minidump.dmp from that folder. Forking
 * keeps both the crash and the installed handler out of the test process. The homepage tests put a
 * fake opener in place before the child starts and look at what it recorded.
 */
#include "platform/crash/CrashReport.h"

#include "../support/FakeOpener.h"
#include "../../kx/kx/resource_manager/support/TempFolder.h"
#include "kx/Exception.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Passed to the crash handler as its describe_exception callback. An exception_ptr can only be
// looked into by rethrowing it, so the catch clauses pick out the engine's own type.
std::string describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const kx::Exception& e) {
        return e.message().to_string();
    } catch (...) {
        return "unknown";
    }
}

struct Crash {
    const char* name;
    int signal;
    void (*act)();
};

// The sanitizers would stop the write themselves; the real fault is wanted.
__attribute__((no_sanitize_address, no_sanitize("undefined"))) void null_write() {
    // The volatile pointer must be read again and the volatile target must be written, so the
    // compiler cannot drop the store or reason from the known null.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}
void call_abort() { std::abort(); }
void throw_engine_exception() {
    // As from a loader thread's job: nothing catches it.
    std::thread worker([] { throw kx::make_unreachable("level.cpp", 42, "no such level"); });
    // The exception leaves the thread function, so std::terminate ends the whole process with
    // SIGABRT. This join only waits for that.
    worker.join();
}
void crash_on_second_thread() {
    std::thread worker(null_write);
    worker.join();
}

class CrashTest : public ::testing::Test {
protected:
    kx::test_support::TempFolder folder{"crash"};

    // Runs the crash in a child whose current folder is the test folder;
    // returns how the child ended.
    int run_child(void (*act)(), const std::string& homepage = std::string()) {
        const pid_t child = fork();
        if (child == 0) {
            // _exit skips the exit handlers and stream buffers copied from the parent. An ordinary
            // exit, with 90 here or 0 below, also fails the WIFSIGNALED check.
            if (chdir(folder.native().c_str()) != 0) _exit(90);
            platform::crash::CrashOptions options;
            options.homepage_url = homepage;
            options.describe_exception = &describe;
            platform::crash::install_crash_handler(options);
            act();
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }

    std::string report() const {
        std::ifstream in(folder.native("minidump.dmp"));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(CrashTest, EachKindOfCrashLeavesAReportAndEndsBySignal) {
    const Crash crashes[] = {
        {"null write", SIGSEGV, &null_write},
        {"abort", SIGABRT, &call_abort},
        {"uncaught engine exception", SIGABRT, &throw_engine_exception},
        {"second thread", SIGSEGV, &crash_on_second_thread},
    };
    for (const Crash& crash : crashes) {
        SCOPED_TRACE(crash.name);
        // Without this a case could pass on the report of the case before it.
        std::filesystem::remove(folder.native("minidump.dmp"));
        const int status = run_child(crash.act);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), crash.signal);
        const std::string text = report();
        EXPECT_NE(text.find("signal: " + std::to_string(crash.signal) + " ("), std::string::npos) << text;
        EXPECT_NE(text.find("thread: "), std::string::npos);
        const size_t trace = text.find("backtrace:\n");
        ASSERT_NE(trace, std::string::npos);
        // The heading is 11 characters long, so at least 10 more must follow it.
        EXPECT_GT(text.size(), trace + 20) << "no frames in the report";
    }
    run_child(&throw_engine_exception);
    EXPECT_NE(report().find("reason: UNRECHABLE POINT REACHED AT level.cpp(42) : no such level"), std::string::npos)
        << report();
}

TEST_F(CrashTest, ReadOnlyReportOfAnEarlierCrashIsReplaced) {
    std::ofstream(folder.native("minidump.dmp")) << "old";
    chmod(folder.native("minidump.dmp").c_str(), 0444);
    run_child(&null_write);
    // rfind at position 0 is a starts-with test, so "old" cannot remain in front.
    EXPECT_EQ(report().rfind("crash report", 0), 0u);
}

TEST_F(CrashTest, HomepageOpensAfterTheReport) {
    platform_test::FakeOpener opener(folder.native("bin"), false);
    run_child(&call_abort, "https://example.org/support");
    const auto lines = opener.wait_for_record();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "https://example.org/support");
}

TEST_F(CrashTest, NonWebHomepageOpensNothing) {
    platform_test::FakeOpener opener(folder.native("bin"), false);
    run_child(&call_abort, "file:///etc/passwd");
    // Shows that the child did crash and report, so the unopened homepage is not down to a child
    // that stopped early.
    EXPECT_FALSE(report().empty());
    EXPECT_FALSE(opener.was_started());
}

} // namespace
