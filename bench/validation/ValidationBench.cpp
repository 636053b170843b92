// SPDX-License-Identifier: MIT
// Cost of the runner against the bare shell: one validation of a tool that exits at once
// against the same command line through sh -c, and capturing 100 MB against cat to /dev/null.
// Prints both ratios after the runs.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "CAUValidationTestAccess.h"
#include "TesmoTool.h"

// Measures what the validation runner adds to the work of its child processes, by timing it and a
// plain shell on the same jobs. A shared scratch folder supplies both sides: a tiny script in the
// tool's place for the cost of one validation, and a 100 MB file for the cost of capturing output.
// The benchmarks register themselves before main starts, main creates the scratch folder ahead of
// the runs, and the reporter keeps the timings from which the ratios are printed. The environment
// declared here goes to the spawned shells.
extern char** environ;

namespace {

// Exactly 104,857,600 bytes, which is 100 of the 1 MiB blocks written below.
constexpr std::size_t kBigOutputSize = 100u * 1024 * 1024;

// Owns the temporary folder: the constructor fills it and the destructor deletes it with
// everything inside, so the paths are good only while the object lives.
struct Scratch {
    Scratch()
    {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/auv-validation-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        const std::string tool = folder + "/" + kTesmoRelativePath;
        std::filesystem::create_directories(std::filesystem::path(tool).parent_path());
        // Both the version question and a validation end at once with status 0, so what is timed
        // is the launching and not the tool. The temporary stream closes the file before it is
        // first run.
        std::ofstream(tool) << "#!/bin/sh\n[ \"$1\" = -vers ] && echo 1.2.3\nexit 0\n";
        ::chmod(tool.c_str(), 0755);
        // The same three codes that BM_ValidateAU passes as numbers, so both sides start the tool
        // for the same component.
        commandLine = "'" + tool + "' -v 'aufx' 'dely' 'Acte' -qp";

        bigFile = folder + "/big";
        std::vector<char> block(1 << 20);
        // Fills the block with printable characters from the space (32) up to 32 + 89 = 121, the
        // letter y. There is no line feed among them, so the file is one single long line.
        for (std::size_t index = 0; index < block.size(); ++index)
            block[index] = static_cast<char>(' ' + index % 90);
        std::ofstream out(bigFile, std::ios::binary);
        for (std::size_t written = 0; written < kBigOutputSize; written += block.size())
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    ~Scratch() { std::filesystem::remove_all(folder); }

    std::string folder;
    std::string commandLine;
    std::string bigFile;
};

// Created on the first call and destroyed when the program exits. main calls it early, because
// otherwise the first benchmark to need it would also pay for writing the big file.
Scratch& scratch()
{
    static Scratch instance;
    return instance;
}

// sh -c inCommand with its standard output on /dev/null, waited for.
int runThroughShell(const std::string& inCommand)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"sh", "-c", inCommand.c_str(), nullptr};
    pid_t child = 0;
    // Stays -1 if the shell could not be started, so that case differs from a normal exit with
    // status 0.
    int status = -1;
    if (posix_spawn(&child, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ) == 0)
        ::waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

void BM_ValidateAU(benchmark::State& state)
{
    // The scratch folder takes the place of the resources folder, so the runner finds the script
    // where it expects the tool.
    const CAUValidation runner(nullptr, false, scratch().folder);
    // The codes of 'aufx', 'dely' and 'Acte' as big-endian character values: 0x61 0x75 0x66 0x78
    // is a, u, f, x.
    const ComponentDescription desc{0x61756678, 0x64656c79, 0x41637465, 0, 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(runner.ValidateAU(desc));
}

void BM_ShellDirect(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(runThroughShell(scratch().commandLine));
}

void BM_Execute100MB(benchmark::State& state)
{
    // No resources folder is given, since the command is passed in whole and the tool is not
    // involved.
    const CAUValidation runner(nullptr, false, std::nullopt);
    const std::string command = "cat '" + scratch().bigFile + "'";
    // At 32 KiB the buffer holds a tiny part of the 100 MB that cat writes, so the output must be
    // taken in far beyond what fits here.
    static char output[32768];
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CAUValidationTestAccess::execute(runner, command.c_str(), output, sizeof output));
    // Lets the library report a throughput next to the time; the same figure is set for the two
    // cat benchmarks, so the rates can be compared.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBigOutputSize));
}

void BM_Cat100MBToDevNull(benchmark::State& state)
{
    const std::string command = "cat '" + scratch().bigFile + "'";
    for (auto _ : state)
        benchmark::DoNotOptimize(runThroughShell(command));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBigOutputSize));
}

// The same bytes through a pipe into a reader that keeps nothing: what any pipe reader pays.
void BM_CatThroughPipeToDevNull(benchmark::State& state)
{
    // The second cat inherits the shell's standard output, which is /dev/null, so the pipe between
    // the two is the extra cost.
    const std::string command = "cat '" + scratch().bigFile + "' | cat";
    for (auto _ : state)
        benchmark::DoNotOptimize(runThroughShell(command));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBigOutputSize));
}

// Real time is used here and below because the children do much of the work, and their CPU time is
// not counted in this process.
BENCHMARK(BM_ValidateAU)->UseRealTime()->MinTime(0.5)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ShellDirect)->UseRealTime()->MinTime(0.5)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Execute100MB)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Cat100MBToDevNull)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CatThroughPipeToDevNull)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    // The shell comparisons share the machine with whatever else runs: the repetitions are
    // interleaved to spread that noise over both sides.
    bench::initialize(argc, argv);
    scratch();
    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double validate = reporter.seconds("BM_ValidateAU");
    const double shell = reporter.seconds("BM_ShellDirect");
    // Guards the division when one of the two has no usable time, for instance because a filter
    // left it out. With 5.4 ms against 5.0 ms the line shows +8.0 %.
    if (validate > 0 && shell > 0)
        std::printf("ValidateAU overhead against sh -c: %+.1f %% (target: at most +10 %%)\n",
            (validate / shell - 1.0) * 100.0);
    bench::printRatio("ValidateAU against the same command through sh -c", validate, shell, "<= 1.1");
    bench::printRatio("Execute of 100 MB against cat to /dev/null", reporter.seconds("BM_Execute100MB"),
        reporter.seconds("BM_Cat100MBToDevNull"), "<= 2");
    // Reported without a target: it shows how much of the capture's cost is the pipe itself.
    bench::printRatio("Execute of 100 MB against cat | cat to /dev/null", reporter.seconds("BM_Execute100MB"),
        reporter.seconds("BM_CatThroughPipeToDevNull"), "");
    benchmark::Shutdown();
    return 0;
}
