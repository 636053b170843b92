// SPDX-License-Identifier: MIT
// Start-up with a long history against start-up without one, at one size (--entries=N, every
// component installed; --runs=N validations each, default 20; --pairs=N; --only=TEXT), as
// whole processes in turns: to idle (the window is up and painted; the history is not read
// yet), until the history is read (a moment after the window is up; processor time, since the
// wait costs none, and wall time), and the headless report, which reads the history before it reports. Prints
// the history file's size.

#include <sys/stat.h>

#include <cstdio>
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
std::size_t gRuns = 20;
bench::PairOptions gOptions;

struct Homes {
    std::string root = bench::makeScratchFolder("history-startup");
    std::string plain = root + "/plain";
    std::string withHistory = root + "/with-history";

    Homes()
    {
        const std::string entries = std::to_string(gEntries);
        if (bench::runToEnd({AUV_MAKE_BENCH_HOME, plain, entries, entries, "100"}, root).exitStatus != 0)
            std::abort();
        // The same cache and the same bundles; only the utility's own folder differs.
        fs::create_directories(withHistory + "/Library/Caches");
        fs::copy(plain + "/Library/Caches/Kalto", withHistory + "/Library/Caches/Kalto");
        fs::create_directory_symlink(plain + "/Library/Audio", withHistory + "/Library/Audio");
        if (bench::runToEnd({AUV_MAKE_BENCH_HISTORY, withHistory, std::to_string(gRuns)}, root).exitStatus
            != 0)
            std::abort();
    }
    ~Homes() { fs::remove_all(root); }
    Homes(const Homes&) = delete;
    Homes& operator=(const Homes&) = delete;
    std::string historyFile() const
    {
        return withHistory + "/Library/Application Support/AUValidation/History.plist";
    }
};

// The wall seconds of one whole process, or its processor seconds.
double processSeconds(const std::vector<std::string>& argv, const std::string& home, bool cpu)
{
    bench::ProcessEnd end;
    const double wall
        = bench::timed([&] { end = bench::runToEnd(argv, home, {"QT_QPA_PLATFORM=offscreen"}); });
    // The report exits 1 when a component failed: every exit status of a run that ended counts.
    if (end.exitStatus < 0 || end.exitStatus > 1) {
        std::fprintf(stderr, "%s failed (%d)\n", argv.front().c_str(), end.exitStatus);
        std::exit(1);
    }
    return cpu ? end.cpuSeconds : wall;
}

bench::Run processRun(std::vector<std::string> argv, std::string home, bool cpu = false)
{
    return [argv = std::move(argv), home = std::move(home), cpu] { return processSeconds(argv, home, cpu); };
}

void printFigure(const std::string& figure, const bench::Run& ours, const bench::Run& reference, int pairs,
    const char* goal)
{
    if (gOptions.runs(figure))
        bench::printPaired(figure, bench::runPaired(ours, reference, pairs), goal);
}

std::size_t takeRuns(int& argc, char** argv)
{
    std::size_t runs = gRuns;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("--runs=", 0) == 0)
            runs = std::stoul(argument.substr(7));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return runs;
}

}  // namespace

int main(int argc, char** argv)
{
    gOptions = bench::takePairOptions(argc, argv);
    gRuns = takeRuns(argc, argv);
    bench::initialize(argc, argv, &gEntries);
    const int pairs = gOptions.pairs > 0 ? gOptions.pairs : 7;
    const Homes homes;
    struct stat file { };
    if (::stat(homes.historyFile().c_str(), &file) == 0)
        std::printf("history file: %.1f MiB for %zu components x %zu runs\n",
            static_cast<double>(file.st_size) / (1024.0 * 1024.0), gEntries, gRuns);

    const std::string at = " at " + std::to_string(gEntries) + " x " + std::to_string(gRuns);
    printFigure("start-up to idle, with the history / without" + at,
        processRun({AUV_STARTUP_PROBE}, homes.withHistory), processRun({AUV_STARTUP_PROBE}, homes.plain),
        pairs, "<= 1.05");
    printFigure("start-up until the history is read, CPU, with the history / without" + at,
        processRun({AUV_HISTORY_STARTUP_PROBE}, homes.withHistory, true),
        processRun({AUV_HISTORY_STARTUP_PROBE}, homes.plain, true), pairs, "<= 1.05");
    printFigure("start-up until the history is read, with the history / without" + at,
        processRun({AUV_HISTORY_STARTUP_PROBE}, homes.withHistory),
        processRun({AUV_HISTORY_STARTUP_PROBE}, homes.plain), pairs, "-");
    printFigure("headless --report json, with the history / without" + at,
        processRun({AUV_UTILITY, "--report", "json", "--output", "-"}, homes.withHistory),
        processRun({AUV_UTILITY, "--report", "json", "--output", "-"}, homes.plain), pairs, "<= 1.05");
    return 0;
}
