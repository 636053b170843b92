// SPDX-License-Identifier: MIT
#include "ComponentRegistry.h"

#include <chrono>
#include <mutex>
#include <optional>
#include <utility>

#include "BundleLoading.h"
#include "CodeTable.h"
#include "FolderScan.h"
#include "IndexAnswers.h"
#include "IndexTrust.h"
#include "IndexWriting.h"
#include "OrderedLookup.h"
#include "Paths.h"
#include "RegistryState.h"

namespace registry {

namespace {

using Clock = RegistryState::Clock;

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
