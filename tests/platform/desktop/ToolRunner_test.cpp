/*
 * Runs small shell scripts through run_tool and checks what comes back: exit code, time-out,
 * captured output and its limit, and what the child inherits. The fixture writes the scripts into
 * its scratch folder; they are started by full path and call system programs by full path too,
 * because PATH holds only that folder.
 */
#include "platform/desktop/ToolRunner.h"

#include "DesktopFixture.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

using namespace platform::desktop;
using namespace std::chrono_literals;

class ToolRunnerTest : public desktop_test::DesktopFixture {};

TEST_F(ToolRunnerTest, AHangingToolIsKilledAndReapedAfterTheBound) {
    // exec keeps the shell's process id, so the number written by $$ is also that of the sleeping
    // program.
    add_tool("hang", "echo $$ > '" + root_ + "/pid'\nexec /bin/sleep 30");
    const auto start = std::chrono::steady_clock::now();
    const ToolResult result = run_tool(tools_ + "/hang", {"hang"}, 200ms);
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.timed_out);
    EXPECT_NE(result.exit_code, 0);
    // Far below the tool's own 30 s: it did not run to its end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    std::ifstream in(root_ + "/pid");
    pid_t pid = 0;
    in >> pid;
    ASSERT_GT(pid, 0);
    // Reaped: no such process, not even a zombie.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(ToolRunnerTest, ExitCodesAndMissingPrograms) {
    add_tool("fail", "exit 3");
    EXPECT_EQ(run_tool(tools_ + "/fail", {"fail"}, 10s).exit_code, 3);
    const ToolResult missing = run_tool(tools_ + "/absent", {"absent"}, 10s);
    // Either way of reporting will do: not started, or started with a non-zero code.
    EXPECT_FALSE(missing.started && missing.exit_code == 0);
}

TEST_F(ToolRunnerTest, StreamsAreNullAndOurDescriptorsStayOurs) {
    // A descriptor opened without close-on-exec, as a careless library might.
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    // A fixed number lets the script look for it by name; dup2 leaves the copy without
    // close-on-exec.
    ASSERT_EQ(::dup2(leaked, 100), 100);
    add_tool("probe",
             "read line; echo \"input [$line] $?\"\n"
             "[ -e /proc/$$/fd/100 ] && echo leaked\n"
             "echo to-stderr >&2\n"
             "/usr/bin/readlink /proc/$$/fd/2");
    const ToolResult result = run_tool(tools_ + "/probe", {"probe"}, 10s, true);
    ::close(100);
    ::close(leaked);
    EXPECT_EQ(result.exit_code, 0);
    // read meets the end of input at once, giving an empty line and status 1. The missing "leaked"
    // and "to-stderr" lines are part of the check.
    EXPECT_EQ(result.output, "input [] 1\n/dev/null\n");
}

TEST_F(ToolRunnerTest, OutputIsCutAtTheLimitAndTheToolStillEnds) {
    add_tool("chatty", "/usr/bin/head -c 100000 /dev/zero | /usr/bin/tr '\\0' a");
    const ToolResult result = run_tool(tools_ + "/chatty", {"chatty"}, 10s, true);
    // The pipeline's status is that of tr, which would fail if the reading end were closed at the
    // limit.
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_TRUE(result.output_cut);
    EXPECT_EQ(result.output, std::string(kToolOutputLimit, 'a'));
    EXPECT_FALSE(run_tool(tools_ + "/chatty", {"chatty"}, 10s, false).output_cut);
}
