// SPDX-License-Identifier: MIT
#pragma once
// The host's cache as the window holds it: the version on disk it was loaded from or last
// written as (a save goes only over that one unless told to replace), the enable states then
// (the unsaved ticks are the difference), and whether the pair is to be left as it was found
// (too large to read, or a wipe that could not be undone): then the window writes neither file.

#include <optional>
#include <string>
#include <vector>

#include "CacheOpening.h"
#include "EntryTicks.h"
#include "UtilitySave.h"

class CacheSession {
public:
    // The pair opened (mended first, when asked) from the current user's cache folder; the
    // version it was read as is the one saves go over from now on.
    cache::OpenedCache open(cache::OpenMode mode, const cache::WaitRunner& runWait = nullptr);

    // Writes the cache and its checksum over the version held, or over whatever is there when
    // replace; the written version is held from then on. Nothing is written while the pair is
    // left as found: that counts as saved.
    cache::UtilitySaveResult save(const plist::Dictionary* cacheDictionary, bool replace);

    void leaveAsFound(bool leave) { mLeftAsFound = leave; }
    bool leftAsFound() const { return mLeftAsFound; }

    // The enable states of the table as loaded or saved, and the ticks since.
    void captureTicks(const plist::Array* table) { mSavedTicks.capture(table); }
    std::vector<cache::Tick> unsavedTicks(const plist::Array* table) const
    {
        return mSavedTicks.changes(table);
    }

    const std::optional<cache::CacheVersion>& onDisk() const { return mOnDisk; }

private:
    std::optional<cache::CacheVersion> mOnDisk;
    cache::TickBaseline mSavedTicks;
    bool mLeftAsFound = false;
};
