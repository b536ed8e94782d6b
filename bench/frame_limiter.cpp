// CPU time the frame limiter burns waiting for the end of a frame on the
// real clock, in milliseconds and as a fraction of the frame.
#include "kx/system_tools/FrameLimiter.h"

#include "support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

// This clock counts only the calling thread's CPU time and stands still while the thread sleeps.
// The difference across a wait is therefore the time spent busy, not the time that passed.
double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_FrameLimiterWait(benchmark::State& state) {
    const float minimum = 1.0f / 70.0f;
    kx::system_tools::FrameLimiter limiter;
    // The first call stays outside the loop, so each measured call follows an earlier frame.
    limiter.next_frame(minimum);
    double cpu = 0.0;
    double frame = 0.0;
    for (auto _ : state) {
        const double before = thread_cpu_seconds();
        frame += limiter.next_frame(minimum);
        cpu += thread_cpu_seconds() - before;
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_frame"] = cpu * 1000.0 / frames;
    // Both sums are in seconds: 1.43 ms of CPU time in a 14.3 ms frame gives 0.10.
    state.counters["cpu_fraction_of_frame"] = cpu / frame;
}
// The count is fixed because the library otherwise chooses it by CPU time, and a loop that mostly
// sleeps would run for very long. 100 frames of 1/70 s take about 1.4 s.
BENCHMARK(BM_FrameLimiterWait)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kx_bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto found = reporter.counters.find("BM_FrameLimiterWait");
    // A command-line filter can leave the benchmark out; then there is no summary and the exit
    // code is still 0.
    if (found != reporter.counters.end() && found->second.count("cpu_fraction_of_frame")) {
        kx_bench::print_summary("frame limiter, CPU time / frame time", found->second.at("cpu_fraction_of_frame"),
                                "<= 0.10 (1.5 ms a frame)");
    }
    benchmark::Shutdown();
    return 0;
}
