// SPDX-License-Identifier: MIT
// The headless report as whole processes, in turns with its references: "--report json" of a
// studio's cache (--entries=N, every component installed) against the window's start-up to idle
// on the same home; and "--validate all" over the demo home at 4 validations at once against one
// at a time. --pairs=N, --only=TEXT as every paired benchmark.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchHome.h"
#include "BenchReport.h"
#include "PairedRuns.h"
#include "ProcessRun.h"

namespace {

namespace fs = std::filesystem;

std::size_t gEntries = 20000;
bench::PairOptions gOptions;

// Runs the program to its end with HOME set; its exit status, or -1. windowSystem: the offscreen
// platform for the window's start-up; the headless runs get no display and no platform at all.
int runProcess(const std::vector<std::string>& argv, const std::string& home, bool windowSystem)
{
    if (windowSystem)
        return bench::runToEnd(argv, home, {"QT_QPA_PLATFORM=offscreen"}).exitStatus;
    return bench::runToEnd(argv, home, {}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}).exitStatus;
}

// One whole process: its wall seconds. A report exits 0 or 1 (a component failed); anything
// else is a fault of the run, not a figure.
bench::Run processRun(std::vector<std::string> argv, std::string home, bool windowSystem)
{
    return [argv = std::move(argv), home = std::move(home), windowSystem] {
        int status = -1;
        const double seconds = bench::timed([&] { status = runProcess(argv, home, windowSystem); });
        if (status != 0 && status != 1) {
            std::fprintf(stderr, "%s exited %d\n", argv.front().c_str(), status);
            std::exit(1);
        }
        return seconds;
    };
}

void printFigure(const std::string& figure, const bench::Run& ours, const bench::Run& reference, int pairs,
    const char* goal)
{
    if (gOptions.runs(figure))
        bench::printPaired(figure, bench::runPaired(ours, reference, pairs), goal);
}

}  // namespace

int main(int argc, char** argv)
{
    gOptions = bench::takePairOptions(argc, argv);
    bench::initialize(argc, argv, &gEntries);
    const int pairs = gOptions.pairs > 0 ? gOptions.pairs : (gEntries >= 100000 ? 5 : 7);
    const std::string root = bench::makeScratchFolder("headless");
    const std::string studio = root + "/studio";
    const std::string demo = root + "/demo";
    const std::string entries = std::to_string(gEntries);
    if (runProcess({AUV_MAKE_BENCH_HOME, studio, entries, entries, "100"}, root, false) != 0
        || runProcess({AUV_MAKE_DEMO_HOME, demo}, root, false) != 0) {
        std::fprintf(stderr, "the homes could not be made\n");
        return 1;
    }

    const std::string at = " at " + entries;
    printFigure("--report json / the window's start-up to idle" + at,
        processRun({AUV_UTILITY, "--report", "json"}, studio, false),
        processRun({AUV_STARTUP_PROBE}, studio, true), pairs, "< 1");
    printFigure("--validate all over the demo, --jobs 4 / --jobs 1",
        processRun({AUV_UTILITY, "--report", "json", "--validate", "all", "--jobs", "4"}, demo, false),
        processRun({AUV_UTILITY, "--report", "json", "--validate", "all", "--jobs", "1"}, demo, false), pairs,
        "< 1");
    fs::remove_all(root);
    return 0;
}
