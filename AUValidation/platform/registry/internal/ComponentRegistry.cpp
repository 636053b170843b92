// SPDX-License-Identifier: MIT
// The registry's lookups, each under the lock and after a look at the folders if one is due.

#include "ComponentRegistry.h"

#include <mutex>

#include "CodeTable.h"
#include "IndexAnswers.h"
#include "OrderedLookup.h"
#include "Refresh.h"
#include "RegistryState.h"

namespace registry {

Component findNext(Component start, const ComponentDescription* looking)
{
    RegistryState& s = state();
    std::lock_guard lock(s.mutex);
    bringUpToDate(s);
    if (s.fromIndexes && start == nullptr && looking != nullptr && isExactDescription(*looking)) {
        if (const std::optional<Component> found = findFromIndexes(s, *looking)) {
            return *found;
        }
    }
    readEverything(s);
    std::size_t from = 0;
    if (start != nullptr) {
        // A walk over every component goes on after one whose bundle was merely read again; it
        // ends at one whose bundle changed or went.
        if (!start->registered) {
            start = successorOf(s, *start);
            if (start == nullptr) {
                return nullptr;
            }
        }
        from = start->position + 1;
    }
    const std::size_t at = nextMatch(s, from, looking);
    return at < s.order.size() ? s.order[at] : nullptr;
}

std::int32_t countMatching(const ComponentDescription* looking)
{
    RegistryState& s = state();
    std::lock_guard lock(s.mutex);
    bringUpToDate(s);
    readEverything(s);
    std::int32_t count = 0;
    for (std::size_t at = nextMatch(s, 0, looking); at < s.order.size(); at = nextMatch(s, at + 1, looking)) {
        ++count;
    }
    return count;
}

std::optional<RecordCopy> recordOf(Component component)
{
    RegistryState& s = state();
    std::lock_guard lock(s.mutex);
    if (component == nullptr || !component->registered) {
        return std::nullopt;
    }
    return RecordCopy{component->registration, component->paths};
}

}  // namespace registry
