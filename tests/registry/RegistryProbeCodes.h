// SPDX-License-Identifier: MIT
#pragma once
// The components the differential test's studio may register, and that the probe looks up.

#include <string>
#include <vector>

namespace probe {

inline constexpr const char* kType = "aufx";
inline constexpr const char* kManufacturer = "Mfgr";

inline std::vector<std::string> subtypes()
{
    std::vector<std::string> all;
    for (int n = 0; n < 8; ++n)
        all.push_back("cod" + std::to_string(n));
    return all;
}

}  // namespace probe
