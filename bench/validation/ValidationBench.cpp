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
#include <map>
#include <string>
#include <vector>

#include "CAUValidationTestAccess.h"
#include "TesmoTool.h"

extern char** environ;

namespace {

constexpr std::size_t kBigOutputSize = 100u * 1024 * 1024;

struct Scratch {
    Scratch()
    {
        char pattern[] = "/tmp/auv-validation-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        const std::string tool = folder + "/" + kTesmoRelativePath;
        std::filesystem::create_directories(std::filesystem::path(tool).parent_path());
        std::ofstream(tool) << "#!/bin/sh\n[ \"$1\" = -vers ] && echo 1.2.3\nexit 0\n";
        ::chmod(tool.c_str(), 0755);
        commandLine = "'" + tool + "' -v 'aufx' 'dely' 'Acte' -qp";

        bigFile = folder + "/big";
        std::vector<char> block(1 << 20);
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
    int status = -1;
    if (posix_spawn(&child, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ) == 0)
        ::waitpid(child, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

void BM_ValidateAU(benchmark::State& state)
{
    const CAUValidation runner(nullptr, false, scratch().folder);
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
    const CAUValidation runner(nullptr, false, std::nullopt);
    const std::string command = "cat '" + scratch().bigFile + "'";
    static char output[32768];
    for (auto _ : state)
        benchmark::DoNotOptimize(
            CAUValidationTestAccess::execute(runner, command.c_str(), output, sizeof output));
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
    const std::string command = "cat '" + scratch().bigFile + "' | cat";
    for (auto _ : state)
        benchmark::DoNotOptimize(runThroughShell(command));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBigOutputSize));
}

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

// Keeps each benchmark's median real time per iteration for the comparison.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& inRuns) override
    {
        for (const Run& run : inRuns)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                times[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(inRuns);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv)
{
    // The shell comparisons share the machine with whatever else runs: interleaving the
    // repetitions spreads that noise over both sides.
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave);
    int argumentCount = static_cast<int>(arguments.size());
    benchmark::Initialize(&argumentCount, arguments.data());
    scratch();
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    auto find = [&t](const char* prefix) {
        for (const auto& [name, seconds] : t)
            if (name.rfind(prefix, 0) == 0)
                return seconds;
        return 0.0;
    };
    const double validate = find("BM_ValidateAU");
    const double shell = find("BM_ShellDirect");
    const double execute = find("BM_Execute100MB");
    const double cat = find("BM_Cat100MBToDevNull");
    const double pipedCat = find("BM_CatThroughPipeToDevNull");
    if (validate > 0 && shell > 0)
        std::printf("ValidateAU overhead against sh -c: %+.1f %% (target: at most +10 %%)\n",
            (validate / shell - 1.0) * 100.0);
    if (execute > 0 && cat > 0)
        std::printf(
            "Execute of 100 MB against cat to /dev/null: %.2fx (target: at most 2x)\n", execute / cat);
    if (execute > 0 && pipedCat > 0)
        std::printf("Execute of 100 MB against cat | cat to /dev/null: %.2fx\n", execute / pipedCat);
    benchmark::Shutdown();
    return 0;
}
