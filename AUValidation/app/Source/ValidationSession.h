// SPDX-License-Identifier: MIT
#pragma once
// The validations of this session: the batch under way (with its components' names and its
// stop), and what the finished ones leave beside the cache until the utility quits: each
// validated entry's last report, and whether its last run was stopped by the user or timed out.
//
// What it keeps of an entry belongs to the table the entry was in. Entries go only with their
// table (a wipe removes it, a Reload replaces it), so once that table is gone or is no longer
// the one shown, everything kept is dropped before it is read: no pointer to an entry outlives
// the table that owns it, even where a caller forgets to call forget().

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "PlistValue.h"
#include "ValidationBatch.h"

class ValidationSession {
public:
    enum class Ending { Stopped, TimedOut };
    // The table shown now (null when there is none).
    using CurrentTable = std::function<plist::ArrayRef()>;

    explicit ValidationSession(CurrentTable inCurrentTable);

    // The batch under way, from begin() to end(); the names are its jobs' components.
    void begin(ValidationBatch& ioBatch, std::vector<std::string> inNames, bool inSeveral);
    void end();
    ValidationBatch* batch() const { return mBatch; }
    bool several() const { return mSeveral; }
    // The component of a job of the batch under way; empty for none.
    std::string nameOf(std::size_t inJob) const;
    // Stop: every run of the batch ends and the rest do not begin; with no batch, whatever tool
    // runs. Skip: the run silent longest ends, the others go on; its job, if one ran.
    void stop();
    std::optional<std::size_t> skip();

    // After a run of auEntry has ended: its report, and how it ended when the user stopped it or
    // it timed out (none for a run that ended by itself).
    void record(const plist::Dictionary& auEntry, std::string inReport, std::optional<Ending> inEnding);
    const std::string* report(const plist::Dictionary& auEntry) const;
    std::optional<Ending> ending(const plist::Dictionary& auEntry) const;
    // Every entry of the shown table whose last run was stopped or timed out.
    void forEachEnding(const std::function<void(const plist::Dictionary&, Ending)>& visit) const;
    // The entries are going: everything kept of them goes first.
    void forget();

private:
    struct Kept {
        std::string report;
        std::optional<Ending> ending;
    };
    // The kept records when they belong to the table shown now; else they are dropped.
    const std::unordered_map<const plist::Dictionary*, Kept>& kept() const;

    CurrentTable mCurrentTable;
    ValidationBatch* mBatch = nullptr;
    std::vector<std::string> mNames;
    bool mSeveral = false;
    // The table the records were made in: expired, or another than the shown one, means that
    // their entries may be gone.
    mutable std::weak_ptr<plist::Array> mTable;
    mutable std::unordered_map<const plist::Dictionary*, Kept> mKept;
};
