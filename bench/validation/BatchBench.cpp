// SPDX-License-Identifier: MIT
// Rescan Selected's validations side by side: 64 components whose fake tool takes 0.5 s each,
// at 1, 2, 4 and 8 at once, beside the ideal 64 x 0.5 s / N; and the demo's installed
// components with the real tool at the same widths, beside one at a time divided by N.
//   batch_bench [--rounds=R] [--demo-only]   (R runs of each width, in turns; the median is reported)

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BenchHome.h"
#include "BenchReport.h"
#include "CAUValidation.h"
#include "CacheEntry.h"
#include "CacheStore.h"
#include "IsInstalled.h"
#include "ValidationBatch.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each width divides 64 evenly, so the ideal is a whole number of full waves: at 8 at once, 8
// waves of 0.5 s make 4.0 s, and one at a time makes 32 s.
constexpr std::size_t kComponents = 64;
// Used twice, as the argument of sleep in the fake tool and in the ideal times, so the two cannot
// drift apart.
constexpr double kToolSeconds = 0.5;
// Width 1 must stay in the list: the demo's ideal times are derived from its median, and looking
// it up with at(1) would throw without it.
constexpr std::size_t kWidths[] = {1, 2, 4, 8};

// Times run() alone: the batch is built before the clock starts and its outcomes are read after it
// stops. A fresh batch is made for each call, so no outcome carries over from an earlier run.
double secondsOfBatch(
    const CAUValidation& runner, const std::vector<ComponentDescription>& jobs, std::size_t width)
{
    ValidationBatch batch(runner, jobs, width, std::chrono::seconds(30));
    const auto startedAt = Clock::now();
    batch.run();
    const double seconds = std::chrono::duration<double>(Clock::now() - startedAt).count();
    // A job that did not run, or was cut off by the timeout, would make the measured time
    // meaningless, so the whole program ends rather than report it.
    for (std::size_t i = 0; i < batch.size(); ++i)
        if (!batch.outcome(i).ran || batch.outcome(i).timedOut) {
            std::fprintf(stderr, "job %zu did not run through\n", i);
            std::exit(1);
        }
    return seconds;
}

// Takes a copy, so the sort leaves the caller's order of runs alone. The list must not be empty.
// The default three runs give index 1, the middle one; an even count gives the upper of the two
// middle values, index 2 of 4.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each width's runs, taken in turns so that the machine's noise falls on every width alike.
std::map<std::size_t, std::vector<double>> timeWidths(
    const CAUValidation& runner, const std::vector<ComponentDescription>& jobs, int rounds)
{
    // The ordered map makes report() print the widths in ascending order, and each list ends up
    // with one time per round.
    std::map<std::size_t, std::vector<double>> seconds;
    for (int round = 0; round < rounds; ++round)
        for (const std::size_t width : kWidths)
            seconds[width].push_back(secondsOfBatch(runner, jobs, width));
    return seconds;
}

// The ideal map needs an entry for each width in the measured times, since at() throws on a
// missing one.
void report(const std::string& what, const std::map<std::size_t, std::vector<double>>& seconds,
    const std::map<std::size_t, double>& ideal)
{
    for (const auto& [width, runs] : seconds) {
        const auto [lowest, highest] = std::minmax_element(runs.begin(), runs.end());
        std::printf("%s, N = %zu: median %.3f s (%.3f-%.3f s over %zu runs), ideal %.3f s\n", what.c_str(),
            width, median(runs), *lowest, *highest, runs.size(), ideal.at(width));
        // Only width 4 carries a target. For the fake tool the ideal there is 64 x 0.5 / 4 = 8 s,
        // so a median of up to 10 s meets it.
        bench::printRatio(what + ", N = " + std::to_string(width) + ", against the ideal", median(runs),
            ideal.at(width), width == 4 ? "<= 1.25" : "");
    }
}

