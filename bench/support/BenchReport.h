// SPDX-License-Identifier: MIT
#pragma once
// Side-by-side figures: each benchmark's median real time is kept, and pairs of figures are
// printed as ratios after the run, one line each:
//   RATIO|figure|ours|reference|ratio|goal
// (times in milliseconds), which bench/run gathers into one table.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // The median seconds per iteration of the benchmark whose name starts with prefix; 0 when
    // it did not run. Counters: the median of the named counter.
    double seconds(const std::string& prefix) const;
    double counter(const std::string& prefix, const std::string& name) const;

private:
    std::map<std::string, double> mSeconds;
    std::map<std::string, std::map<std::string, double>> mCounters;
};

// Prints one RATIO line when both figures ran; goal is the text of the target ("<= 1.5").
void printRatio(
    const std::string& figure, double ours, double reference, const std::string& goal, double scale = 1e3);

// Google Benchmark's own start, with the repetitions interleaved so that the machine's noise
// falls on both sides of a comparison.
// The same, taking the option --entries=N out first (entries keeps its value without it).
void initialize(int argc, char** argv);
void initialize(int argc, char** argv, std::size_t* entries);

}  // namespace bench
