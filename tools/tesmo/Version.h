// SPDX-License-Identifier: MIT
#pragma once
// The tool's version. The validator runner accepts major <= 10, minor <= 20, revision <= 40.

namespace tesmo {

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 4;
inline constexpr int kVersionRevision = 2;

}  // namespace tesmo
