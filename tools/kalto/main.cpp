// SPDX-License-Identifier: MIT
// The stand-in host application: it rebuilds a wiped component cache and says what it did;
// it exits with 1 when the new cache could not be written.

#include <cstdio>

#include "Bundle.h"
#include "HostScan.h"
#include "Paths.h"
#include "TesmoTool.h"

int main()
{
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
