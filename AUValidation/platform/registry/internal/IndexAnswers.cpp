// SPDX-License-Identifier: MIT
#include "IndexAnswers.h"

#include <cstddef>
#include <cstdint>

#include "FolderScan.h"

namespace registry {

namespace {

// The bundle an index lists, read now if it has not been, when it registers just what the
// index says of it: the same codes and flags in the same order, from the same resource file.
// Null when it does not, or is not there: the indexes are then not believed.
BundleState* confirmedBundle(RegistryState& s, std::size_t folderIndex, std::uint32_t listedBundle)
{
    const ReadFolderIndex& index = s.diskIndexes[folderIndex];
    const ReadFolderIndex::Listed& listed = index.bundles[listedBundle];
    BundleState* bundle = readBundle(s, folderIndex, index.nameOf(listedBundle));
    if (bundle == nullptr || bundle->confirmed)
        return bundle;
    if (bundle->executable != index.text(listed.executable)
        || bundle->records.size() != listed.registrationCount)
        return nullptr;
    for (std::uint32_t r = 0; r < listed.registrationCount; ++r) {
        const FolderIndex::Codes& said = index.registrations[listed.firstRegistration + r].codes;
        if (!sameCodesAndFlags(bundle->records[r]->registration.description,
                {said.type, said.subType, said.manufacturer, said.flags, 0}))
            return nullptr;
    }
    bundle->confirmed = true;
    return bundle;
}

}  // namespace

std::optional<Component> findFromIndexes(RegistryState& s, const ComponentDescription& looking)
{
    const CodeTable::Range named = s.diskTable.entriesOf(looking);
    for (const CodeTable::Entry* entry = named.first; entry != named.last; ++entry) {
        const std::size_t f = static_cast<std::size_t>((entry->value - 1) >> 32);
        const auto r = static_cast<std::uint32_t>(entry->value - 1);
        BundleState* bundle = confirmedBundle(s, f, s.diskIndexes[f].registrations[r].bundle);
        if (bundle == nullptr)
            return std::nullopt;
        if (!flagsMatch(entry->flags, looking))
            continue;
        for (ComponentRecord* record : bundle->records) {
            if (descriptionMatches(record->registration.description, looking))
                return record;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace registry
