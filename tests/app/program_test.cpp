/*
 * Checks the program's start-up and end, partly by calling its functions and partly by running the
 * built executable. The layout and marker tests work inside the test process. The others use a
 * fixture that builds a private copy of the program; a test then damages or changes that copy,
 * calls run() and judges the exit code, the captured output and the files left in the user
 * folders.
 */
#include "ProgramBody.h"
#include "WindowApplication.h"

#include "kx/file_system/FileSystemManager.h"
#include "kx/file_system_pc/PCFileSystem.h"
#include "kx/system_tools/text.h"

#include "../platform/support/FakeOpener.h"
#include "../kx/kx/resource_manager/support/TempFolder.h"
#include "platform/process/InstanceLock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using kx::cells_game_application::WindowApplication;

TEST(Layout, DesignAreaOnScreensAndWindows) {
    struct Case {
        bool full;
        int32_t width, height;
        float sx, sy, design_w, design_h;
    };
    // Full screen at 1280 x 720 scales by height, 720 / 768 = 0.9375, and the design area widens
    // to 1280 / 0.9375 = 1365.333. At 1280 x 1024 the area stays 1024 x 768 and each axis
    // stretches by itself, 1280 / 1024 = 1.25 and 1024 / 768 = 1.333333.
    const Case cases[] = {
        {false, 1024, 768, 1.0f, 1.0f, 1024.0f, 768.0f},
        {false, 800, 600, 0.78125f, 0.78125f, 1024.0f, 768.0f},
        {true, 1024, 768, 1.0f, 1.0f, 1024.0f, 768.0f},
        {true, 1280, 1024, 1.25f, 1.333333f, 1024.0f, 768.0f},
        {true, 1280, 720, 0.9375f, 0.9375f, 1365.333f, 768.0f},
        {true, 800, 600, 0.78125f, 0.78125f, 1024.0f, 768.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.full ? " full" : " window"));
        const auto layout = c.full ? WindowApplication::fullscreen_layout(c.width, c.height)
                                   : WindowApplication::windowed_layout(c.width, c.height);
        EXPECT_NEAR(layout.scale_x, c.sx, 1e-4f);
        EXPECT_NEAR(layout.scale_y, c.sy, 1e-4f);
        EXPECT_NEAR(layout.width, c.design_w, 1e-2f);
        EXPECT_NEAR(layout.height, c.design_h, 1e-2f);
    }
}

TEST(DeveloperMarker, AnEmptyMarkerFileBesideTheProgramIsEnough) {
    kx::test_support::TempFolder folder{"marker"};
    // The manager is shared by the whole process, so the file system registered here is taken off
    // again at the end of the test.
    kx::file_system::FileSystemManager::instance().set_file_system(L"file",
        std::make_shared<kx::file_system_pc::PCFileSystem>());
    const std::wstring program = kx::system_tools::from_utf8(folder.native()) + L"/";
    EXPECT_FALSE(kx::cells_game_application::developer_marker_present(program));
    // Opening the stream creates the file and closing it at once leaves it empty.
    std::ofstream(folder.native("cheats.marker")).close();
    EXPECT_TRUE(kx::cells_game_application::developer_marker_present(program));
    // The marker counts for its own folder, not for folders below it.
    EXPECT_FALSE(kx::cells_game_application::developer_marker_present(program + L"elsewhere/"));
    kx::file_system::FileSystemManager::instance().remove_file_system(L"file");
}

