// SPDX-License-Identifier: MIT
// Start-up to idle at one size (--entries=N, every component installed; --pairs=N; --only=TEXT
// runs the figures whose name holds TEXT), as whole processes run in turns with their references: the utility
// with a matching checksum and with one that does not match (the table is wiped and saved), against expat
// tokenising the same file alone, the bare libplist read, cat + md5sum (the floor), a bare Qt app showing an
// empty tree view (the fixed cost), and Python's plistlib loading and writing it. Each run's peak memory
// comes from wait4.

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

// What a finished process used: its peak resident memory in KiB (-1 when it failed) and its
// processor time (user and system) in seconds.
struct Usage {
    long peak = -1;
    double cpu = 0;
};
Usage runProcess(const std::vector<std::string>& argv, const std::string& home);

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
    if (runProcess({AUV_MAKE_BENCH_HOME, matching, entries, entries, "100"}, root).peak < 0)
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

// Runs the program to its end with HOME set, on the offscreen platform; a run that did not exit
// with 0 counts as failed.
Usage runProcess(const std::vector<std::string>& argv, const std::string& home)
{
    const bench::ProcessEnd end = bench::runToEnd(argv, home, {"QT_QPA_PLATFORM=offscreen"});
    if (end.exitStatus != 0)
        return {};
    return {end.peakKiB, end.cpuSeconds};
}

// One run of a whole process: its wall seconds, or with cpu its processor seconds; its peak
// memory is added to peaks.
bench::Run processRun(std::vector<std::string> argv, std::string home, std::vector<long>* peaks = nullptr,
    bool restore = false, bool cpu = false)
{
    return [argv = std::move(argv), home = std::move(home), peaks, restore, cpu] {
        if (restore)
            homes().restoreMismatching();
        Usage used;
        const double seconds = bench::timed([&] { used = runProcess(argv, home); });
        if (used.peak < 0) {
            std::fprintf(stderr, "%s failed\n", argv.front().c_str());
            std::exit(1);
        }
        if (peaks != nullptr)
            peaks->push_back(used.peak);
        return cpu ? used.cpu : seconds;
    };
}

// Peak memory of the pairs (the warm-ups left out), in MiB.
void printMemory(const std::string& figure, const std::vector<long>& ours, const std::vector<long>& reference)
{
    bench::PairedFigure memory;
    for (std::size_t i = 1; i < ours.size() && i < reference.size(); ++i) {
        memory.ours.push_back(static_cast<double>(ours[i]));
        memory.reference.push_back(static_cast<double>(reference[i]));
    }
    if (!memory.ours.empty())
        bench::printPaired(
            figure, memory, figure.find("wipe") != std::string::npos ? "<= 1.2" : "<= 1.0", 1.0 / 1024);
}

bench::PairOptions gOptions;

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
    const Homes& h = homes();
    const std::string cache = bench::cachePathIn(h.matching);
    std::vector<long> oursPeaks, libplistPeaks, wipePeaks, wipeLibplistPeaks;
    const bench::Run matching = processRun({AUV_STARTUP_PROBE}, h.matching);
    // The same runs, keeping each one's peak memory: they run beside the libplist read.
    const bench::Run matchingMeasured = processRun({AUV_STARTUP_PROBE}, h.matching, &oursPeaks);
    const bench::Run mismatching = processRun({AUV_STARTUP_PROBE}, h.mismatching, nullptr, true);
    const bench::Run mismatchingMeasured = processRun({AUV_STARTUP_PROBE}, h.mismatching, &wipePeaks, true);
    const bench::Run libplistBesideWipe
        = processRun({AUV_LIBPLIST_PROBE, cache}, h.matching, &wipeLibplistPeaks);
    const bench::Run matchingCpu = processRun({AUV_STARTUP_PROBE}, h.matching, nullptr, false, true);
    const bench::Run bareTreeCpu = processRun({AUV_BARE_TREE_PROBE}, h.matching, nullptr, false, true);
    const bench::Run expat = processRun({AUV_EXPAT_PROBE, cache}, h.matching);
    const bench::Run libplist = processRun({AUV_LIBPLIST_PROBE, cache}, h.matching, &libplistPeaks);
    const bench::Run catMd5 = processRun({"sh", "-c", "cat \"$0\" | md5sum > /dev/null", cache}, h.matching);
    const bench::Run plistlib = processRun({"python3", AUV_PLISTLIB_SCRIPT, cache}, h.matching);
    const bench::Run bareTree = processRun({AUV_BARE_TREE_PROBE}, h.matching);

    const std::string at = " at " + std::to_string(gEntries);
    printFigure("start-up to idle, matching checksum / expat alone" + at, matching, expat, pairs, "<= 1.2");
    printFigure(
        "start-up to idle, checksum mismatch (wipe) / expat alone" + at, mismatching, expat, pairs, "<= 1.2");
    printFigure("start-up to idle, checksum mismatch (wipe) / matching checksum" + at, mismatching, matching,
        pairs, "<= 1.5");
    printFigure("start-up to idle / bare libplist read" + at, matchingMeasured, libplist, pairs, "<= 0.65");
    printFigure("start-up to idle / cat + md5sum of the file" + at, matching, catMd5, pairs, "<= 4");
    printFigure("start-up to idle / a bare Qt app with an empty tree view" + at, matching, bareTree, pairs,
        gEntries <= 1000 ? "<= 2" : "-");
    printFigure("start-up to idle, CPU / a bare Qt app with an empty tree view, CPU" + at, matchingCpu,
        bareTreeCpu, pairs, gEntries <= 1000 ? "<= 2" : "-");
    printFigure("plistlib load+dump / our start-up" + at, plistlib, matching, pairs, ">= 5");
    if (gOptions.runs("peak memory"))
        printMemory("peak memory at start-up (MiB) / libplist read's" + at, oursPeaks, libplistPeaks);
    if (gOptions.runs("peak memory, wipe")) {
        bench::runPaired(mismatchingMeasured, libplistBesideWipe, pairs);
        printMemory("peak memory, wipe (MiB) / libplist read's" + at, wipePeaks, wipeLibplistPeaks);
    }
    return 0;
}
