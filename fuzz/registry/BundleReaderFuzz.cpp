// SPDX-License-Identifier: MIT
// A component bundle made of the input, read as the registry reads every installed bundle:
// the first four bytes (big-endian) give the length of the Info.plist, the rest is the
// resource file. Whatever the bytes, the reader registers something or nothing; it never
// crashes, and every registration has a description read from the files.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "BundleReader.h"

namespace {

std::string gScratch;

void removeScratch()
{
    std::error_code ignored;
    std::filesystem::remove_all(gScratch, ignored);
}

// One scratch bundle for the whole run, removed when the run ends.
const std::string& bundlePath()
{
    static const std::string path = [] {
        // In memory where the system has a tmpfs for it: each input is two files written.
        char pattern[] = "/dev/shm/bundle-fuzz-XXXXXX";
        if (::access("/dev/shm", W_OK) != 0)
            std::strcpy(pattern, "/tmp/bundle-fuzz-XXXXXX");
        gScratch = ::mkdtemp(pattern);
        std::atexit(removeScratch);
        const std::string bundle = gScratch + "/Fuzz.component";
        for (const std::string& folder : {bundle, bundle + "/Contents", bundle + "/Contents/Resources"})
            ::mkdir(folder.c_str(), 0755);
        return bundle;
    }();
    return path;
}

// A plain write: the atomic writer syncs to disk, which would make each input cost milliseconds.
void put(const std::string& path, const std::uint8_t* begin, const std::uint8_t* end)
{
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(begin, 1, static_cast<std::size_t>(end - begin), file);
        std::fclose(file);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 4)
        return 0;
    const std::size_t plistSize = std::min<std::size_t>(
        size - 4, (std::size_t{bytes[0]} << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]);
    const std::uint8_t* plist = bytes + 4;
    const std::uint8_t* resources = plist + plistSize;
    const std::string& bundle = bundlePath();
    put(bundle + "/Contents/Info.plist", plist, plist + plistSize);
    // Whatever the Info.plist names, the resource file is found only under this name.
    put(bundle + "/Contents/Resources/Fuzz.rsrc", resources, bytes + size);
    const registry::BundleContents contents = registry::readComponentBundle(bundle);
    if (contents.bundlePath != bundle)
        __builtin_trap();
    for (const registry::Registration& registration : contents.registrations)
        if (registration.audioComponent && registration.thngVersion)
            __builtin_trap();  // one comes from the Info.plist, the other from a resource
    return 0;
}