// The program copied into a folder of its own (plug-ins linked, data copied),
// run headless with its own user folders.
class CopiedProgram : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a test may change its copy freely. The
    // data folder is copied, not linked, because tests add to it and delete it.
    CopiedProgram() {
        const fs::path bin(KX_BIN_DIR);
        fs::copy_file(bin / "tarvo_release", program / "tarvo_release");
        for (const char* library : {"libkx_dx_9.so", "libkx_dx_8.so", "libkx_ogl.so", "libd3d9.so"}) {
            // A plug-in that was not built is skipped, not treated as an error.
            if (fs::exists(bin / library)) fs::create_symlink(bin / library, program / library);
        }
        fs::copy(bin / "data", program / "data", fs::copy_options::recursive);
        fs::copy(bin / "screenbranding", program / "screenbranding", fs::copy_options::recursive);
        // No logos: the start-up goes straight to the loading screen.
        std::ofstream(program / "developer.dat") << "splash.logo_0=\n";
        // The test of the default options removes this file again before its run.
        fs::copy_file(bin / "config.dat", program / "config.dat");
        fs::create_directories(folder.native("runtime"));
    }

    struct Run {
        // Stays -1 when the command could not be started, which no test accepts.
        int code = -1;
        std::string output;
    };
    Run run() {
        // Without --preserve-status, timeout would report 124 after its interrupt; with it, the
        // program's own exit code comes through. Error output joins the pipe, so messages are
        // found on whichever stream they were written to.
        const std::string command = "cd '" + folder.native() + "' && env KX_HEADLESS=1 SDL_VIDEODRIVER=dummy "
                                    "SDL_AUDIODRIVER=dummy XDG_DATA_HOME='" + folder.native("home") +
                                    "' XDG_RUNTIME_DIR='" + folder.native("runtime") +
                                    // A run that reaches the main menu stays there: an interrupt closes it
                                    // as the window's close button would.
                                    "' timeout --preserve-status -s INT 12 '" + (program / "tarvo_release").string() +
                                    "' 2>&1";
        Run result;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return result;
        std::array<char, 4096> buffer;
        // Reading to the end before pclose() keeps a talkative program from blocking on a full
        // pipe.
        size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
        const int status = pclose(pipe);
        // An end by signal becomes 128 plus its number, as in a shell: signal 11 gives 139, which
        // cannot pass for the 0 or 1 the tests expect.
        result.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return result;
    }

    // The order of these three members matters: the path is built from the folder, and the
    // directory must exist before the constructor's body copies files into it.
    kx::test_support::TempFolder folder{"program"};
    fs::path program = fs::path(folder.native("program"));
    bool made = fs::create_directories(program);
};

TEST_F(CopiedProgram, SecondInstanceEndsAtOnceWithZero) {
    // The test itself plays the first instance: it holds the lock in the folder that run() passes
    // as XDG_RUNTIME_DIR, and must keep it until the run is over.
    platform::process::InstanceLock running;
    ASSERT_EQ(running.acquire(folder.native("runtime"), "cells_game.lock"),
              platform::process::InstanceLock::State::acquired);
    const Run second = run();
    EXPECT_EQ(second.code, 0);
    EXPECT_NE(second.output.find("[Exception] Application already running"), std::string::npos) << second.output;
    EXPECT_FALSE(fs::exists(folder.native("home/Norvane/TARVO_1_0_0/config.dat"))) << "it went on starting";
}

TEST_F(CopiedProgram, DamagedArchiveIsNamedAndEndsWithOne) {
    // A hundred bytes of x stand in for an archive that cannot be read.
    std::ofstream(program / "data" / "zz_damaged.bzs", std::ios::binary) << std::string(100, 'x');
    const Run damaged = run();
    EXPECT_EQ(damaged.code, 1);
    EXPECT_NE(damaged.output.find("[Error!]"), std::string::npos) << damaged.output;
    EXPECT_NE(damaged.output.find("zz_damaged.bzs"), std::string::npos) << damaged.output;
}

TEST_F(CopiedProgram, MissingDataFolderIsNamedAndEndsWithOne) {
    fs::remove_all(program / "data");
    const Run missing = run();
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.output.find("[Error!] The data folder is missing"), std::string::npos) << missing.output;
}

TEST_F(CopiedProgram, StartsWithoutLogosAndEndsInOrder) {
    // Set up before the run, then asked afterwards what it was told to open.
    platform_test::FakeOpener opener(folder.native("opener"), false);
    std::ofstream(program / "homepage.url") << "[InternetShortcut]\nURL=https://example.org/tarvo\n";
    fs::remove(program / "config.dat");
    // Nothing closes the main menu here but the interrupt after 12 seconds, so a good run takes
    // that long.
    const Run start = run();
    EXPECT_EQ(start.code, 0) << start.output;
    // The orderly end saved the options (defaults without an option file) and opened the home page.
    std::ifstream saved(folder.native("home/Norvane/TARVO_1_0_0/config.dat"));
    const std::string options((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(options.find("graphics.fullscreen=true"), std::string::npos) << options;
    EXPECT_NE(options.find("system.custom_cursors=true"), std::string::npos) << options;
    const auto opened = opener.wait_for_record();
    // An assertion that stops the test, because the next line indexes the second entry.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], "https://example.org/tarvo");
}

} // namespace
