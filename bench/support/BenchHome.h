// SPDX-License-Identifier: MIT
#pragma once
// A home folder laid out as a studio's: the host's component cache with its checksum file, and
// component bundles in the user's Components folder. Shared by the cache generator and the
// benchmarks.

#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

struct StudioShape {
    std::size_t entries = 20000;  // AU entries in the cache
    std::size_t installed = 0;  // of them, how many have a registered component
    std::size_t componentsPerBundle = 1;  // how the installed ones are spread over bundles
    bool matchingChecksum = true;  // false: a checksum that does not match (start-up wipes)
    std::string componentExecutable;  // copied into every bundle when set
};

// Writes the cache, the checksum and the bundles under home; false when anything failed.
bool makeStudioHome(const std::string& home, const StudioShape& shape);

// The codes of the n-th entry's component, as the cache and the bundles hold them.
struct EntryCodes {
    std::string type, subtype, manufacturer;
};
EntryCodes entryCodes(std::size_t n);

// The code of a four-character text ("aufx").
std::uint32_t fourCharCodeOf(const std::string& text);

// The cache's path under home, and a fresh temporary folder.
std::string cachePathIn(const std::string& home);
std::string checksumPathIn(const std::string& home);
std::string makeScratchFolder(const char* what);

}  // namespace bench
