// SPDX-License-Identifier: MIT
#pragma once
// Why a file could not be written.

#include <string>

namespace bundle {

// Which file could not be written and why, in the system's words ("No space left on device").
struct FileWriteError {
    std::string path;
    std::string reason;
};

}  // namespace bundle
