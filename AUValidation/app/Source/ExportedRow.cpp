// SPDX-License-Identifier: MIT
#include "ExportedRow.h"

#include "CacheEntry.h"
#include "InstalledComponent.h"

// Looks up the entry's installed component once and lets that answer settle the path, the
// installed version, the row texts and the on state.
ExportedEntry exportedEntryOf(const plist::Dictionary& auEntry, RunEnding ending)
{
    ExportedEntry row;
    const auto installed = installedComponentOf(auEntry);
    row.installed = installed.has_value();
    if (installed) {
        row.path = installed->bundlePath;
        if (installed->declaredVersion)
            row.installedVersion = packedVersionText(*installed->declaredVersion);
    }
    RowTexts texts = rowTexts(auEntry, {row.installed, ending});
    row.name = std::move(texts.name);
    row.maker = std::move(texts.maker);
    row.version = std::move(texts.version);
    row.result = std::move(texts.result);
    row.resultCode = entry::resultCode(auEntry);
    // An entry enabled in the cache but no longer installed is given as off.
    row.on = row.installed && entry::enableState(auEntry);
    return row;
}
