#pragma once

// Keeps each benchmark's time per iteration so that a program can print the
// ratios between its own code and a reference library after the runs.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace kx_bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The median of repeated runs when there are repetitions.
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && medians.count(run.run_name.function_name) == 0) {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
                medians[run.run_name.function_name] = true;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, bool> medians;
};

} // namespace kx_bench