// The home reaches the cache and installation lookups through HOME alone, so it is set before the
// first of them. It stays set afterwards, which means the real tool's runs in main happen under
// the demo's home too.
std::vector<ComponentDescription> installedDemoComponents(const std::string& home)
{
    ::setenv("HOME", home.c_str(), 1);
    std::vector<ComponentDescription> jobs;
    const plist::DictionaryRef cache = cache::loadCache(cache::cacheFilePath());
    const plist::Value* table = cache ? cache->find(cache::kAudioUnitTableKey) : nullptr;
    // A cache that could not be loaded, a missing table and a table that is not an array all end
    // in an empty list.
    if (table == nullptr || table->arrayPointer() == nullptr)
        return jobs;
    // The table is a plain pointer into the cache, so the cache reference above has to live until
    // this loop is done.
    for (const plist::Value& element : table->arrayPointer()->items()) {
        const plist::Dictionary& auEntry = entry::asEntry(element);
        // An entry counts when its description can be read and its component is installed; the
        // installation check is skipped if there is no description.
        if (const auto description = entry::componentDescription(auEntry);
            description && isInstalled(auEntry))
            jobs.push_back(*description);
    }
    return jobs;
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 3;
    bool demoOnly = false;
    for (int i = 1; i < argc; ++i) {
        // The 9 is the length of "--rounds=", so the number starts at argv[i] + 9. Text that is no
        // number reads as 0 and is raised to 1, which keeps the lists given to median() from being
        // empty.
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        demoOnly = demoOnly || std::strcmp(argv[i], "--demo-only") == 0;
    }

    // The fake tool: half a second, then a pass.
    const std::string resources = bench::makeScratchFolder("batch");
    const fs::path tool = fs::path(resources) / "Tesmo.app/Contents/Pelto/tesmo";
    fs::create_directories(tool.parent_path());
    // The version question is answered without the sleep, so it adds no half second to a job. The
    // temporary stream closes the file at the end of this statement, before the script is made
    // executable and run.
    std::ofstream(tool) << "#!/bin/sh\n[ \"$1\" = -vers ] && { echo 'tesmo 1.0.0'; exit 0; }\n"
                           "echo \"validating $3\"; sleep "
                        << kToolSeconds << "; echo done; exit 0\n";
    fs::permissions(tool, fs::perms::owner_all);
    const CAUValidation fake(nullptr, false, resources);
    // The fake tool looks nothing up and merely echoes an argument, so 64 copies of one made-up
    // description do.
    const std::vector<ComponentDescription> jobs(kComponents, ComponentDescription{1, 2, 3, 0, 0});
    std::map<std::size_t, double> ideal;
    for (const std::size_t width : kWidths)
        ideal[width] = kComponents * kToolSeconds / static_cast<double>(width);
    if (!demoOnly)
        report("Rescan Selected, 64 components of 0.5 s (fake tool)", timeWidths(fake, jobs, rounds), ideal);
    fs::remove_all(resources);

    // The demo's installed components with the real tool.
    const std::string home = bench::makeScratchFolder("batch-demo");
    // The quotes keep a path with spaces in one argument. Standard output is dropped, while the
    // tool's error messages still reach the terminal.
    const std::string makeHome = std::string(AUV_MAKE_DEMO_HOME) + " '" + home + "' > /dev/null";
    if (std::system(makeHome.c_str()) != 0) {
        std::fprintf(stderr, "make-demo-home failed\n");
        return 1;
    }
    const std::vector<ComponentDescription> demo = installedDemoComponents(home);
    const CAUValidation real(nullptr, false, std::string(AUV_RESOURCES));
    const auto demoSeconds = timeWidths(real, demo, rounds);
    std::map<std::size_t, double> demoIdeal;
    // The demo's tools take no fixed time, so the ideal comes from the measured median at width 1.
    // Widths beyond the number of components cannot help, hence the smaller of the two: with 3
    // components and a 6 s median, width 8 has an ideal of 6 / 3 = 2 s.
    for (const std::size_t width : kWidths)
        demoIdeal[width] = median(demoSeconds.at(1)) / static_cast<double>(std::min(width, demo.size()));
    report("Rescan Selected, the demo's " + std::to_string(demo.size()) + " installed components (real tool)",
        demoSeconds, demoIdeal);
    fs::remove_all(home);
    return 0;
}
