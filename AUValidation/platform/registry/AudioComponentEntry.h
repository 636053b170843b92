// SPDX-License-Identifier: MIT
#pragma once
// What a bundle's Info.plist declares of one component it registers.

#include <cstdint>
#include <string>

namespace registry {

// An entry of a bundle's Info.plist AudioComponents array, as registered.
struct AudioComponentEntry {
    std::string type;  // four characters each
    std::string subtype;
    std::string manufacturer;
    std::int64_t version = 0;
    std::string name;
    std::string factoryFunction;  // empty when absent
};

}  // namespace registry
