// SPDX-License-Identifier: MIT
#include "OrderedLookup.h"

#include <algorithm>

namespace registry {

// Keeps the flat list of registrations, by folder and then bundle name, that full lookups walk. A
// rebuild gives each record its place in the list and stores the same number in the code table, so
// an exact lookup asks the table while others scan the list. Positions hold only until the next
// rebuild, which has to follow a change to the folders' records.
void rebuildIndex(RegistryState& s)
{
    ++s.changes;
    s.order.clear();
    for (const FolderState& folder : s.folders) {
        for (const auto& [name, bundle] : folder.bundles) {
            for (ComponentRecord* record : bundle.records) {
                record->position = s.order.size();
                s.order.push_back(record);
            }
        }
    }
    s.index.clear();
    s.index.reserve(s.order.size());
    for (const ComponentRecord* record : s.order) {
        const ComponentDescription& d = record->registration.description;
        s.index.add(
            d.componentType, d.componentSubType, d.componentManufacturer, d.componentFlags, record->position);
    }
    s.index.build();
}

std::size_t nextMatch(const RegistryState& s, std::size_t from, const ComponentDescription* looking)
{
    if (looking == nullptr) {
        // With no description each record matches, so the answer is from itself, capped at the
        // size that means none is left.
        return std::min(from, s.order.size());
    }
    if (isExactDescription(*looking)) {
        const CodeTable::Entry* found = s.index.find(*looking, static_cast<std::uint32_t>(from));
        return found != nullptr ? found->position : s.order.size();
    }
    for (std::size_t at = from; at < s.order.size(); ++at) {
        if (descriptionMatches(s.order[at]->registration.description, *looking)) {
            return at;
        }
    }
    return s.order.size();
}

ComponentRecord* successorOf(const RegistryState& s, const ComponentRecord& replaced)
{
    // Without paths there is no bundle to compare, so no successor can be told.
    if (replaced.paths == nullptr) {
        return nullptr;
    }
    for (ComponentRecord* record : s.order) {
        if (sameCodesAndFlags(record->registration.description, replaced.registration.description)
            && record->paths != nullptr && record->paths->bundlePath == replaced.paths->bundlePath) {
            return record;
        }
    }
    return nullptr;
}

}  // namespace registry
