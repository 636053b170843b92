// SPDX-License-Identifier: MIT
#include "Quarantine.h"

#include "CacheEntry.h"
#include "ComponentOrigin.h"
#include "Components.h"
#include "InstalledComponent.h"
#include "Paths.h"

namespace history {
namespace {

// Finds the switched-off components whose bundle differs from what the history recorded.
// changedWhileSwitchedOff first builds a TableMatches, which counts every component description in
// the table, then walks the same table, looks each disabled entry up in the history and compares
// its record with the bundle as it is now. The counts must cover the whole table before the first
// lookup, because they tell whether a description is shared. The bundle reading comes in as a
// function, with a signature that bundleNowOf fits.
std::string descriptionText(const plist::Data& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// Adds to one map across all levels, so a parent and a child with equal bytes count as 2. An entry
// without a description is not counted, but its children still are.
void countDescriptions(const plist::Array& entries, std::unordered_map<std::string, std::size_t>& counts)
{
    for (const plist::Value& element : entries.items()) {
        const plist::Dictionary& auEntry = entry::asEntry(element);
        if (const plist::Data* bytes = entry::compDescBytes(auEntry))
            ++counts[descriptionText(*bytes)];
        if (const plist::Array* children = entry::childrenPointer(auEntry))
            countDescriptions(*children, counts);
    }
}

void collectChanged(const plist::Array& entries, const TableMatches& matches, const ComponentHistory& history,
    const std::function<std::optional<BundleNow>(const plist::Dictionary&)>& bundleNow,
    std::vector<plist::DictionaryRef>& into)
{
    for (const plist::Value& element : entries.items()) {
        const plist::DictionaryRef auEntry = element.asDictionary();
        // This skips the placeholder's children as well, since the descent comes later in the
        // loop.
        if (!auEntry || entry::isPlaceholder(*auEntry))
            continue;
        if (!entry::enableState(*auEntry)) {
            const Record* record = history.find(matches.of(*auEntry));
            if (record != nullptr && record->switchedOff) {
                // Asked last, so only entries that are off and have a switchedOff record cost a
                // bundle reading. Nothing returned means there is nothing to compare, and the
                // entry is left out.
                const std::optional<BundleNow> now = bundleNow(*auEntry);
                if (now && changedSince(*record->switchedOff, *now))
                    into.push_back(auEntry);
            }
        }
        if (const plist::Array* children = entry::childrenPointer(*auEntry))
            collectChanged(*children, matches, history, bundleNow, into);
    }
}

}  // namespace

std::optional<BundleNow> bundleNowOf(const plist::Dictionary& auEntry)
{
    // Not const, as FindNextComponent takes a pointer it could write through; a null first
    // argument starts the search at the beginning.
    std::optional<ComponentDescription> looking = entry::componentDescription(auEntry);
    const Component component = looking ? FindNextComponent(nullptr, &*looking) : nullptr;
    const std::optional<registry::ComponentOrigin> origin = registry::originOf(component);
    if (!origin)
        return std::nullopt;
    BundleNow now;
    // The same reading of the declared version as the table's Updated mark.
    now.declaredVersion = installedComponentFrom(component, *origin).declaredVersion;
    now.filesStamp = filesStampOf(origin->executablePath,
        bundle::appendPathComponent(origin->bundlePath, "Contents/Info.plist"), origin->resourceFilePath);
    return now;
}

// The versions are optional, so one declared on only one side counts as a change, and none on both
// sides as equal. A recorded stamp against an empty one now is also a change.
bool changedSince(const SwitchedOff& off, const BundleNow& now)
{
    if (off.declaredVersion != now.declaredVersion)
        return true;
    return !off.filesStamp.empty() && off.filesStamp != now.filesStamp;
}

TableMatches::TableMatches(const plist::Array& table)
{
    countDescriptions(table, mDescriptionCounts);
}

Match TableMatches::of(const plist::Dictionary& auEntry) const
{
    Match match{cache::entryKeyOf(auEntry), false};
    if (match.key.compDesc) {
        const auto found = mDescriptionCounts.find(descriptionText(*match.key.compDesc));
        // The entry itself accounts for one when it is in the table, so sharing starts at 2.
        match.codeShared = found != mDescriptionCounts.end() && found->second > 1;
    }
    return match;
}

std::vector<plist::DictionaryRef> changedWhileSwitchedOff(const plist::Array& table,
    const ComponentHistory& history,
    const std::function<std::optional<BundleNow>(const plist::Dictionary&)>& bundleNow)
{
    std::vector<plist::DictionaryRef> changed;
    if (history.empty())
        return changed;
    const TableMatches matches(table);
    collectChanged(table, matches, history, bundleNow, changed);
    return changed;
}

}  // namespace history
