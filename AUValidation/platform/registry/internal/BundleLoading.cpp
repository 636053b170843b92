// SPDX-License-Identifier: MIT
#include "BundleLoading.h"

#include <memory>
#include <unordered_set>
#include <utility>

#include "BundleReader.h"

namespace registry {

namespace {

// A watched bundle is left to the watcher's reports. An unsettled one counts as changed without
// being stamped again, because its stamps were too fresh to show a later write.
bool filesChanged(const BundleState& bundle)
{
    if (bundle.watched)
        return false;
    return !bundle.settled || !(stampBundle(bundle.path, bundle.resourcePath) == bundle.stamps);
}

}  // namespace

void unregister(BundleState& bundle)
{
    // The records themselves are owned by allRecords and stay there, so pointers to them held
    // elsewhere remain valid; only the flag tells that they are out of use.
    for (ComponentRecord* record : bundle.records) {
        record->registered = false;
    }
    bundle.records.clear();
}

void forgetWatches(RegistryState& s, BundleState& bundle)
{
    // The counter covers bundles that were read and have no watch; loadedAtLook is 0 before the
    // first read. Call this once per load, since a second call would subtract the same bundle
    // again.
    if (bundle.loadedAtLook != 0 && !bundle.watched) {
        --s.unwatchedBundles;
    }
    // Done for unwatched bundles too: a watch that failed halfway leaves the descriptors it did
    // get in watches.
    s.watcher.unwatch(bundle.watches, &bundle);
    bundle.watched = false;
}

void loadBundle(RegistryState& s, const std::string& bundlePath, BundleState& bundle)
{
    ++s.changes;
    unregister(bundle);
    // Watched or stamped before reading, so that a change made while the files are read is
    // seen at the next look.
    bundle.path = bundlePath;
    // Must come before watched is assigned below, because it reads the old value to correct the
    // counter.
    forgetWatches(s, bundle);
    bundle.watched = s.options.watchBundles && s.watcher.watch(bundlePath, &bundle, bundle.watches);
    if (!bundle.watched) {
        ++s.unwatchedBundles;
    }
    // Stamped before each file is read, so that a change made while it is read shows later.
    const std::int64_t takenAt = bundle::wallClockNs();
    // The resource file's name is known only from the Info.plist, so its stamp is left out here
    // and filled in between reading the two files.
    BundleStamps stamps = stampBundle(bundlePath, std::string());
    BundleContents contents = readBundleInfoPlist(bundlePath);
    if (!contents.resourceFilePath.empty())
        stamps.resourceFile = bundle::fileStamp(contents.resourceFilePath);
    addBundleResourceFile(contents);
    bundle.executable = contents.executable;
    bundle.resourcePath = contents.resourceFilePath;
    bundle.stamps = stamps;
    // Unsettled stamps make an unwatched bundle load again at the following look, until they are
    // old enough to rely on.
    bundle.settled = !isRecent(stamps, takenAt);
    bundle.loadedAtLook = s.looks;
    bundle.confirmed = false;
    // One copy of the paths is shared by all records of this load; records of earlier loads keep
    // their own.
    auto paths = std::make_shared<const BundlePaths>(
        BundlePaths{contents.bundlePath, contents.executablePath, contents.resourceFilePath});
    for (Registration& registration : contents.registrations) {
        auto record = std::make_unique<ComponentRecord>();
        record->registration = std::move(registration);
        record->paths = paths;
        bundle.records.push_back(record.get());
        s.allRecords.push_back(std::move(record));
    }
}

bool reloadChangedBundles(RegistryState& s)
{
    const BundleWatcher::Changes changes = s.watcher.takeChanges();
    // A set, since one edit can report the same bundle several times.
    std::unordered_set<BundleState*> due;
    for (void* owner : changes.owners) {
        due.insert(static_cast<BundleState*>(owner));
    }
    // Stamping every bundle costs file calls, so the folders are walked only when some bundle has
    // no watch or the watcher missed something. After a loss even watched bundles are due.
    if (changes.lostTrack || s.unwatchedBundles > 0) {
        for (FolderState& folder : s.folders) {
            for (auto& [name, bundle] : folder.bundles) {
                if (changes.lostTrack || filesChanged(bundle)) {
                    due.insert(&bundle);
                }
            }
        }
    }
    bool changed = false;
    for (BundleState* bundle : due) {
        if (bundle->loadedAtLook != s.looks) {  // not read in this look already
            loadBundle(s, bundle->path, *bundle);
            changed = true;
        }
    }
    return changed;
}

}  // namespace registry
