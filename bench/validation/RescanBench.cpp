// SPDX-License-Identifier: MIT
// One Rescan with the real validation tool in studios of 28, 5,000 and 25,000 installed
// bundles, beside sh -c true in the same run; and one Rescan with 25,000 bundles paired, run by
// run, with its floor: a program that only stats what the registry stamps before it trusts its
// index (stat_floor). The component validated is the one whose bundle
// comes last in the folder's order, with a real effect library, so that a scan which stops
// early gains nothing from where it sits.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BenchHome.h"
#include "BenchReport.h"
#include "CAUValidation.h"
#include "ComponentBundleWriter.h"

// Builds one scratch home per studio size, lets Google Benchmark time a validation in each beside
// a trivial shell, and then times validations and the stat-only program in alternation. The homes
// come from studio(), which builds each size once and hands the same one to the benchmarks, the
// paired runs and the final clean-up. Which home is in use is set through HOME, so each
// measurement sets it before creating its runner. main builds the studios before any timing and
// deletes them at the very end. The environment declared here is handed to the spawned children.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The folder at home is not tied to this object's lifetime: main removes it explicitly. The target
// is the component to validate there.
struct Studio {
    std::string home;
    ComponentDescription target{};
};

// Works in two passes: the first finds which bundle name sorts last, the second writes the bundles
// and gives that one a factory name, a thng resource and the real library. The others are declared
// but have no factory or thng.
Studio makeStudio(int bundles)
{
    Studio studio{bench::makeScratchFolder("rescan"), {}};
    const std::string folder = studio.home + "/Library/Audio/Plug-Ins/Components";
    fs::create_directories(folder);
    fs::create_directories(studio.home + "/Library/Caches");  // where the host's cache lives too
    std::string last;
    int lastIndex = 0;
    // Names compare as text, not by number, so the last one is rarely the highest index: of 28
    // bundles it is Studio9, of 5,000 Studio999 and of 25,000 Studio9999.
    for (int n = 0; n < bundles; ++n) {
        const std::string name = "Studio" + std::to_string(n);
        if (name > last) {
            last = name;
            lastIndex = n;
        }
    }
    for (int n = 0; n < bundles; ++n) {
        const bench::EntryCodes codes = bench::entryCodes(static_cast<std::size_t>(n));
        registry::BundleSpec bundle;
        bundle.name = "Studio" + std::to_string(n);
        const bool isTarget = n == lastIndex;
        bundle.audioComponents.push_back({codes.type, codes.subtype, codes.manufacturer, 0x00010000,
            "Studio: " + codes.subtype, isTarget ? "DemoEffectFactory" : ""});
        if (isTarget) {
            // The resource repeats the codes and the version 0x00010000 of the audio component
            // entry above, so that the bundle's two declarations agree.
            registry::ThngSpec thng;
            thng.type = bench::fourCharCodeOf(codes.type);
            thng.subType = bench::fourCharCodeOf(codes.subtype);
            thng.manufacturer = bench::fourCharCodeOf(codes.manufacturer);
            thng.version = 0x00010000;
            bundle.thngs.push_back(thng);
        }
        // A studio with bundles missing would time a smaller job than its label says, so the
        // program stops at once.
        if (!registry::writeComponentBundle(folder, bundle))
            std::abort();
        if (isTarget) {
            // The copy goes in after the bundle is written, because it needs the folder made
            // there, and it replaces an executable that is already in place. The file carries the
            // bundle's own name.
            fs::copy_file(AUV_DEMO_EFFECT_LIBRARY,
                fs::path(folder) / (bundle.name + ".component/Contents/Pelto") / bundle.name,
                fs::copy_options::overwrite_existing);
            studio.target = {bench::fourCharCodeOf(codes.type), bench::fourCharCodeOf(codes.subtype),
                bench::fourCharCodeOf(codes.manufacturer), 0, 0};
        }
    }
    return studio;
}

// Builds a studio on the first request for its size and returns the same one from then on.
// References stay valid while other sizes are added, because a std::map does not move its
// elements.
Studio& studio(int bundles)
{
    static std::map<int, Studio> studios;
    auto it = studios.find(bundles);
    if (it == studios.end())
        it = studios.emplace(bundles, makeStudio(bundles)).first;
    return it->second;
}

void BM_Rescan(benchmark::State& state)
{
    // The argument registered with Arg() picks the studio. HOME has to be set on each entry, since
    // the benchmark before may have left it at a studio of another size.
    const Studio& s = studio(static_cast<int>(state.range(0)));
    ::setenv("HOME", s.home.c_str(), 1);
    const CAUValidation runner(nullptr, false, std::string(AUV_RESOURCES));
    for (auto _ : state)
        if (runner.ValidateAU(s.target) != CAUValidation::eTesmoSuccessFull)
            state.SkipWithError("the component did not pass");
}

