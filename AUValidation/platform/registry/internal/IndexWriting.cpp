// SPDX-License-Identifier: MIT
#include "IndexWriting.h"

namespace registry {

// Turns the record of each settled folder into a FolderIndex and writes it out. Bundles go in by
// name and registrations in record order, because the checks made when an index is used compare
// both in sequence.
void writeIndexes(const RegistryState& s)
{
    if (s.options.indexFolder.empty())
        return;
    for (const FolderState& folder : s.folders) {
        if (!folder.stamp.exists() || folder.recent)
            continue;
        FolderIndex index;
        index.folderPath = folder.path;
        index.stamp = folder.stamp;
        bool settled = true;
        for (const auto& [name, bundle] : folder.bundles) {
            settled = settled && bundle.loadedAtLook != 0 && bundle.settled;
            FolderIndex::Bundle& entry = index.bundles.emplace_back();
            entry.name = name;
            entry.executable = bundle.executable;
            entry.stamps = bundle.stamps;
            for (const ComponentRecord* record : bundle.records) {
                const ComponentDescription& d = record->registration.description;
                entry.registrations.push_back(
                    {d.componentType, d.componentSubType, d.componentManufacturer, d.componentFlags});
            }
        }
        // One unread or unsettled bundle holds back the whole folder's index; a folder without
        // bundles still gets one, with an empty list.
        if (settled)
            writeFolderIndex(s.options.indexFolder, index);
    }
}

}  // namespace registry
