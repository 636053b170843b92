// SPDX-License-Identifier: MIT
// The stand-in host application: it rebuilds a wiped component cache and says what it did;
// it exits with 1 when the new cache could not be written, with 2 for an unknown option.

#include <cstdio>
#include <string_view>

#include "Bundle.h"
#include "HostScan.h"
#include "Paths.h"
#include "TesmoTool.h"

namespace {

constexpr const char* kUsage
    = "Usage: Kalto [--help]\n"
      "The stand-in host: when its component cache (~/Library/Caches/Kalto/) has no component\n"
      "table, as after AU Validation's Rescan All or on a first start, it scans and validates every\n"
      "installed component with the built-in tool and writes the cache and its checksum anew,\n"
      "making the cache folder when it is missing. Otherwise it leaves the cache alone.\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        const std::string_view option(argv[1]);
        if ((option == "--help" || option == "-h") && argc == 2) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::fprintf(stderr, "Kalto: unknown option \"%s\"\n%s", argv[1], kUsage);
        return 2;
    }
    std::string tesmo;
    if (const auto ownBundle = bundle::mainBundlePath())
        tesmo = bundle::appendPathComponent(
            bundle::resourcesFolderOf(*ownBundle + "/Contents/Tools/AUValidation.app"), kTesmoRelativePath);
    if (!bundle::fileExists(tesmo))
        std::fprintf(
            stderr, "Kalto: the built-in validation tool is missing; components count as not validated\n");
    const kalto::RescanOutcome outcome = kalto::rescanIfWiped(tesmo);
    if (!outcome.rescanned) {
        std::printf("Kalto: started; the component cache is up to date\n");
        return 0;
    }
    if (outcome.failure) {
        std::fprintf(stderr, "Kalto: started; scanned %d components but could not write %s: %s\n",
            outcome.scanned, outcome.failure->path.c_str(), outcome.failure->reason.c_str());
        return 1;
    }
    std::printf("Kalto: started; scanned %d components and wrote a new component cache\n", outcome.scanned);
    return 0;
}
