// SPDX-License-Identifier: MIT
#pragma once
// The utility without its window: reads the component cache as it stands, validates what
// --validate names with the built-in tool, unticks what failed on --deselect-failed, writes
// the cache back on --save as OK does, and reports. No display is used; nothing is wiped, the
// host is never started, and without --save no file of the host's is written.

#include "UtilityOptions.h"

namespace cli {

// The exit status: kExitNoProblem, kExitProblem, kExitUsage or kExitEnvironment.
int runHeadless(const Options& options);

}  // namespace cli
