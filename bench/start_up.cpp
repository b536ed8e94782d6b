// How long the program takes from its start to the first frame after the
// start-up has loaded everything, without splash logos and without the
// screen fades (aim: under 1 s on one core); the peak memory of that
// run; and the time the demo-data generator takes (aim: under 30 s).
#include "ProgramBody.h"

#include "platform/process/MessageBox.h"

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

// Without logos the splash ends at its first frame, which cuts its own fade-in
// short; the loading screen's 0.5 s fade-in, which the loader thread waits for, remains.
constexpr double kFadeSeconds = 0.5;

bool g_started_screens_loaded = false;
void note_message(const std::string&, const std::string&) { g_started_screens_loaded = true; }

// One run of the program in a child; the seconds to that frame come back through a pipe.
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
        platform::process::set_message_box_hook(&note_message);
        const auto start = Clock::now();
        bool written = false;
        kx::cells_game_application::main(nullptr, [&](kx::cells_game_application::WindowApplication&) {
            if (!g_started_screens_loaded || written) return;
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            (void)!write(fds[1], &seconds, sizeof seconds);
            written = true;
        });
        _exit(0);
    }
    close(fds[1]);
    double seconds = -1;
    if (read(fds[0], &seconds, sizeof seconds) != sizeof seconds) seconds = -1;
    close(fds[0]);
    int status = 0;
    struct rusage usage{};
    wait4(pid, &status, 0, &usage);
    peak_kilobytes = usage.ru_maxrss;
    return seconds;
}

void BM_StartToMainMenuFrame(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("tarvo_start_up." + std::to_string(getpid()));
    long peak = 0;
    for (auto _ : state) {
        const double seconds = one_start(folder, peak);
        if (seconds < 0) {
            state.SkipWithError("the program did not reach the end of its start-up");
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
            state.SkipWithError("the generator failed");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_DemoDataGenerator)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
