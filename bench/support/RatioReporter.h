#pragma once

// Keeps each benchmark's time per iteration so that a program can print the
// ratios between its own code and a reference library after the runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kx_bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The median of repeated runs when there are repetitions.
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type == Run::RT_Iteration && medians.count(name) == 0) || median) {
                times[name] = run.GetAdjustedRealTime();
                for (const auto& counter : run.counters) {
                    counters[name][counter.first] = counter.second.value;
                }
            }
            if (median) {
                medians[name] = true;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, std::map<std::string, double>> counters;
    std::map<std::string, bool> medians;
};

// One line per figure in the form scripts/bench-summary collects:
// "summary", what, the value and the aim, separated by tabs.
inline void print_summary(const std::string& what, double value, const std::string& aim = "") {
    std::printf("summary\t%s\t%.3g\t%s\n", what.c_str(), value, aim.c_str());
}

} // namespace kx_bench
