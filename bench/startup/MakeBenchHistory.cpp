// SPDX-License-Identifier: MIT
// Writes a history for a benchmark home's cache, as a studio's years of use leave it:
//   make-bench-history HOME RUNS
// every entry of HOME's cache gets RUNS validations (every tenth of them failing with its
// failing lines), and every fiftieth entry is switched off for failing.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "CacheEntry.h"
#include "CacheStore.h"
#include "ComponentHistory.h"
#include "PlistFile.h"
#include "Quarantine.h"
#include "ResultCode.h"

// Reads the cache, builds the whole history in memory and writes it once at the end, so a run that
// stops early leaves the history file untouched. The same HOME and RUNS give the same records,
// since every value comes from the entry's index and the run's number.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: make-bench-history HOME RUNS\n", stderr);
        return 1;
    }
    const std::string home = argv[1];
    const std::size_t runs = std::strtoul(argv[2], nullptr, 10);
    const plist::ReadResult cache
        = plist::readDictionaryFile(home + "/Library/Caches/Kalto/com.orvex.KaltoAudioUnits.plist");
    // A failed read, a missing key and a value that is not an array all end as a null table, so
    // one check covers the three.
    const plist::Value* tableValue = cache ? (*cache)->find(cache::kAudioUnitTableKey) : nullptr;
    const plist::ArrayRef table = tableValue != nullptr ? tableValue->asArray() : nullptr;
    if (!table) {
        std::fprintf(stderr, "make-bench-history: %s has no readable cache\n", home.c_str());
        return 1;
    }
    const history::TableMatches matches(*table);
    history::ComponentHistory written;
    // Two years back, a day between runs.
    constexpr std::int64_t kStart = 788918400;  // 2026-01-01 in seconds since 2001
    for (std::size_t at = 0; at < table->size(); ++at) {
        // A skipped item still uses up its index, so the pattern of failures depends on positions
        // in the table.
        const plist::DictionaryRef auEntry = table->at(at).asDictionary();
        if (!auEntry)
            continue;
        // One match serves all the runs and the switch-off of an entry, which files them under the
        // same component.
        const history::Match match = matches.of(*auEntry);
        for (std::size_t run = 0; run < runs; ++run) {
            history::Run one;
            one.time = plist::Date{kStart + static_cast<std::int64_t>(run) * 86400, 0};
            // Adding the index shifts the failures from entry to entry: entry 3 fails in runs 7
            // and 17, entry 4 in runs 6 and 16. With fewer than ten runs, some entries never fail.
            const bool fails = (at + run) % 10 == 0;
            one.result = fails ? result::kFailed : result::kPassed;
            // Durations spread from 0.25 to 10.15 seconds. Entry 1 in run 3 gives (7 + 3) % 100 /
            // 10 + 0.25, which is 1.25.
            one.seconds = 0.25 + static_cast<double>((at * 7 + run) % 100) / 10;
            one.toolVersion = "66304";
            // Each run sees a version one higher than the run before, so run 3 has 0x10003.
            one.declaredVersion = static_cast<std::int32_t>(0x10000 + run);
            one.filesStamp = "1234567:40960:1767225600123456789:1767225600123456789 1234568:1830:"
                             "1767225600123456789:1767225600123456789 -";
            if (fails)
                one.failingLines = {"FAIL: render: 128 frames of silence where a signal was expected",
                    "ERROR: parameter 3 (Mix) is outside its range after reset"};
            written.addRun(match, std::move(one));
        }
        // Entries 0, 50, 100 and so on. The time and version continue the series by one step:
        // after 20 runs, numbered 0 to 19, the switch-off falls on day 20 with version 0x10014.
        if (at % 50 == 0)
            written.recordSwitchedOff(match,
                history::SwitchedOff{plist::Date{kStart + static_cast<std::int64_t>(runs) * 86400, 0},
                    history::kWhyFailed, "FAIL: render: 128 frames of silence where a signal was expected",
                    static_cast<std::int32_t>(0x10000 + runs),
                    "1234567:40960:1767225600123456789:1767225600123456789 - -"});
    }
    const std::string path = home + "/Library/Application Support/AUValidation/History.plist";
    // A returned value is the failure, so an empty result means the file was written. The start-up
    // benchmark that runs this program aborts on a non-zero exit status.
    if (const auto failure = history::writeHistory(written, path)) {
        std::fprintf(stderr, "make-bench-history: %s: %s\n", failure->path.c_str(), failure->reason.c_str());
        return 1;
    }
    return 0;
}
