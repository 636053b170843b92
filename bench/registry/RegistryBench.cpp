// SPDX-License-Identifier: MIT
// Lookups against 20,000 components in 5,000 bundles, as the table and the sorts ask them, and a
// new process's first lookup answered from the folder's index.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ComponentBundleWriter.h"
#include "Components.h"
#include "FourCharCode.h"
#include "Registry.h"

namespace {

constexpr int kBundles = 5000;
constexpr int kPerBundle = 4;

std::string fourDigits(const char prefix, int n)
{
    std::string text(1, prefix);
    text += static_cast<char>('a' + (n / 676) % 26);
    text += static_cast<char>('a' + (n / 26) % 26);
    text += static_cast<char>('a' + n % 26);
    return text;
}

OSType codeOf(const std::string& text)
{
    return registry::fourCharCode(text).value();
}

// Half of the bundles register through Info.plist entries, half through thng resources.
struct Population {
    std::string root;
    std::string folder;
    Population()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "registry-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        folder = root + "/Components";
        std::filesystem::create_directories(folder);
        for (int b = 0; b < kBundles; ++b) {
            registry::BundleSpec bundle;
            bundle.name = "Bundle" + std::to_string(b);
            for (int i = 0; i < kPerBundle; ++i) {
                const std::string sub = fourDigits('s', b * kPerBundle + i);
                if (b % 2 == 0) {
                    bundle.audioComponents.push_back({"aufx", sub, "Mfgr", 0x10000, sub, ""});
                } else {
                    registry::ThngSpec thng;
                    thng.type = codeOf("aufx");
                    thng.subType = codeOf(sub);
                    thng.manufacturer = codeOf("Mfgr");
                    bundle.thngs.push_back(thng);
                }
            }
            registry::writeComponentBundle(folder, bundle);
        }
        read(registry::kDefaultRecheckInterval);
    }
    // The registry set to these folders with that interval, and everything read.
    void read(
        std::chrono::nanoseconds interval, const std::string& indexFolder = "", bool watchListed = true) const
    {
        registry::Options options({folder, root + "/absent"}, indexFolder);
        options.recheckInterval = interval;
        options.watchIndexedBundles = watchListed;
        registry::configure(options);
        registry::registeredComponentCount();
    }
    ~Population() { std::filesystem::remove_all(root); }
};

Population& population()
{
    static Population instance;
    return instance;
}

ComponentDescription nth(int n)
{
    return {codeOf("aufx"), codeOf(fourDigits('s', n)), codeOf("Mfgr"), 0, 0};
}

// Registered descriptions in a scattered order, so that each lookup touches cold entries.
std::vector<ComponentDescription> spreadDescriptions()
{
    std::vector<ComponentDescription> wanted;
    for (int i = 0, n = 0; i < kBundles * kPerBundle; ++i, n = (n + 7919) % (kBundles * kPerBundle)) {
        wanted.push_back(nth(n));
    }
    return wanted;
}

void lookUpSpread(benchmark::State& state)
{
    const std::vector<ComponentDescription> wanted = spreadDescriptions();
    std::size_t n = 0;
    for (auto _ : state) {
        ComponentDescription looking = wanted[n];
        benchmark::DoNotOptimize(FindNextComponent(nullptr, &looking));
        n = (n + 1) % wanted.size();
    }
}

void BM_InitialScan(benchmark::State& state)
{
    population();
    for (auto _ : state) {
        registry::configure(registry::Options({population().folder, population().root + "/absent"}));
        benchmark::DoNotOptimize(registry::registeredComponentCount());
    }
    state.counters["components"] = static_cast<double>(registry::registeredComponentCount());
}
BENCHMARK(BM_InitialScan)->Unit(benchmark::kMillisecond)->Iterations(3);

// The table's case: the default recheck interval, exact descriptions that are registered.
void BM_FindExact(benchmark::State& state)
{
    population().read(registry::kDefaultRecheckInterval);
    lookUpSpread(state);
}
BENCHMARK(BM_FindExact);

void BM_FindExactMissing(benchmark::State& state)
{
    population();
    ComponentDescription looking{codeOf("aufx"), codeOf("none"), codeOf("Mfgr"), 0, 0};
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindNextComponent(nullptr, &looking));
    }
}
BENCHMARK(BM_FindExactMissing);

// With the folders looked at on every lookup: the cost of one stat per folder.
void BM_FindExactCheckingEveryLookup(benchmark::State& state)
{
    population().read(std::chrono::nanoseconds(0));
    lookUpSpread(state);
    population().read(registry::kDefaultRecheckInterval);
}
BENCHMARK(BM_FindExactCheckingEveryLookup);

// A wildcard walks the registrations in order; the last one is the worst case.
void BM_FindWildcardLast(benchmark::State& state)
{
    population();
    ComponentDescription looking = nth(kBundles * kPerBundle - 1);
    looking.componentType = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindNextComponent(nullptr, &looking));
    }
}
BENCHMARK(BM_FindWildcardLast)->Unit(benchmark::kMicrosecond);

// A bundle added and then removed, each noticed by the next lookup.
void BM_NoticeAddedAndRemovedBundle(benchmark::State& state)
{
    population();
    registry::BundleSpec extra;
    extra.name = "Extra";
    extra.audioComponents.push_back({"aufx", "xtra", "Mfgr", 1, "Extra", ""});
    ComponentDescription looking{codeOf("aufx"), codeOf("xtra"), codeOf("Mfgr"), 0, 0};
    for (auto _ : state) {
        state.PauseTiming();
        registry::writeComponentBundle(population().folder, extra);
        registry::noticeChangesAtNextLookup();
        state.ResumeTiming();
        if (FindNextComponent(nullptr, &looking) == nullptr) {
            state.SkipWithError("added bundle not seen");
        }
        state.PauseTiming();
        registry::removeComponentBundle(population().folder, "Extra");
        registry::noticeChangesAtNextLookup();
        state.ResumeTiming();
        if (FindNextComponent(nullptr, &looking) != nullptr) {
            state.SkipWithError("removed bundle still seen");
        }
    }
}
BENCHMARK(BM_NoticeAddedAndRemovedBundle)->Unit(benchmark::kMillisecond)->Iterations(20);

// A new process's first exact lookup when the folder's index matches it: no bundle is read.
void firstLookFromIndex(benchmark::State& state, bool watchListed)
{
    const std::string indexFolder = population().root + "/index";
    // The folder must have settled before its index is written by a full read.
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    population().read(registry::kDefaultRecheckInterval, indexFolder);
    ComponentDescription looking = nth(kBundles * kPerBundle / 2);
    for (auto _ : state) {
        registry::Options options({population().folder, population().root + "/absent"}, indexFolder);
        options.watchIndexedBundles = watchListed;
        registry::configure(options);
        if (FindNextComponent(nullptr, &looking) == nullptr) {
            state.SkipWithError("component not found");
        }
    }
    population().read(registry::kDefaultRecheckInterval);
}

void BM_FirstLookFromIndex(benchmark::State& state)
{
    firstLookFromIndex(state, true);
}
BENCHMARK(BM_FirstLookFromIndex)->Unit(benchmark::kMillisecond);

// The same in the validation tool's configuration, which stamps what the index lists without
// watching it.
void BM_FirstLookFromIndexUnwatched(benchmark::State& state)
{
    firstLookFromIndex(state, false);
}
BENCHMARK(BM_FirstLookFromIndexUnwatched)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
