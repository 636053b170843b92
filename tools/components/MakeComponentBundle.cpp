// SPDX-License-Identifier: MIT
// Build step: lays out one component bundle around a built shared library.
//   auv_make_component_bundle FOLDER BUNDLE_NAME LIBRARY TYPE SUBTYPE MANUFACTURER VERSION
//                             NAME FACTORY
// writes FOLDER/BUNDLE_NAME.component with an Info.plist whose AudioComponents entry and thng
// resource both declare the codes and version, and the library as its executable.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ComponentBundleWriter.h"
#include "FourCharCode.h"

// Writes the whole bundle with a placeholder executable first, then copies the library over the
// placeholder. Every failure prints a message and returns 1, which lets a build stop on it.
int main(int argc, char** argv)
{
    // Nine arguments plus the program's own name.
    if (argc != 10) {
        std::fputs("usage: auv_make_component_bundle FOLDER BUNDLE_NAME LIBRARY TYPE SUBTYPE "
                   "MANUFACTURER VERSION NAME FACTORY\n",
            stderr);
        return 1;
    }
    const std::string folder = argv[1];
    const std::string bundleName = argv[2];
    const std::filesystem::path library = argv[3];

    registry::AudioComponentSpec entry;
    entry.type = argv[4];
    entry.subtype = argv[5];
    entry.manufacturer = argv[6];
    // Base 0 takes decimal, hexadecimal and octal: 0x10000 gives 65536 and 010 gives 8. Text that
    // does not start with a number gives 0.
    entry.version = std::strtoll(argv[7], nullptr, 0);
    entry.name = argv[8];
    entry.factoryFunction = argv[9];

    // The property list keeps the codes as text, while the thng record needs them packed, so they
    // are converted here and checked before anything is written.
    const auto type = registry::fourCharCode(entry.type);
    const auto subType = registry::fourCharCode(entry.subtype);
    const auto manufacturer = registry::fourCharCode(entry.manufacturer);
    if (!type || !subType || !manufacturer) {
        std::fputs("auv_make_component_bundle: codes must be four characters\n", stderr);
        return 1;
    }
    registry::ThngSpec thng;
    thng.type = *type;
    thng.subType = *subType;
    thng.manufacturer = *manufacturer;
    // The record has 32 bits for the version, so the two declarations agree only for values that
    // fit.
    thng.version = static_cast<std::int32_t>(entry.version);

    registry::BundleSpec described;
    // executableName stays empty, so the executable takes the bundle's name; the copy's target
    // path below depends on that.
    described.name = bundleName;
    described.audioComponents.push_back(entry);
    described.thngs.push_back(thng);

    std::error_code error;
    // The error is not looked at here, because writeComponentBundle refuses a folder that does not
    // exist.
    std::filesystem::create_directories(folder, error);
    if (!registry::writeComponentBundle(folder, described)) {
        std::fprintf(stderr, "auv_make_component_bundle: cannot write %s.component in %s\n",
            bundleName.c_str(), folder.c_str());
        return 1;
    }
    const auto executable
        = std::filesystem::path(folder) / (bundleName + ".component") / "Contents" / "Pelto" / bundleName;
    // The placeholder is already at this path, so without overwrite_existing the copy would fail.
    std::filesystem::copy_file(library, executable, std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        std::fprintf(stderr, "auv_make_component_bundle: cannot copy %s: %s\n", library.c_str(),
            error.message().c_str());
        return 1;
    }
    return 0;
}
