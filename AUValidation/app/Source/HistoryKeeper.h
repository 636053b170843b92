// SPDX-License-Identifier: MIT
#pragma once
// The window's hold on the component history: read once, after the table is shown; told of
// every validation and of every component switched off or on; written back when it changed.
// What it keeps never reaches the host's files.

#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "ComponentHistory.h"
#include "FileWriteError.h"
#include "PlistValue.h"
#include "Quarantine.h"
#include "ValidationBatch.h"

// What one validation of a component came to.
struct ValidationFacts {
    std::int32_t result = 0;
    bool timedOut = false;
    double seconds = 0;
    std::string report;  // the run's whole log
    std::string toolVersion;
};

// What a stored result of the batch came to, as the window and the headless run record it:
// the result as stored in the entry, the run's own log, the tool's packed version.
ValidationFacts validationFactsOf(
    const plist::Dictionary& auEntry, const ValidationBatch::Outcome& outcome, std::int32_t toolVersion);

// A component switched off for a problem, and whether its bundle changed since.
struct HeldOff {
    history::SwitchedOff off;
    bool changedSince = false;
};

class HistoryKeeper {
public:
    using BundleLookup = std::function<std::optional<history::BundleNow>(const plist::Dictionary&)>;

    explicit HistoryKeeper(std::string path, BundleLookup bundleNow = history::bundleNowOf);

    // Reads the file the first time; later calls do nothing. A damaged file is moved aside.
    // Waits for a read that startLoading began.
    void load();
    bool loaded() const { return mLoaded; }
    // Begins the read on a thread of its own: a long history takes seconds to read, which the
    // window's thread must not wait for. Nothing when it is loaded or being read.
    void startLoading();
    // Takes the read begun by startLoading once it has ended; never waits. True when loaded.
    bool finishLoading();
    // The table was read again or wiped: its entries are other objects now.
    void tableReplaced() { mMatches.reset(); }

    void recordRun(const plist::Array& table, const plist::Dictionary& auEntry, const ValidationFacts& facts);
    // The user, or Deselect Failed, switched the entry off. Held off for a problem when its
    // stored result is one (or its last validation timed out); any other switch-off is the
    // user's own choice and not recorded.
    void noteSwitchedOff(const plist::Array& table, const plist::Dictionary& auEntry);
    // Switched on again: no longer held off.
    void noteSwitchedOn(const plist::Array& table, const plist::Dictionary& auEntry);

    const history::Record* recordOf(const plist::Array& table, const plist::Dictionary& auEntry) const;
    // Why and since when the entry is off, when it is switched off and held off for a problem.
    std::optional<HeldOff> heldOffOf(const plist::Array& table, const plist::Dictionary& auEntry) const;
    // Switched-off entries held off for a problem whose bundle changed since.
    std::vector<plist::DictionaryRef> changedWhileSwitchedOff(const plist::Array& table) const;
    // Of those entries, the ones whose last validation, after they were switched off, passed.
    std::vector<plist::DictionaryRef> passedSinceSwitchedOff(
        const plist::Array& table, const std::vector<plist::DictionaryRef>& entries) const;

    // Writes the file when anything changed since it was read or last written.
    std::optional<bundle::FileWriteError> saveIfChanged();

private:
    const history::TableMatches& matchesFor(const plist::Array& table) const;

    std::string mPath;
    BundleLookup mBundleNow;
    history::ComponentHistory mHistory;
    bool mLoaded = false;
    std::future<history::HistoryRead> mReading;
    bool mChanged = false;
    mutable std::optional<history::TableMatches> mMatches;
    mutable const plist::Array* mMatchedTable = nullptr;
};
