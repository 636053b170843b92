// One Rescan with the real validation tool in studios of 28, 5,000 and 25,000 installed
// bundles, beside sh -c true in the same run. The component validated is the one whose bundle
// comes last in the folder's order, with a real effect library, so that a scan which stops
// early gains nothing from where it sits.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "BenchHome.h"
#include "BenchReport.h"
#include "CAUValidation.h"
#include "ComponentBundleWriter.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Studio {
    std::string home;
    ComponentDescription target{};
};

Studio makeStudio(int bundles)
{
    Studio studio{bench::makeScratchFolder("rescan"), {}};
    const std::string folder = studio.home + "/Library/Audio/Plug-Ins/Components";
    fs::create_directories(folder);
    fs::create_directories(studio.home + "/Library/Caches");  // where the host's cache lives too
    std::string last;
    int lastIndex = 0;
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
            registry::ThngSpec thng;
            thng.type = bench::fourCharCodeOf(codes.type);
            thng.subType = bench::fourCharCodeOf(codes.subtype);
            thng.manufacturer = bench::fourCharCodeOf(codes.manufacturer);
            thng.version = 0x00010000;
            bundle.thngs.push_back(thng);
        }
        if (!registry::writeComponentBundle(folder, bundle))
            std::abort();
        if (isTarget) {
            fs::copy_file(AUV_DEMO_EFFECT_LIBRARY,
                fs::path(folder) / (bundle.name + ".component/Contents/Pelto") / bundle.name,
                fs::copy_options::overwrite_existing);
            studio.target = {bench::fourCharCodeOf(codes.type), bench::fourCharCodeOf(codes.subtype),
                bench::fourCharCodeOf(codes.manufacturer), 0, 0};
        }
    }
    return studio;
}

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
    const Studio& s = studio(static_cast<int>(state.range(0)));
    ::setenv("HOME", s.home.c_str(), 1);
    const CAUValidation runner(nullptr, false, std::string(AUV_RESOURCES));
    for (auto _ : state)
        if (runner.ValidateAU(s.target) != CAUValidation::eTesmoSuccessFull)
            state.SkipWithError("the component did not pass");
}

void BM_ShellTrue(benchmark::State& state)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"sh", "-c", "true", nullptr};
    for (auto _ : state) {
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ) == 0)
            ::waitpid(child, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

}  // namespace

int main(int argc, char** argv)
{
    bench::initialize(argc, argv);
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
    for (const int bundles : {28, 5000, 25000})
        studio(bundles);
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double few = reporter.seconds("BM_Rescan/28/");
    const double shell = reporter.seconds("BM_ShellTrue");
    for (const char* bundles : {"28", "5000", "25000"})
        bench::printRatio(std::string("one Rescan (real tool), ") + bundles + " bundles, against sh -c true",
            reporter.seconds(std::string("BM_Rescan/") + bundles + "/"), shell, "");
    bench::printRatio(
        "one Rescan, 25000 bundles against 28", reporter.seconds("BM_Rescan/25000/"), few, "<= 2");
    for (const int bundles : {28, 5000, 25000})
        fs::remove_all(studio(bundles).home);
    benchmark::Shutdown();
    return 0;
}
