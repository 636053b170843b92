// The filter over the table and the counts under it. Both only look: the entries, their order
// and every action stay as they are without them.

#include <map>

#include "AUEntry.h"
#include "CacheTable.h"
#include "IsInstalled.h"
#include "LocalizedFormat.h"
#include "MyTableController.h"
#include "TextCompare.h"

void MyTableController::filterTextChanged(Sender sender)
{
    const auto* field = dynamic_cast<const toolkit::TextField*>(sender);
    mRowFilter.setText(field != nullptr ? field->stringValue() : std::string());
    if (outlineView != nullptr)
        outlineView->reloadData();
}

void MyTableController::problemsOnlyChanged(Sender sender)
{
    const auto* toggle = dynamic_cast<const toolkit::Button*>(sender);
    mRowFilter.setProblemsOnly(toggle != nullptr && toggle->state());
    if (outlineView != nullptr)
        outlineView->reloadData();
}

// The texts that a row shows in its name, maker, version and result cells, as the data source
// gives them; the result labels are looked up once per pass, not once per row.
void MyTableController::applyRowFilter()
{
    if (!mRowFilter.isActive())
        return;
    const toolkit::FoldedText needle = toolkit::foldTextCase(mRowFilter.text());
    const toolkit::FoldedText notInstalledLabel
        = toolkit::foldTextCase(toolkit::localizedString("NotInstalled"));
    std::map<std::int32_t, toolkit::FoldedText> resultLabels;
    const auto contains = [&needle](const std::string& text) {
        return toolkit::foldTextCase(text).find(needle) != toolkit::FoldedText::npos;
    };
    const bool problemsOnly = mRowFilter.problemsOnly();
    const plist::ArrayRef table = audioUnitTable();
    mRowFilter.apply(table.get(), [&](const plist::Dictionary& auEntry) {
        const bool installed = isInstalled(auEntry);
        const std::int32_t code = entry::resultCode(auEntry);
        if (problemsOnly && installed && code >= 0)
            return false;
        if (needle.empty())
            return true;
        for (const char* key : {entry::kAUName, entry::kManuName}) {
            const std::string* text = entry::text(auEntry, key);
            if (text != nullptr && contains(*text))
                return true;
        }
        if (contains(versionText(auEntry)))
            return true;
        if (!installed)
            return notInstalledLabel.find(needle) != toolkit::FoldedText::npos;
        auto label = resultLabels.find(code);
        if (label == resultLabels.end())
            label = resultLabels.emplace(code, toolkit::foldTextCase(numberToValidationResult(code))).first;
        return label->second.find(needle) != toolkit::FoldedText::npos;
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
    statusLine->setStringValue(localizedFormat(
        toolkit::localizableKey(
            "%1 components \u00b7 %2 on \u00b7 %3 failed \u00b7 %4 crashed \u00b7 %5 not installed"),
        {std::to_string(mCounts.components), std::to_string(mCounts.on), std::to_string(mCounts.failed),
            std::to_string(mCounts.crashed), std::to_string(mCounts.notInstalled)}));
}
