// The stand-in host application: it rebuilds a wiped component cache and says what it did.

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
    const int written = kalto::rescanIfWiped(tesmo);
    if (written < 0)
        std::printf("Kalto: started; the component cache is up to date\n");
    else
        std::printf("Kalto: started; scanned %d components and wrote a new component cache\n", written);
    return 0;
}
