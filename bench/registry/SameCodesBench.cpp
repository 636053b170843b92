// SPDX-License-Identifier: MIT
// A full read of 100,000 bundles that all declare the same codes, beside one of 100,000 bundles
// with distinct codes, in turns: registrations that share their codes lie together in the
// registry's table, so the two cost the same.
//   same_codes_bench [BUNDLES]

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "ComponentBundleWriter.h"
#include "Registry.h"

namespace {

namespace fs = std::filesystem;

// Four letters: 456,976 distinct subtypes.
std::string subtypeOf(int n)
{
    std::string text;
    // The steps are the place values of a four-digit number in base 26, highest first, so 27 gives
    // "aabb": 27/26 is 1 and the remainder is 1. Past 456,975 the leading letter wraps and
    // subtypes repeat.
    for (const int step : {17576, 676, 26, 1})
        text += static_cast<char>('a' + (n / step) % 26);
    return text;
}

// Both folders get the same number of bundles under the same names; only the subtype, which also
// serves as the component's name, differs. "same" has four letters like the generated ones, so the
// amount of text matches too.
std::string makeFolder(const std::string& root, int bundles, bool sameCodes)
{
    const std::string folder = root + (sameCodes ? "/same" : "/distinct");
    fs::create_directories(folder);
    for (int n = 0; n < bundles; ++n) {
        registry::BundleSpec bundle;
        bundle.name = "Bundle" + std::to_string(n);
        const std::string subtype = sameCodes ? "same" : subtypeOf(n);
        bundle.audioComponents.push_back({"aufx", subtype, "Mfgr", 0x10000, subtype, ""});
        if (!registry::writeComponentBundle(folder, bundle))
            std::abort();
    }
    return folder;
}

double fullRead(const std::string& folder)
{
    const auto start = std::chrono::steady_clock::now();
    // The clock covers both configuring the registry for this one folder and asking for its count.
    // A count of zero aborts, so a folder that yielded no components never produces a time.
    registry::configure(registry::Options({folder}));
    if (registry::registeredComponentCount() == 0)
        std::abort();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv)
{
    const int bundles = argc > 1 ? std::atoi(argv[1]) : 100000;
    // mkdtemp replaces the six X's in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "same-codes-XXXXXX").string();
    const std::string root = ::mkdtemp(pattern.data());
    const std::string same = makeFolder(root, bundles, true);
    const std::string distinct = makeFolder(root, bundles, false);
    std::vector<double> sameTimes;
    std::vector<double> distinctTimes;
    // Taking the two reads in turns lets a slow drift of the machine touch both sides alike.
    for (int n = 0; n < 5; ++n) {
        sameTimes.push_back(fullRead(same));
        distinctTimes.push_back(fullRead(distinct));
        std::printf("pair %d: same codes %.0f ms, distinct %.0f ms\n", n + 1, sameTimes.back() * 1e3,
            distinctTimes.back() * 1e3);
    }
    // Once sorted, index 2 is the median of the five times, so one slow run doesn't move the
    // ratio. The number of rounds and that index belong together.
    std::sort(sameTimes.begin(), sameTimes.end());
    std::sort(distinctTimes.begin(), distinctTimes.end());
    bench::printRatio(
        "full read, " + std::to_string(bundles) + " bundles declaring the same codes against distinct",
        sameTimes[2], distinctTimes[2], "<= 1.2");
    // The registry gets another configuration before the folder named in the last one is deleted.
    registry::configure(registry::Options());
    fs::remove_all(root);
    return 0;
}
