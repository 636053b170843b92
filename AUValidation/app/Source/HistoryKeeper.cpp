// SPDX-License-Identifier: MIT
#include "HistoryKeeper.h"

#include <chrono>

#include "CacheEntry.h"
#include "ResultCode.h"
#include "ValidationReport.h"

namespace {

// Whole seconds: common property-list readers refuse fractions in dates.
plist::Date nowInWholeSeconds()
{
    // The seconds from 1970-01-01 to 2001-01-01 UTC, the start of property-list dates. A clock at
    // 978307260 therefore gives 60.
    constexpr std::int64_t kUnixTo2001 = 978307200;
    const auto since1970 = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return plist::Date{since1970.count() - kUnixTo2001, 0};
}

}  // namespace

ValidationFacts validationFactsOf(
    const plist::Dictionary& auEntry, const ValidationBatch::Outcome& outcome, std::int32_t toolVersion)
{
    ValidationFacts facts;
    // Taken from the entry and not from the outcome, so the result must have been stored in the
    // entry before this is called.
    facts.result = entry::resultCode(auEntry);
    facts.timedOut = outcome.timedOut;
    facts.seconds = std::chrono::duration<double>(outcome.took).count();
    facts.report = outcome.log;
    facts.toolVersion = std::to_string(toolVersion);
    return facts;
}

HistoryKeeper::HistoryKeeper(std::string path, BundleLookup bundleNow)
    : mPath(std::move(path)), mBundleNow(std::move(bundleNow))
{ }

void HistoryKeeper::load()
{
    if (mLoaded)
        return;
    // Whatever startLoading began is collected here, waiting if need be; otherwise the file is
    // read on the calling thread. The flag ensures that a later call cannot replace a history that
    // has already been changed in memory.
    mLoaded = true;
    mHistory = mReading.valid() ? mReading.get().history : history::readHistory(mPath).history;
}

void HistoryKeeper::startLoading()
{
    // One read at most is under way. The thread gets its own copy of the path and does not touch
    // this object's members.
    if (mLoaded || mReading.valid())
        return;
    // The reader touches nothing but the file and its own tree.
    mReading = std::async(std::launch::async, [path = mPath] { return history::readHistory(path); });
}

