// SPDX-License-Identifier: MIT
// Reading one component bundle whose Info.plist declares many components: the time per
// declaration stays flat from 10,000 to 80,000 (the complexity fit reports O(N)).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "BundleReader.h"
#include "ComponentBundleWriter.h"

namespace {

// Times readComponentBundle on generated bundles that differ in how many components they declare.
// bundleDeclaring writes a bundle at the first request for its size and returns its path from then
// on, so the writing stays outside the timed loop. Each declaration takes its subtype from this
// base-26 counter, where 27 gives "aabb"; the codes repeat only after 456,976, far above the
// largest count used.
std::string code(int n)
{
    std::string text(4, 'a');
    for (int i = 3; i >= 0; --i, n /= 26)
        text[static_cast<std::size_t>(i)] = static_cast<char>('a' + n % 26);
    return text;
}

// One bundle per size, written once.
const std::string& bundleDeclaring(int count)
{
    static std::map<int, std::string> bundles;
    static const std::string root = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "bundle-read-bench-XXXXXX").string();
        return std::string(::mkdtemp(pattern.data()));
    }();
    auto [it, added] = bundles.try_emplace(count);
    if (added) {
        registry::BundleSpec bundle;
        bundle.name = "Many" + std::to_string(count);
        for (int i = 0; i < count; ++i)
            bundle.audioComponents.push_back({"aufx", code(i), "Acme", 0x10000, "Acme: Many", ""});
        registry::writeComponentBundle(root, bundle);
        it->second = root + "/" + bundle.name + ".component";
    }
    return it->second;
}

void BM_ReadBundleDeclaring(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string& path = bundleDeclaring(count);
    for (auto _ : state) {
        const registry::BundleContents contents = registry::readComponentBundle(path);
        // Guards the figure: a read that dropped declarations would look faster than it is.
        if (contents.registrations.size() != static_cast<std::size_t>(count))
            state.SkipWithError("not every declaration was registered");
        benchmark::DoNotOptimize(contents);
    }
    state.SetComplexityN(count);
    // The rate is count times iterations over the elapsed time, and kInvert turns it into seconds
    // per declaration: 10,000 in 50 ms shows as 5 microseconds.
    state.counters["per_declaration"] = benchmark::Counter(static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Range adds the powers of two between its ends, so the sizes are 10000, 16384, 32768, 65536 and
// 80000.
BENCHMARK(BM_ReadBundleDeclaring)
    ->RangeMultiplier(2)
    ->Range(10000, 80000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
