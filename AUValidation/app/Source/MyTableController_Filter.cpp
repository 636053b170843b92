// SPDX-License-Identifier: MIT
// The filter over the table and the counts under it. Both only look: the entries, their order
// and every action stay as they are without them.

#include <algorithm>
#include <iterator>
#include <map>
#include <string_view>
#include <unordered_map>

#include "CacheEntry.h"
#include "CacheTable.h"
#include "Columns.h"
#include "IsInstalled.h"
#include "LocalizedFormat.h"
#include "MyTableController.h"
#include "ResultCode.h"
#include "TextCompare.h"

void MyTableController::filterTextChanged(Sender sender)
{
    const auto* field = dynamic_cast<const toolkit::TextField*>(sender);
    mRowFilter.setText(field != nullptr ? field->stringValue() : std::string());
    showFilteredRows();
}

void MyTableController::problemsOnlyChanged(Sender sender)
{
    const auto* toggle = dynamic_cast<const toolkit::Button*>(sender);
    mRowFilter.setProblemsOnly(toggle != nullptr && toggle->state());
    showFilteredRows();
}

// A parent shown for a child that matches is opened, so that the match is in sight.
void MyTableController::showFilteredRows()
{
    // Worked out now for the status line; the view's reload asks again for the rows it shows.
    applyRowFilter();
    if (outlineView != nullptr) {
        outlineView->reloadData();
        if (mRowFilter.isActive())
            outlineView->expandAll();
    }
    refreshStatusLine();
}

namespace {

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Whether text contains the needle ignoring case. Most names are ASCII: those are searched in
// place, without folding a copy of every text of every row.
class CaseInsensitiveNeedle {
public:
    explicit CaseInsensitiveNeedle(const std::string& needle)
        : mAscii(isAscii(needle)), mFolded(toolkit::foldTextCase(needle))
    {
        if (mAscii)
            std::transform(needle.begin(), needle.end(), std::back_inserter(mLowerAscii), lowerAscii);
    }

    bool empty() const { return mFolded.empty(); }

    bool foundIn(std::string_view text) const
    {
        if (mAscii && isAscii(text)) {
            const auto at = std::search(text.begin(), text.end(), mLowerAscii.begin(), mLowerAscii.end(),
                [](char a, char b) { return lowerAscii(a) == b; });
            return at != text.end() || mLowerAscii.empty();
        }
        return toolkit::foldTextCase(text).find(mFolded) != toolkit::FoldedText::npos;
    }

private:
    bool mAscii;
    toolkit::FoldedText mFolded;
    std::string mLowerAscii;
};

}  // namespace

// The texts that a row shows in its name, maker, version and result cells, as the data source
// gives them. Whether a result label matches is worked out once per label, not once per row,
// and the registry is asked only when the installed state can change the answer.
void MyTableController::applyRowFilter()
{
    if (!mRowFilter.isActive())
        return;
    const CaseInsensitiveNeedle needle(mRowFilter.text());
    const bool problemsOnly = mRowFilter.problemsOnly();
    const bool changedOnly = mRowFilter.changedOnly();
    const bool notInstalledMatches = needle.foundIn(toolkit::localizedString("NotInstalled"));
    std::map<std::int32_t, bool> labelMatches;
    bool someLabelMatches = notInstalledMatches;
    for (const result::ResultCode& row : result::kResultCodes) {
        labelMatches[row.code] = needle.foundIn(numberToValidationResult(row.code));
        someLabelMatches = someLabelMatches || labelMatches[row.code];
    }
    // A version's text depends on its number alone, and a studio has few distinct numbers.
    std::unordered_map<std::int64_t, bool> versionMatches;
    const auto versionMatch = [&](const plist::Dictionary& auEntry) {
        const std::optional<std::int32_t> packed = entry::version(auEntry);
        const std::int64_t number
            = packed && *packed != 0 ? *packed : std::int64_t{1} << 40;  // "Not Available"
        const auto [known, added] = versionMatches.try_emplace(number, false);
        if (added)
            known->second = needle.foundIn(versionText(auEntry));
        return known->second;
    };
    const plist::ArrayRef table = audioUnitTable();
    mRowFilter.apply(table.get(), [&](const plist::Dictionary& auEntry) {
        const bool needInstalled = problemsOnly || someLabelMatches;
        const bool installed = needInstalled && isInstalled(auEntry);
        const std::int32_t code = entry::resultCode(auEntry);
        if (problemsOnly && installed && !result::isProblem(code))
            return false;
        if (changedOnly && !updatedVersion(auEntry))
            return false;
        if (needle.empty())
            return true;
        for (const char* key : {entry::kAUName, entry::kManuName}) {
            const std::string* text = entry::text(auEntry, key);
            if (text != nullptr && needle.foundIn(*text))
                return true;
        }
        if (versionMatch(auEntry))
            return true;
        if (!someLabelMatches)
            return false;
        if (!installed)
            return notInstalledMatches;
        const auto label = labelMatches.find(code);
        return label != labelMatches.end() && label->second;
    });
}

