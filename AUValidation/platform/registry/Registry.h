// SPDX-License-Identifier: MIT
#pragma once
// Configuration of the component registry: one options value, set once per process before its
// first lookup.

#include <cstddef>
#include <cstdint>

#include "RegistryOptions.h"

namespace registry {

// Drops every registration; the folders are read again at the next lookup. A process sets its
// options once, before its first lookup (a test sets them again to start as a new process
// would); one that never sets them has Options::standard(), taken at its first lookup.
void configure(Options options);
Options currentOptions();

// The next lookup looks at the folders whatever the interval (for a caller that has just
// changed them itself).
void noticeChangesAtNextLookup();

// A count of the steps that may have changed what a lookup answers (a bundle read, gone or read
// again, the folders set, the indexes taken up or left), after looking at the folders first if
// due and lookFirst is set, as a lookup would. While the count stays the same, every lookup
// gives the answer it gave before, so an answer kept with the count it was given under can be
// used again for as long as the count is unchanged.
std::uint64_t registrationChanges(bool lookFirst = true);

// The number of components registered now (after looking at the folders if due).
std::size_t registeredComponentCount();

}  // namespace registry
