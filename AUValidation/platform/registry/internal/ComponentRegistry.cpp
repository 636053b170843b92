// SPDX-License-Identifier: MIT
#include "ComponentRegistry.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BundleLoading.h"
#include "CodeTable.h"
#include "FolderIndex.h"
#include "FolderScan.h"
#include "Paths.h"
#include "RegistryState.h"

namespace registry {

namespace {

using Clock = RegistryState::Clock;

void rebuildIndex(RegistryState& s)
{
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

// After a full read: each folder that has settled gets its index, when every bundle in it has
// settled too (a stamp too recent to trust would let a later change pass unseen).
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
        if (settled)
            writeFolderIndex(s.options.indexFolder, index);
    }
}

void forgetListedBundles(RegistryState& s)
{
    for (FolderState& folder : s.folders) {
        for (auto& [name, listed] : folder.bundles)
            forgetWatches(s, listed);
        folder.bundles.clear();
    }
}

// Every bundle the indexes list is watched without being read, so that one changed later is
// read at the next look. False when one cannot be: none is then watched, and the folders are
// read in full instead, where a bundle that cannot be watched is stamped.
bool watchListedBundles(RegistryState& s, const std::vector<ReadFolderIndex>& indexes)
{
    for (std::size_t f = 0; f < indexes.size(); ++f) {
        FolderState& folder = s.folders[f];
        for (std::uint32_t b = 0; b < indexes[f].bundles.size(); ++b) {
            auto [it, added] = folder.bundles.try_emplace(indexes[f].nameOf(b));
            if (!added)
                continue;
            BundleState& bundle = it->second;
            bundle.path = folder.path + "/" + it->first;
            bundle.watched = s.watcher.watch(bundle.path, &bundle, bundle.watches);
            if (!bundle.watched) {
                forgetListedBundles(s);
                return false;
            }
        }
    }
    return true;
}

// Whether every bundle an index lists has the stamps it recorded: the folder's own stamp says
// that no bundle came, went or was renamed, these that none changed.
bool listedBundlesUnchanged(const std::string& folderPath, const ReadFolderIndex& index)
{
    std::string path;
    for (const ReadFolderIndex::Listed& listed : index.bundles) {
        path.assign(folderPath).append("/").append(index.text(listed.name));
        const std::string resourcePath = resourceFilePathOf(path, std::string(index.text(listed.executable)));
        if (!(stampBundle(path, resourcePath) == listed.stamps))
            return false;
    }
    return true;
}

// Whether an index lists every bundle the folder holds now, and no other.
bool listsEveryBundle(const std::string& folderPath, const ReadFolderIndex& index)
{
    const std::map<std::string, ino_t> present = listBundles(folderPath);
    if (present.size() != index.bundles.size())
        return false;
    std::size_t b = 0;
    for (const auto& [name, inode] : present) {
        if (index.text(index.bundles[b++].name) != name)
            return false;
    }
    return true;
}

bool indexesStillHold(const RegistryState& s)
{
    for (std::size_t f = 0; f < s.diskIndexes.size(); ++f) {
        if (!listedBundlesUnchanged(s.folders[f].path, s.diskIndexes[f]))
            return false;
    }
    return true;
}

// At the first look: when every folder has an index whose stamp is the folder's stamp now (and
// the folder had settled when it was written) and that lists the bundles the folder holds, every
// bundle they list has the stamps recorded, and (where asked) every listed bundle can be
// watched, lookups are answered from the indexes.
// A listed bundle is watched before it is stamped, so that a change after its stamp is seen.
bool answerFromIndexes(RegistryState& s)
{
    if (s.options.indexFolder.empty() || !s.options.watchBundles)
        return false;
    std::vector<bundle::FileStamp> stamps;
    std::vector<ReadFolderIndex> indexes;
    const std::int64_t now = bundle::wallClockNs();
    for (const FolderState& folder : s.folders) {
        const bundle::FileStamp stamp = folderStampOf(folder.path);
        std::optional<ReadFolderIndex> index
            = readFolderIndex(folderIndexPath(s.options.indexFolder, folder.path), folder.path);
        if (!index && !stamp.exists()) {
            index = ReadFolderIndex{};  // an absent folder needs no index
        }
        if (!index || bundle::isRecent(stamp, now) || !(index->stamp == stamp)
            || !listsEveryBundle(folder.path, *index)) {
            return false;
        }
        stamps.push_back(stamp);
        indexes.push_back(std::move(*index));
    }
    if (s.options.watchIndexedBundles && !watchListedBundles(s, indexes))
        return false;
    std::size_t total = 0;
    for (std::size_t f = 0; f < s.folders.size(); ++f) {
        if (!listedBundlesUnchanged(s.folders[f].path, indexes[f])) {
            forgetListedBundles(s);
            return false;
        }
        total += indexes[f].registrations.size();
    }
    for (std::size_t f = 0; f < s.folders.size(); ++f) {
        s.folders[f].stamp = stamps[f];
        s.folders[f].recent = false;
    }
    s.diskTable.clear();
    s.diskTable.reserve(total);
    for (std::size_t f = 0; f < indexes.size(); ++f) {
        for (std::size_t r = 0; r < indexes[f].registrations.size(); ++r) {
            const FolderIndex::Codes& codes = indexes[f].registrations[r].codes;
            s.diskTable.add(codes.type, codes.subType, codes.manufacturer, codes.flags,
                ((static_cast<std::uint64_t>(f) << 32) | r) + 1);
        }
    }
    s.diskTable.build();
    s.diskIndexes = std::move(indexes);
    s.fromIndexes = true;
    return true;
}

// Back to reading every folder in full; the bundles read so far are kept.
void stopAnsweringFromIndexes(RegistryState& s)
{
    s.fromIndexes = false;
    s.diskIndexes.clear();
    s.diskTable.clear();
    for (FolderState& folder : s.folders) {
        folder.recent = true;
    }
    s.lookNow = true;
}

void bringUpToDate(RegistryState& s)
{
    configureIfNeeded(s);
    const Clock::time_point now = Clock::now();
    if (!s.lookNow && now - s.lastLook < s.options.recheckInterval) {
        return;
    }
    s.lookNow = false;
    s.lastLook = now;
    ++s.looks;
    if (std::exchange(s.firstLook, false) && answerFromIndexes(s)) {
        return;
    }
    if (s.fromIndexes) {
        bool same = true;
        for (const FolderState& folder : s.folders) {
            same = same && folderStampOf(folder.path) == folder.stamp;
        }
        // A listed bundle that changed may have changed what the index says: the watcher tells
        // of one that is watched; an unwatched one is stamped again.
        if (same && (s.options.watchIndexedBundles || indexesStillHold(s)) && !reloadChangedBundles(s)) {
            return;
        }
        stopAnsweringFromIndexes(s);
    }
    bool changed = false;
    for (FolderState& folder : s.folders) {
        const bundle::FileStamp stamp = folderStampOf(folder.path);
        if (folder.recent || !(stamp == folder.stamp)) {
            rescanFolder(s, folder, stamp);
            changed = true;
        }
    }
    if (reloadChangedBundles(s)) {
        changed = true;
    }
    if (changed) {
        rebuildIndex(s);
        writeIndexes(s);
    }
}

// Reads every folder in full if lookups were answered from the indexes.
void readEverything(RegistryState& s)
{
    if (s.fromIndexes) {
        stopAnsweringFromIndexes(s);
        bringUpToDate(s);
    }
}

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

// An exact lookup answered from the indexes, confirmed against the bundles they name: each
// bundle the indexes say registers the looked-for codes, in the folders' order up to the first
// whose flags match, is read and must say what its index says; the answer is then that bundle's
// own record. Nothing when a bundle says otherwise, and nothing when the indexes name no bundle
// (only reading every bundle can tell that none registers the codes): the caller then reads
// everything.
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

// The first position at or after from that matches, or order.size().
std::size_t nextMatch(const RegistryState& s, std::size_t from, const ComponentDescription* looking)
{
    if (looking == nullptr) {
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

// A later reading of the folders replaces the records of bundles it read again, unchanged ones
// too: the record that stands now for the same registration of the same bundle, if any.
ComponentRecord* successorOf(const RegistryState& s, const ComponentRecord& replaced)
{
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

}  // namespace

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

Options Options::standard()
{
    return Options(
        {bundle::expandTilde("~/Library/Audio/Plug-Ins/Components"), "/Library/Audio/Plug-Ins/Components"},
        bundle::appendPathComponent(bundle::userCacheFolder(), "ComponentRegistry"));
}

Options Options::forValidationTool()
{
    Options options = standard();
    options.watchIndexedBundles = false;
    return options;
}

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

std::size_t registeredComponentCount()
{
    RegistryState& s = state();
    std::lock_guard lock(s.mutex);
    bringUpToDate(s);
    readEverything(s);
    return s.order.size();
}

}  // namespace registry
