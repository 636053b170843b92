// SPDX-License-Identifier: MIT
#include "ValidationSession.h"

#include "CAUValidation.h"

// Tracks the batch under way and keeps reports and endings keyed by the address of their entry.
// Such keys are good only while the table that holds the entries lives, so the reading methods and
// record() go through kept(), which first drops records of another table. The batch is borrowed
// between begin() and end() and must live that long.
ValidationSession::ValidationSession(CurrentTable inCurrentTable) : mCurrentTable(std::move(inCurrentTable))
{ }

void ValidationSession::begin(ValidationBatch& ioBatch, std::vector<std::string> inNames, bool inSeveral)
{
    mBatch = &ioBatch;
    mNames = std::move(inNames);
    mSeveral = inSeveral;
}

void ValidationSession::end()
{
    mBatch = nullptr;
    mNames.clear();
    mSeveral = false;
}

std::string ValidationSession::nameOf(std::size_t inJob) const
{
    return mBatch != nullptr && inJob < mNames.size() ? mNames[inJob] : std::string();
}

void ValidationSession::stop()
{
    if (mBatch != nullptr)
        mBatch->stopAll();
    else
        CAUValidation::StopRunningTool();
}

std::optional<std::size_t> ValidationSession::skip()
{
    return mBatch != nullptr ? mBatch->skipSilentLongest() : std::nullopt;
}

const std::unordered_map<const plist::Dictionary*, ValidationSession::Kept>& ValidationSession::kept() const
{
    // With nothing kept there is nothing to go stale, so the table is not asked for.
    if (!mKept.empty()) {
        const plist::ArrayRef shown = mCurrentTable ? mCurrentTable() : nullptr;
        // The weak pointer does not keep the old table alive, and a new table at the same address
        // cannot pass for it, as a raw pointer would allow.
        const plist::ArrayRef madeIn = mTable.lock();
        if (madeIn == nullptr || madeIn != shown) {
            mKept.clear();
            mTable.reset();
        }
    }
    return mKept;
}

void ValidationSession::record(
    const plist::Dictionary& auEntry, std::string inReport, std::optional<Ending> inEnding)
{
    const plist::ArrayRef shown = mCurrentTable ? mCurrentTable() : nullptr;
    if (shown == nullptr)
        return;  // no table, so no entry of it to keep anything for
    // Calling kept() first clears records of an earlier table; if any remain, mTable already is
    // the shown one.
    if (kept().empty())
        mTable = shown;
    // A later run of the same entry replaces its report and ending, so a run that ended by itself
    // clears an earlier Stopped.
    mKept[&auEntry] = Kept{std::move(inReport), inEnding};
}

const std::string* ValidationSession::report(const plist::Dictionary& auEntry) const
{
    const auto& records = kept();
    const auto found = records.find(&auEntry);
    return found != records.end() ? &found->second.report : nullptr;
}

std::optional<ValidationSession::Ending> ValidationSession::ending(const plist::Dictionary& auEntry) const
{
    const auto& records = kept();
    const auto found = records.find(&auEntry);
    return found != records.end() ? found->second.ending : std::nullopt;
}

void ValidationSession::forEachEnding(
    const std::function<void(const plist::Dictionary&, Ending)>& visit) const
{
    // The visitor runs inside the loop over the map, so it must not call record() or forget(),
    // which could invalidate the iteration.
    for (const auto& [auEntry, what] : kept())
        if (what.ending)
            visit(*auEntry, *what.ending);
}

void ValidationSession::forget()
{
    mKept.clear();
    mTable.reset();
}
