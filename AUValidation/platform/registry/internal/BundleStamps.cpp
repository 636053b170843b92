// SPDX-License-Identifier: MIT
#include "BundleStamps.h"

namespace registry {

// Must agree with the path that readBundleInfoPlist builds, since stamps of one are compared with
// stamps of the other.
std::string resourceFilePathOf(const std::string& bundlePath, const std::string& executable)
{
    return executable.empty() ? std::string() : bundlePath + "/Contents/Resources/" + executable + ".rsrc";
}

BundleStamps stampBundle(const std::string& bundlePath, const std::string& resourceFilePath)
{
    BundleStamps stamps;
    stamps.folder = bundle::fileStamp(bundlePath);
    stamps.contents = bundle::fileStamp(bundlePath + "/Contents");
    stamps.infoPlist = bundle::fileStamp(bundlePath + "/Contents/Info.plist");
    // With no path the member keeps its default value, which compares equal to another default.
    // The caller may also fill it in later, as loadBundle does.
    if (!resourceFilePath.empty())
        stamps.resourceFile = bundle::fileStamp(resourceFilePath);
    return stamps;
}

bool isRecent(const BundleStamps& stamps, std::int64_t takenAt)
{
    // One recent stamp is enough to distrust the whole set.
    return bundle::isRecent(stamps.folder, takenAt) || bundle::isRecent(stamps.contents, takenAt)
        || bundle::isRecent(stamps.infoPlist, takenAt) || bundle::isRecent(stamps.resourceFile, takenAt);
}

}  // namespace registry
