// SPDX-License-Identifier: MIT
#include "IndexTrust.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BundleLoading.h"
#include "FolderScan.h"

namespace registry {

namespace {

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

// Each folder's index with the folder's stamp now, when every one may answer: its stamp is the
// folder's now (and the folder had settled when it was written) and it lists the bundles the
// folder holds. Nothing when one may not.
struct HeldIndexes {
    std::vector<bundle::FileStamp> stamps;
    std::vector<ReadFolderIndex> indexes;
};
std::optional<HeldIndexes> indexesMatchingFolders(const RegistryState& s)
{
    HeldIndexes held;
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
            return std::nullopt;
        }
        held.stamps.push_back(stamp);
        held.indexes.push_back(std::move(*index));
    }
    return held;
}

// The indexes' registrations by codes, in the folders' order, valued as RegistryState::diskTable
// says.
void fillDiskTable(CodeTable& table, const std::vector<ReadFolderIndex>& indexes)
{
    std::size_t total = 0;
    for (const ReadFolderIndex& index : indexes)
        total += index.registrations.size();
    table.clear();
    table.reserve(total);
    for (std::size_t f = 0; f < indexes.size(); ++f) {
        for (std::size_t r = 0; r < indexes[f].registrations.size(); ++r) {
            const FolderIndex::Codes& codes = indexes[f].registrations[r].codes;
            table.add(codes.type, codes.subType, codes.manufacturer, codes.flags,
                ((static_cast<std::uint64_t>(f) << 32) | r) + 1);
        }
    }
    table.build();
}

}  // namespace

bool indexesStillHold(const RegistryState& s)
{
    for (std::size_t f = 0; f < s.diskIndexes.size(); ++f) {
        if (!listedBundlesUnchanged(s.folders[f].path, s.diskIndexes[f]))
            return false;
    }
    return true;
}

bool answerFromIndexes(RegistryState& s)
{
    if (s.options.indexFolder.empty() || !s.options.watchBundles)
        return false;
    std::optional<HeldIndexes> held = indexesMatchingFolders(s);
    if (!held)
        return false;
    if (s.options.watchIndexedBundles && !watchListedBundles(s, held->indexes))
        return false;
    for (std::size_t f = 0; f < s.folders.size(); ++f) {
        if (!listedBundlesUnchanged(s.folders[f].path, held->indexes[f])) {
            forgetListedBundles(s);
            return false;
        }
    }
    for (std::size_t f = 0; f < s.folders.size(); ++f) {
        s.folders[f].stamp = held->stamps[f];
        s.folders[f].recent = false;
    }
    fillDiskTable(s.diskTable, held->indexes);
    s.diskIndexes = std::move(held->indexes);
    s.fromIndexes = true;
    ++s.changes;
    return true;
}

void stopAnsweringFromIndexes(RegistryState& s)
{
    ++s.changes;
    s.fromIndexes = false;
    s.diskIndexes.clear();
    s.diskTable.clear();
    for (FolderState& folder : s.folders) {
        folder.recent = true;
    }
    s.lookNow = true;
}

}  // namespace registry