// The baseline: start a shell that does nothing and wait for it. The file actions are prepared
// once outside the loop, so their set-up is not timed.
void BM_ShellTrue(benchmark::State& state)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"sh", "-c", "true", nullptr};
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        // Waiting puts the child's whole life into the measured time and reaps it; there is
        // nothing to wait for if the spawn failed.
        if (posix_spawn(&child, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ) == 0)
            ::waitpid(child, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

// Wall time in seconds, so work done in child processes counts as long as run() waits for them.
double secondsOf(const std::function<void()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Rescan and floor in turns, so that the machine's noise falls on both; the ratio of each pair.
void pairWithStatFloor(int bundles, int pairs)
{
    const Studio& s = studio(bundles);
    ::setenv("HOME", s.home.c_str(), 1);
    const CAUValidation runner(nullptr, false, std::string(AUV_RESOURCES));
    const std::string folder = s.home + "/Library/Audio/Plug-Ins/Components";
    const std::string count = std::to_string(bundles);
    // The array points into the folder and count strings, and the lambda below captures it by
    // reference, so all three must outlive the last call of floor.
    const char* argv[] = {AUV_STAT_FLOOR, folder.c_str(), count.c_str(), nullptr};
    const auto floor = [&] {
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, AUV_STAT_FLOOR, nullptr, nullptr, const_cast<char**>(argv), environ) == 0)
            ::waitpid(child, &status, 0);
    };
    const auto rescan = [&] {
        if (runner.ValidateAU(s.target) != CAUValidation::eTesmoSuccessFull)
            std::fputs("the component did not pass\n", stderr);
    };
    for (int warm = 0; warm < 2; ++warm) {  // the first Rescans read in full and leave the index
        rescan();
        floor();
    }
    // This only warns. The pairs are still timed, but they then measure full reads rather than a
    // check of the index.
    if (!fs::exists(s.home + "/Library/Caches/ComponentRegistry"))
        std::fputs("no index was written: the Rescans below read every bundle\n", stderr);
    std::vector<double> ours;
    std::vector<double> floors;
    std::vector<double> ratios;
    for (int n = 0; n < pairs; ++n) {
        ours.push_back(secondsOf(rescan));
        floors.push_back(secondsOf(floor));
        // Dividing within a pair cancels noise that lasted through both runs: 30 ms against 20 ms
        // gives 1.5 even if the machine was slow for both.
        ratios.push_back(ours.back() / floors.back());
        std::printf("pair %d: Rescan %.1f ms, floor %.1f ms, ratio %.2f\n", n + 1, ours.back() * 1e3,
            floors.back() * 1e3, ratios.back());
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    // The median of the pairs' ratios, whereas the line after it gives the ratio of the two
    // medians, and these can differ: pairs of 10/10, 30/10 and 40/20 ms have ratios 1, 3 and 2, so
    // 2 here, but medians of 30 and 10 ms, so 3 there.
    std::printf("one Rescan, %d bundles, against its stat floor: median ratio %.2f (%.2f to %.2f)\n", bundles,
        median(ratios), *std::min_element(ratios.begin(), ratios.end()),
        *std::max_element(ratios.begin(), ratios.end()));
    bench::printRatio("one Rescan, " + count + " bundles, against only stamping them", median(ours),
        median(floors), "<= 2");
}

}  // namespace

int main(int argc, char** argv)
{
    bench::initialize(argc, argv);
    // Real time is needed because the work happens in child processes, which this process's own
    // CPU time would miss.
    benchmark::RegisterBenchmark("BM_Rescan", BM_Rescan)
        ->Arg(28)
        ->Arg(5000)
        ->Arg(25000)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(0.3)
        ->Repetitions(7)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("BM_ShellTrue", BM_ShellTrue)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(0.3)
        ->Repetitions(7)
        ->ReportAggregatesOnly(true);
    // Writing thousands of bundles takes long, so it is done here and not on the first entry into
    // a benchmark.
    for (const int bundles : {28, 5000, 25000})
        studio(bundles);
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The library appends the argument and then options such as the repetitions to a benchmark's
    // name, each after a slash; the closing slash here marks the end of the argument.
    const double few = reporter.seconds("BM_Rescan/28/");
    const double shell = reporter.seconds("BM_ShellTrue");
    for (const char* bundles : {"28", "5000", "25000"})
        bench::printRatio(std::string("one Rescan (real tool), ") + bundles + " bundles, against sh -c true",
            reporter.seconds(std::string("BM_Rescan/") + bundles + "/"), shell, "");
    // About 893 times as many bundles may cost at most twice the time.
    bench::printRatio(
        "one Rescan, 25000 bundles against 28", reporter.seconds("BM_Rescan/25000/"), few, "<= 2");
    pairWithStatFloor(25000, 15);
    // These calls find the studios already built and only fetch their paths.
    for (const int bundles : {28, 5000, 25000})
        fs::remove_all(studio(bundles).home);
    benchmark::Shutdown();
    return 0;
}
