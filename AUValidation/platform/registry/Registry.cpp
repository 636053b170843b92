// SPDX-License-Identifier: MIT
// The registry's configuration, and the calls that ask it about itself rather than a component.

#include "Registry.h"

#include <mutex>
#include <utility>

#include "Refresh.h"
#include "RegistryState.h"

namespace registry {

// Each call here takes the mutex of the one shared registry state for its whole length and calls
// the helpers with it held. Setting options or asking for a look only changes that state; the
// folders are read by later calls that bring it up to date.
void configure(Options options)
{
    RegistryState& s = state();
    std::lock_guard lock(s.mutex);
    s.configured = true;
    s.options = std::move(options);
    resetFolders(s);
}

Options currentOptions()
{
    RegistryState& s = state();
    std::lock_guard lock(s.mutex);
    configureIfNeeded(s);
    return s.options;
}

void noticeChangesAtNextLookup()
{
    RegistryState& s = state();
    std::lock_guard lock(s.mutex);
    s.lookNow = true;
}

std::uint64_t registrationChanges(bool lookFirst)
{
    RegistryState& s = state();
    std::lock_guard lock(s.mutex);
    if (lookFirst)
        bringUpToDate(s);
    return s.changes;
}

std::size_t registeredComponentCount()
{
    RegistryState& s = state();
    std::lock_guard lock(s.mutex);
    bringUpToDate(s);
    // An answer from the indexes can leave bundles unread, so everything is read before the order
    // is counted.
    readEverything(s);
    return s.order.size();
}

}  // namespace registry