bool HistoryKeeper::finishLoading()
{
    // A wait of zero seconds only asks whether the read has ended, so the load that follows does
    // not block.
    if (!mLoaded && mReading.valid()
        && mReading.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        load();
    return mLoaded;
}

const history::TableMatches& HistoryKeeper::matchesFor(const plist::Array& table) const
{
    // Built once per table and found again by the table's address. New contents at the same
    // address would go unnoticed, which is why tableReplaced must be called then.
    if (!mMatches || mMatchedTable != &table) {
        mMatches.emplace(table);
        mMatchedTable = &table;
    }
    return *mMatches;
}

void HistoryKeeper::recordRun(
    const plist::Array& table, const plist::Dictionary& auEntry, const ValidationFacts& facts)
{
    // The history must be in memory first: a later load would assign over the run added here.
    load();
    history::Run run;
    run.time = nowInWholeSeconds();
    run.result = facts.result;
    run.timedOut = facts.timedOut;
    run.seconds = facts.seconds;
    run.toolVersion = facts.toolVersion;
    // When the bundle cannot be looked up, the run is still recorded, with its version and stamp
    // left at their defaults.
    if (const std::optional<history::BundleNow> now = mBundleNow(auEntry)) {
        run.declaredVersion = now->declaredVersion;
        run.filesStamp = now->filesStamp;
    }
    if (result::isProblem(facts.result))
        run.failingLines
            = history::boundedFailingLines(failingLines(facts.report, {}, history::kKeptFailingLines));
    const history::Match match = matchesFor(table).of(auEntry);
    // Still failing after a change: held off for this version now, so that it is not offered
    // again until the bundle changes once more.
    const history::Record* record = mHistory.find(match);
    if (record != nullptr && record->switchedOff && (result::isProblem(run.result) || run.timedOut)) {
        // A copy is changed and stored again, so the original date and reason stay while the
        // version and stamp move on to the bundle that just failed.
        history::SwitchedOff off = *record->switchedOff;
        off.declaredVersion = run.declaredVersion;
        off.filesStamp = run.filesStamp;
        if (!run.failingLines.empty())
            off.firstFailingLine = run.failingLines.front();
        mHistory.recordSwitchedOff(match, std::move(off));
    }
    // Last, because the run is moved away here and the lines above still read its version, stamp
    // and failing lines.
    mHistory.addRun(match, std::move(run));
    mChanged = true;
}

void HistoryKeeper::noteSwitchedOff(const plist::Array& table, const plist::Dictionary& auEntry)
{
    load();
    const history::Match match = matchesFor(table).of(auEntry);
    const history::Record* record = mHistory.find(match);
    const history::Run* last = record != nullptr && !record->runs.empty() ? &record->runs.back() : nullptr;
    const std::int32_t stored = entry::resultCode(auEntry);
    // The last run speaks for the entry only if its result is the stored one. If they differ, its
    // time-out says nothing about the present result, and its failing line is not used below
    // either.
    const bool timedOut = last != nullptr && last->timedOut && last->result == stored;
    const std::optional<std::string> why = history::switchOffReason(stored, timedOut);
    if (!why)
        return;
    history::SwitchedOff off;
    off.when = nowInWholeSeconds();
    off.why = *why;
    if (last != nullptr && last->result == stored && !last->failingLines.empty())
        off.firstFailingLine = last->failingLines.front();
    if (const std::optional<history::BundleNow> now = mBundleNow(auEntry)) {
        off.declaredVersion = now->declaredVersion;
        off.filesStamp = now->filesStamp;
    }
    mHistory.recordSwitchedOff(match, std::move(off));
    mChanged = true;
}

void HistoryKeeper::noteSwitchedOn(const plist::Array& table, const plist::Dictionary& auEntry)
{
    load();
    // Switching on an entry that was not held off changes nothing, so the file is not written for
    // it.
    if (mHistory.clearSwitchedOff(matchesFor(table).of(auEntry)))
        mChanged = true;
}

const history::Record* HistoryKeeper::recordOf(
    const plist::Array& table, const plist::Dictionary& auEntry) const
{
    // Does not start a read itself: until the history is loaded, each entry looks as if it had no
    // record. The headless run therefore calls load() first.
    if (!mLoaded)
        return nullptr;
    return mHistory.find(matchesFor(table).of(auEntry));
}

std::optional<HeldOff> HistoryKeeper::heldOffOf(
    const plist::Array& table, const plist::Dictionary& auEntry) const
{
    // The entry's own state comes first: one that is on is not held off, even if the history still
    // has a switch-off for it.
    if (entry::enableState(auEntry))
        return std::nullopt;
    const history::Record* record = recordOf(table, auEntry);
    if (record == nullptr || !record->switchedOff)
        return std::nullopt;
    // Without a bundle to compare, the entry counts as unchanged but is still reported as held
    // off.
    HeldOff held{*record->switchedOff, false};
    if (const std::optional<history::BundleNow> now = mBundleNow(auEntry))
        held.changedSince = history::changedSince(held.off, *now);
    return held;
}

std::vector<plist::DictionaryRef> HistoryKeeper::changedWhileSwitchedOff(const plist::Array& table) const
{
    if (!mLoaded)
        return {};
    return history::changedWhileSwitchedOff(table, mHistory, mBundleNow);
}

std::vector<plist::DictionaryRef> HistoryKeeper::passedSinceSwitchedOff(
    const plist::Array& table, const std::vector<plist::DictionaryRef>& entries) const
{
    std::vector<plist::DictionaryRef> passed;
    for (const plist::DictionaryRef& auEntry : entries) {
        const history::Record* record = recordOf(table, *auEntry);
        if (record == nullptr || !record->switchedOff || record->runs.empty())
            continue;
        const history::Run& last = record->runs.back();
        const auto& when = record->switchedOff->when;
        // Times are whole seconds, so a run in the same second counts as after: switched off at
        // 100, a run at 100 is taken and one at 99 is not.
        const bool after = last.time.seconds >= when.seconds;
        if (after && !last.timedOut && !result::isProblem(last.result)
            && last.result != result::kNotValidated)
            passed.push_back(auEntry);
    }
    return passed;
}

std::optional<bundle::FileWriteError> HistoryKeeper::saveIfChanged()
{
    if (!mChanged)
        return std::nullopt;
    // After a failed write the change mark stays set, so the next call tries again.
    if (auto failure = history::writeHistory(mHistory, mPath))
        return failure;
    mChanged = false;
    return std::nullopt;
}
