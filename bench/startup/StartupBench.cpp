// Start-up to idle at one size (--entries=N, every component installed), as whole processes
// side by side: the utility with a matching checksum and with one that does not match (the
// table is wiped and saved), the bare libplist read of the same file, and Python's plistlib
// loading and writing it. Each run's peak memory comes from wait4.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchHome.h"
#include "BenchReport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::size_t gEntries = 20000;

long runProcess(const std::vector<std::string>& argv, const std::string& home);

struct Homes {
    std::string root = bench::makeScratchFolder("startup");
    std::string matching = root + "/matching";
    std::string mismatching = root + "/mismatching";
    std::string pristine = root + "/pristine";  // the mismatching pair, put back before each run

    Homes();
    ~Homes() { fs::remove_all(root); }

    void restoreMismatching() const
    {
        fs::copy(pristine, mismatching + "/Library/Caches/Kalto",
            fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    }
};

// The generator runs as a process of its own: a child's peak memory counts the memory of the
// process it was started from, so this one must stay small.
Homes::Homes()
{
    const std::string entries = std::to_string(gEntries);
    if (runProcess({AUV_MAKE_BENCH_HOME, matching, entries, entries, "100"}, root) < 0)
        std::abort();
    fs::create_directories(mismatching + "/Library/Caches");
    fs::copy(matching + "/Library/Caches/Kalto", mismatching + "/Library/Caches/Kalto");
    fs::create_directory_symlink(matching + "/Library/Audio", mismatching + "/Library/Audio");
    std::vector<std::uint8_t> wrong(16, 0);
    FILE* checksum = std::fopen(bench::checksumPathIn(mismatching).c_str(), "wb");
    std::fwrite(wrong.data(), 1, wrong.size(), checksum);
    std::fclose(checksum);
    fs::copy(mismatching + "/Library/Caches/Kalto", pristine);
}

Homes& homes()
{
    static Homes instance;
    return instance;
}

// Runs the program to its end with HOME set; the peak resident memory in KiB, or -1.
long runProcess(const std::vector<std::string>& argv, const std::string& home)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "HOME=", 5) != 0)
            environment.emplace_back(*entry);
    environment.push_back("HOME=" + home);
    environment.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> args, env;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : environment)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    long peak = -1;
    if (posix_spawnp(&child, args[0], &actions, nullptr, args.data(), env.data()) == 0) {
        int status = 0;
        rusage usage{};
        if (::wait4(child, &status, 0, &usage) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            peak = usage.ru_maxrss;
    }
    posix_spawn_file_actions_destroy(&actions);
    return peak;
}

void measure(benchmark::State& state, const std::vector<std::string>& argv, const std::string& home,
    bool restore = false)
{
    long peak = 0;
    for (auto _ : state) {
        if (restore) {
            state.PauseTiming();
            homes().restoreMismatching();
            state.ResumeTiming();
        }
        peak = runProcess(argv, home);
        if (peak < 0) {
            state.SkipWithError("the process failed");
            break;
        }
    }
    state.counters["peak_KiB"] = static_cast<double>(peak);
}

void BM_StartupMatching(benchmark::State& state)
{
    measure(state, {AUV_STARTUP_PROBE}, homes().matching);
}

void BM_StartupMismatching(benchmark::State& state)
{
    measure(state, {AUV_STARTUP_PROBE}, homes().mismatching, true);
}

void BM_RefLibplistRead(benchmark::State& state)
{
    measure(state, {AUV_LIBPLIST_PROBE, bench::cachePathIn(homes().matching)}, homes().matching);
}

void BM_RefPlistlibLoadDump(benchmark::State& state)
{
    measure(state, {"python3", AUV_PLISTLIB_SCRIPT, bench::cachePathIn(homes().matching)}, homes().matching);
}

}  // namespace

int main(int argc, char** argv)
{
    bench::initialize(argc, argv, &gEntries);
    const int repetitions = gEntries >= 100000 ? 3 : 7;
    for (const auto& [name, function] :
        std::initializer_list<std::pair<const char*, void (*)(benchmark::State&)>>{
            {"BM_StartupMatching", BM_StartupMatching},
            {"BM_StartupMismatching", BM_StartupMismatching},
            {"BM_RefLibplistRead", BM_RefLibplistRead},
            {"BM_RefPlistlibLoadDump", BM_RefPlistlibLoadDump},
        })
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(true);
    homes();
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string at = " at " + std::to_string(gEntries);
    const double libplist = reporter.seconds("BM_RefLibplistRead");
    const double matching = reporter.seconds("BM_StartupMatching");
    bench::printRatio("start-up to idle, matching checksum" + at, matching, libplist, "<= 1.0");
    bench::printRatio("start-up to idle, checksum mismatch (wipe)" + at,
        reporter.seconds("BM_StartupMismatching"), libplist, "<= 1.0");
    bench::printRatio("plistlib load+dump against our start-up" + at,
        reporter.seconds("BM_RefPlistlibLoadDump"), matching, ">= 5");
    // Peak memory in MiB, printed in the same columns.
    bench::printRatio("peak memory at start-up, MiB" + at, reporter.counter("BM_StartupMatching", "peak_KiB"),
        reporter.counter("BM_RefLibplistRead", "peak_KiB"), "<= 1.0", 1.0 / 1024);
    benchmark::Shutdown();
    return 0;
}
