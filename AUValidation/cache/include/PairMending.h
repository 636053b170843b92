// SPDX-License-Identifier: MIT
#pragma once
// A save killed between its two renames leaves the new cache beside the old checksum, with the
// new checksum and the old cache as temporary files beside them. Either makes a matching pair
// again: the new checksum renamed into place (the save completed), or the old cache put back
// (the save undone).

#include <string>

namespace cache {

enum class Mending { None, ChecksumRolledForward, CacheRolledBack };

// When the pair on disk does not match and a temporary file of a writer that no longer runs
// makes it match, puts that file in place (forward preferred) and removes the dead writers'
// other temporary files. Takes the utility's save lock meanwhile. None when the pair matches,
// or nothing left behind matches.
Mending mendFromLeftovers(const std::string& cachePath, const std::string& checksumPath);

}  // namespace cache