void MyTableController::recountEntries()
{
    const plist::ArrayRef table = audioUnitTable();
    mCounts.recount(table.get());
    refreshStatusLine();
}

void MyTableController::refreshStatusLine()
{
    if (statusLine == nullptr)
        return;
    // Runs ended by Stop or by the time-out count apart from crashes until the utility quits.
    std::int64_t stopped = 0;
    std::int64_t timedOut = 0;
    for (const auto& [auEntry, how] : mInterrupted) {
        if (interruptionKey(*auEntry) == nullptr || !isInstalled(*auEntry))
            continue;
        ++(how == Interruption::TimedOut ? timedOut : stopped);
    }
    // One component is no "components"; the other counts read the same for any number.
    const char* key = mCounts.components == 1
        ? toolkit::localizableKey(
            "%1 component \u00b7 %2 on \u00b7 %3 failed \u00b7 %4 crashed \u00b7 %5 not installed")
        : toolkit::localizableKey(
            "%1 components \u00b7 %2 on \u00b7 %3 failed \u00b7 %4 crashed \u00b7 %5 not installed");
    std::string line = localizedFormat(key,
        {std::to_string(mCounts.components), std::to_string(mCounts.on), std::to_string(mCounts.failed),
            std::to_string(mCounts.crashed - stopped - timedOut), std::to_string(mCounts.notInstalled)});
    if (stopped > 0)
        line
            += " \u00b7 " + localizedFormat(toolkit::localizableKey("%1 stopped"), {std::to_string(stopped)});
    if (timedOut > 0)
        line += " \u00b7 "
            + localizedFormat(toolkit::localizableKey("%1 timed out"), {std::to_string(timedOut)});
    std::size_t updated = 0;
    for (const auto& [auEntry, declared] : mDeclaredVersions)
        updated += updatedVersion(*auEntry) ? 1 : 0;
    if (updated > 0)
        line
            += " \u00b7 " + localizedFormat(toolkit::localizableKey("%1 updated"), {std::to_string(updated)});
    // The counts are of every component; while filtering, the line also says how many are shown.
    if (mRowFilter.isActive()) {
        const std::size_t shown = mRowFilter.shownCount();
        line += " \u00b7 ";
        line += shown == 0 ? toolkit::localizedString("No component matches the filter")
                           : localizedFormat(toolkit::localizableKey("%1 shown"), {std::to_string(shown)});
    }
    statusLine->setStringValue(line);
}

void MyTableController::showStatusNote(const std::string& note)
{
    if (statusLine != nullptr)
        statusLine->setStringValue(note);
}

void MyTableController::outlineViewDidRefuseEditOfTableColumnByItem(
    toolkit::OutlineView&, toolkit::TableColumn& column, toolkit::Item item)
{
    if (column.identifier() != column::kRescan || item == nullptr)
        return;
    const plist::Dictionary& auEntry = entryOfItem(item);
    if (entry::isPlaceholder(auEntry) || isInstalled(auEntry))
        return;
    const std::string* name = entry::text(auEntry, entry::kAUName);
    showStatusNote(
        localizedFormat(toolkit::localizableKey("%1 is not installed: there is nothing to validate."),
            {name != nullptr ? *name : std::string()}));
}
