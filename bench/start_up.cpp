// How long the program takes from its start to the first frame of its main
// menu, without splash logos and without the screen fades (aim: under 1 s on
// one core); the peak memory of that run; and the time the demo-data
// generator takes (aim: under 30 s).
#include "ProgramBody.h"
#include "WindowApplication.h"

#include "support/RatioReporter.h"

#include "cells_game/menus/MainMenuScreen.h"
#include "kx/base_game/BaseScreensManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using kx::cells_game_application::WindowApplication;

// Without logos the splash ends at its first frame, which cuts its own fade-in
// short; the loading screen's 0.5 s fade-in, which the loader thread waits for, remains.
constexpr double kFadeSeconds = 0.5;
// A start that has not reached the menu by then has hung.
constexpr unsigned kChildSeconds = 120;

// Either benchmark failed: the program's exit status tells scripts/bench-summary.
bool g_failed = false;

// The main menu is on the stack, under the first player's dialog if there is one;
// the turn hook runs after the frame is drawn.
bool main_menu_drawn(const WindowApplication& application) {
    const auto& manager = application.screens_manager();
    if (!manager) return false;
    for (const auto& entry : manager->stack()) {
        if (std::dynamic_pointer_cast<kx::cells_game::MainMenuScreen>(entry.screen)) return true;
    }
    return false;
}

// One run of the program in a child that ends at its main menu's first frame;
// the seconds to that frame come back through a pipe.
double one_start(const fs::path& folder, long& peak_kilobytes) {
    fs::remove_all(folder);
    const fs::path user = folder / "home" / "Norvane" / "TARVO_1_0_0";
    fs::create_directories(user);
    fs::create_directories(folder / "runtime");
    std::ofstream(user / "developer.dat") << "splash.logo_0=\n";
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
        setenv("KX_HEADLESS", "1", 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (chdir(folder.c_str()) != 0) _exit(2);
        alarm(kChildSeconds);
        const auto start = Clock::now();
        bool written = false;
        kx::cells_game_application::main(nullptr, [&](WindowApplication& application) {
            if (written || !main_menu_drawn(application)) return;
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            (void)!write(fds[1], &seconds, sizeof seconds);
            close(fds[1]);
            written = true;
            application.quit();
        });
        _exit(written ? 0 : 3);
    }
    close(fds[1]);
    double seconds = -1;
    if (pid < 0 || read(fds[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
    close(fds[0]);
    int status = 0;
    struct rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) peak_kilobytes = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return seconds;
}

void BM_StartToMainMenuFrame(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("tarvo_start_up." + std::to_string(getpid()));
    long peak = 0;
    for (auto _ : state) {
        const double seconds = one_start(folder, peak);
        if (seconds < 0) {
            g_failed = true;
            state.SkipWithError("the program did not reach its main menu");
            break;
        }
        state.SetIterationTime(seconds - kFadeSeconds);
        state.counters["with_fades_ms"] = seconds * 1000.0;
    }
    state.counters["peak_rss_MiB"] = double(peak) / 1024.0;
    fs::remove_all(folder);
}
BENCHMARK(BM_StartToMainMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DemoDataGenerator(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("tarvo_demo_data." + std::to_string(getpid()));
    const std::string command = std::string("'") + KX_BIN_DIR + "/demo_data' '" + KX_SOURCE_DIR + "/data_src' '" +
                                folder.string() + "' > /dev/null";
    for (auto _ : state) {
        const auto start = Clock::now();
        if (std::system(command.c_str()) != 0) {
            g_failed = true;
            state.SkipWithError("the generator failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_DemoDataGenerator)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kx_bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto start = reporter.times.find("BM_StartToMainMenuFrame");
    if (start != reporter.times.end()) {
        kx_bench::print_summary("start to the main menu's first frame, ms", start->second, "< 1000");
        kx_bench::print_summary("peak RSS of that start, MiB",
                                reporter.counters["BM_StartToMainMenuFrame"]["peak_rss_MiB"]);
    }
    const auto generator = reporter.times.find("BM_DemoDataGenerator");
    if (generator != reporter.times.end()) {
        kx_bench::print_summary("demo-data generator, s", generator->second / 1000.0, "< 30");
    }
    return g_failed ? 1 : 0;
}
