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
