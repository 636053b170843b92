// SPDX-License-Identifier: MIT
#include "BundleStamps.h"

namespace registry {

std::string resourceFilePathOf(const std::string& bundlePath, const std::string& executable)
{
    return executable.empty() ? std::string() : bundlePath + "/Contents/Resources/" + executable + ".rsrc";
}

BundleStamps stampBundle(const std::string& bundlePath, const std::string& resourceFilePath)
{
    BundleStamps stamps;
    stamps.folder = stampOf(bundlePath);
    stamps.contents = stampOf(bundlePath + "/Contents");
    stamps.infoPlist = stampOf(bundlePath + "/Contents/Info.plist");
    if (!resourceFilePath.empty())
        stamps.resourceFile = stampOf(resourceFilePath);
    return stamps;
}

bool isRecent(const BundleStamps& stamps, std::int64_t takenAt)
{
    return isRecent(stamps.folder, takenAt) || isRecent(stamps.contents, takenAt)
        || isRecent(stamps.infoPlist, takenAt) || isRecent(stamps.resourceFile, takenAt);
}

}  // namespace registry
