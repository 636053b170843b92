// SPDX-License-Identifier: MIT
#include "TableOffers.h"

#include <cstdio>

#include "Application.h"
#include "ClearedList.h"
#include "LocalizedFormat.h"

OwnFileStore TableOffers::store() const
{
    return mFolder ? OwnFileStore(*mFolder) : OwnFileStore::applicationSupport();
}

std::string TableOffers::choicesPath() const
{
    return store().pathOf(choices::kChoicesFolder);
}

// Any earlier offer is dropped first, so each early return leaves acceptChoices with nothing to
// apply.
TableOffers::ChoicesLine TableOffers::offerChoices(const plist::Array* table, bool atStartUp)
{
    mOffered.reset();
    if (atStartUp && (table == nullptr || table->size() == 0))
        return {};
    const choices::ChoicesRead read = choices::readChoices(choicesPath());
    const choices::Snapshot* snapshot = snapshotToOffer(read.snapshots, atStartUp);
    const ChoicesRestore plan = snapshot != nullptr ? planChoicesRestore(*snapshot, table) : ChoicesRestore();
    // Covers a missing record as well, since its plan is empty. When asked for by the user, the
    // line is shown even so.
    if (atStartUp && plan.toSwitchOff.empty())
        return {};
    ChoicesLine line;
    line.shown = true;
    if (snapshot == nullptr) {
        line.text = toolkit::localizedString("There are no earlier choices to restore.");
        return line;
    }
    // The number is what the plan gives as switchedOff, not the length of toSwitchOff, which
    // decides only whether the line appears at start-up.
    line.text = localizedFormat(toolkit::localizableKey("Kalto rescanned your components. Before, you "
                                                        "had switched off %1 of them."),
        {std::to_string(plan.switchedOff)});
    line.offersSwitchOff = true;
    // A copy, because the records just read go away with this call while the offer waits for an
    // answer.
    mOffered = *snapshot;
    return line;
}

// Plans again from the kept record rather than reusing the plan behind the line, so the result
// fits the table as it stands at the click.
std::optional<ChoicesRestore> TableOffers::acceptChoices(const plist::Array* table)
{
    if (!mOffered)
        return std::nullopt;
    ChoicesRestore plan = planChoicesRestore(*mOffered, table);
    mOffered.reset();
    return plan;
}

void TableOffers::dismissChoices()
{
    const std::optional<choices::Snapshot> offered = std::move(mOffered);
    // Moving from an optional leaves it engaged, so the reset is what ends the offer. It ends even
    // when writing the dismissal fails, which is only logged.
    mOffered.reset();
    if (offered)
        if (const auto failure = choices::dismissSnapshot(offered->time, choicesPath()))
            std::fprintf(stderr, "AUValidation: %s: %s\n", failure->path.c_str(), failure->reason.c_str());
}

std::optional<bundle::FileWriteError> TableOffers::keepBeforeWipe(const plist::Array* table,
    std::string_view why, const std::string& cachePath, const std::string& checksumPath) const
{
    if (table == nullptr || table->size() == 0)
        return std::nullopt;
    // A failure here does not yet stop the wipe; the choices may still be recorded, and one of the
    // two is enough.
    auto kept = cleared::keepPair(store(), cachePath, checksumPath);
    if (kept)
        std::fprintf(stderr, "AUValidation: the cleared list was not kept: %s: %s\n", kept->path.c_str(),
            kept->reason.c_str());
    // A table that could not be read has no choices to record; the last record stays.
    std::vector<plist::DictionaryRef> entries = choices::recordedEntries(table);
    if (entries.empty())
        return std::nullopt;
    const auto recorded = choices::recordSnapshot(std::move(entries), why, choices::now(), choicesPath());
    if (!recorded)
        return std::nullopt;
    std::fprintf(stderr, "AUValidation: the choices were not recorded: %s: %s\n", recorded->path.c_str(),
        recorded->reason.c_str());
    // Reached only when the recording failed. If the pair was kept, this is empty and the wipe may
    // go on; otherwise it carries the pair's error, which forbids it.
    return kept;
}

bool TableOffers::offersClearedList(const plist::Array* table, bool leftAsFound) const
{
    // The store is asked last, so the kept lists are read only when the window is empty and the
    // pair is not left as found.
    return !leftAsFound && (table == nullptr || table->size() == 0) && clearedList() != nullptr;
}

plist::DictionaryRef TableOffers::clearedList() const
{
    return cleared::newestList(store());
}
