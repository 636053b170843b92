// SPDX-License-Identifier: MIT
#include "FolderScan.h"

#include <dirent.h>
#include <sys/stat.h>

#include "BundleLoading.h"

namespace registry {

namespace {

// Lists the bundles of a components folder and brings the folder's record in line with what was
// found. A rescan compares the listing with the folder's bundle map: entries no longer present are
// unregistered and erased, while new, replaced or empty ones go through loadBundle. A single
// bundle can also be read by name, without listing the folder, and lands in the same map.
bool isComponentBundleName(const std::string& name)
{
    static const std::string suffix = ".component";
    return name.size() > suffix.size()
        && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::map<std::string, ino_t> listBundles(const std::string& folder)
{
    std::map<std::string, ino_t> found;
    DIR* dir = ::opendir(folder.c_str());
    // A folder that cannot be opened gives the same empty map as one without bundles.
    if (dir == nullptr) {
        return found;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!isComponentBundleName(name)) {
            continue;
        }
        if (entry->d_type == DT_DIR) {
            found.emplace(name, entry->d_ino);
        } else if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            const std::string path = folder + "/" + name;
            struct stat info { };
            if (::lstat(path.c_str(), &info) != 0 || !(S_ISDIR(info.st_mode) || S_ISLNK(info.st_mode)))
                continue;
            // stat follows a link, so the inode is that of its target and changes when the link
            // leads elsewhere; a dangling link is still listed, with inode 0.
            if (::stat(path.c_str(), &info) != 0)
                info.st_ino = 0;
            found.emplace(name, info.st_ino);
        }
    }
    ::closedir(dir);
    return found;
}

bundle::FileStamp folderStampOf(const std::string& path)
{
    const bundle::FileStamp stamp = bundle::fileStamp(path);
    return stamp.isFolder() ? stamp : bundle::FileStamp{};
}

void rescanFolder(RegistryState& s, FolderState& folder, const bundle::FileStamp& stamp)
{
    // Read before the listing, so the stamp's age is judged from the start of the scan, not its
    // end.
    const std::int64_t scanStart = bundle::wallClockNs();
    const std::map<std::string, ino_t> present
        = stamp.isFolder() ? listBundles(folder.path) : std::map<std::string, ino_t>{};
    for (auto it = folder.bundles.begin(); it != folder.bundles.end();) {
        if (present.count(it->first) == 0) {
            ++s.changes;
            unregister(it->second);
            // Watches are made with the BundleState's address, so they go before the erase
            // destroys it.
            forgetWatches(s, it->second);
            it = folder.bundles.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [name, inode] : present) {
        auto [it, added] = folder.bundles.try_emplace(name);
        BundleState& bundle = it->second;
        // An entry made only to be watched has inode 0 and no records, so it is loaded here too.
        if (added || bundle.inode != inode || bundle.records.empty()) {
            bundle.inode = inode;
            loadBundle(s, folder.path + "/" + name, bundle);
        }
    }
    folder.stamp = stamp;
    folder.recent = bundle::isRecent(stamp, scanStart);
}

BundleState* readBundle(RegistryState& s, std::size_t folderIndex, const std::string& name)
{
    FolderState& folder = s.folders[folderIndex];
    const auto place = folder.bundles.try_emplace(name).first;
    BundleState& bundle = place->second;
    if (bundle.loadedAtLook == 0) {
        const std::string path = folder.path + "/" + name;
        struct stat info { };
        if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            forgetWatches(s, bundle);
            folder.bundles.erase(place);
            return nullptr;
        }
        bundle.inode = info.st_ino;
        loadBundle(s, path, bundle);
    }
    // Map entries keep their address while others come and go, so the pointer holds until this
    // entry is erased.
    return &bundle;
}

}  // namespace registry
