// SPDX-License-Identifier: MIT
#pragma once
// A save killed between its two renames leaves the new cache beside the old checksum, with the
// new checksum and the old cache as temporary files beside them. Either makes a matching pair
// again: the new checksum renamed into place (the save completed), or the old cache put back
// (the save undone). A kept old cache is put back only when it is not older than the cache in
// place: an older one is what some earlier save replaced, and putting it back would undo a
// newer save of the host's.

#include <functional>
#include <string>

namespace cache {

enum class Mending { None, ChecksumRolledForward, CacheRolledBack };

// When the pair on disk does not match and a temporary file of a writer that no longer runs
// makes it match, puts that file in place (forward preferred) and removes the dead writers'
// other temporary files. Takes the utility's save lock meanwhile. None when the pair matches,
// or nothing left behind matches.
enum class MendWays { ForwardOrBack, ForwardOnly };
Mending mendFromLeftovers(
    const std::string& cachePath, const std::string& checksumPath, MendWays ways = MendWays::ForwardOrBack);

// Removes what dead writers left beside a pair that matches, when the utility's save lock can be
// had at once and pairStillWhole (asked under the lock) says the pair is still the one that
// was seen to match. Nothing is taken or asked when nothing is left behind.
void removeDeadLeftovers(const std::string& cachePath, const std::string& checksumPath,
    const std::function<bool()>& pairStillWhole);

}  // namespace cache
