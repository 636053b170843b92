// SPDX-License-Identifier: MIT
#include "BenchReport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

void RecordingReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        // Of the repetitions and their aggregates, only the median is recorded. A run without
        // repetitions has no such aggregate, so its lookups later return 0.
        if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
            continue;
        // The name of an aggregate ends in "_median", which is why the lookups below compare only
        // the start of a name.
        mSeconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        for (const auto& [name, value] : run.counters)
            mCounters[run.benchmark_name()][name] = value.value;
    }
    ConsoleReporter::ReportRuns(runs);
}

double RecordingReporter::seconds(const std::string& prefix) const
{
    // Several matches give the first in name order, so a prefix has to single out one benchmark.
    for (const auto& [name, value] : mSeconds)
        if (name.rfind(prefix, 0) == 0)
            return value;
    return 0;
}

double RecordingReporter::counter(const std::string& prefix, const std::string& counterName) const
{
    // Unlike in seconds(), a match that lacks the counter does not end the search.
    for (const auto& [name, values] : mCounters)
        if (name.rfind(prefix, 0) == 0)
            if (const auto it = values.find(counterName); it != values.end())
                return it->second;
    return 0;
}

void printRatio(
    const std::string& figure, double ours, double reference, const std::string& goal, double scale)
{
    // A 0 from the lookups means there is no figure; returning here also keeps the division below
    // defined.
    if (ours <= 0 || reference <= 0)
        return;
    // The scale leaves the ratio alone: 0.003 and 0.002 seconds print as 3.0|2.0|1.50.
    std::printf("RATIO|%s|%.1f|%.1f|%.2f|%s\n", figure.c_str(), ours * scale, reference * scale,
        ours / reference, goal.c_str());
    std::fflush(stdout);
}

void initialize(int argc, char** argv)
{
    static std::vector<char*> arguments;
    arguments.assign(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    // Placed right after the program's name, so the same flag given by the user is parsed later
    // and wins. argv must hold at least that name.
    arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
}

void initialize(int argc, char** argv, std::size_t* entries)
{
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--entries=", 10) == 0)
            *entries = std::strtoul(argv[i] + 10, nullptr, 10);
        else
            rest.push_back(argv[i]);
    }
    initialize(static_cast<int>(rest.size()), rest.data());
}

}  // namespace bench
