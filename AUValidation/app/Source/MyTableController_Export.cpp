// SPDX-License-Identifier: MIT
// Where a component lives (its folder, its path) and the whole list as a file.

#include <functional>

#include "CacheEntry.h"
#include "CacheTable.h"
#include "ExportedRow.h"
#include "InstalledComponent.h"
#include "IsInstalled.h"
#include "ListExport.h"
#include "MyTableController.h"
#include "Paths.h"
#include "SavePanel.h"
#include "ValidationReport.h"
#include "Workspace.h"

// Acts on where a component is kept on disk and writes the whole list to a file the user picks.
// The two path actions take their row from actedOnItem, skip placeholders and need
// installedComponentOf to find a bundle. exportList asks for the target and shows any failure in a
// sheet; exportListTo walks the table, builds the text and replaces the file. The walk starts from
// audioUnitTable, not from the outline view, so an active row filter leaves no rows out.
void MyTableController::showInFolder(Sender)
{
    const toolkit::Item item = actedOnItem();
    if (item == nullptr || entry::isPlaceholder(entryOfItem(item)))
        return;
    // The bundle selected in its folder, by the desktop's file manager; where none answers,
    // the user is told where it is.
    const auto installed = installedComponentOf(entryOfItem(item));
    // An entry with no installed bundle ends here silently; the sheet below is for a bundle that
    // was found but could not be shown.
    if (!installed || toolkit::showItemsInFileManager({installed->bundlePath}))
        return;
    toolkit::AlertSheet sheet;
    sheet.windowTitle = toolkit::localizedString("Show in Folder");
    sheet.title = toolkit::localizedString("No file manager answered.");
    sheet.message = installed->bundlePath;
    toolkit::beginAlertSheet(sheet, window);
}

void MyTableController::copyPath(Sender)
{
    const toolkit::Item item = actedOnItem();
    if (item == nullptr || entry::isPlaceholder(entryOfItem(item)))
        return;
    if (const auto installed = installedComponentOf(entryOfItem(item)))
        toolkit::copyToPasteboard(installed->bundlePath);
}

void MyTableController::exportList(Sender)
{
    if (!acceptsInput())
        return;
    toolkit::SavePanel panel;
    panel.title = toolkit::localizedString("Export List");
    panel.suggestedName = toolkit::localizedString("Components") + ".csv";
    panel.kinds = {{toolkit::localizedString("CSV"), "csv"}, {toolkit::localizedString("JSON"), "json"}};
    const std::optional<std::string> path = toolkit::runSavePanel(panel, window);
    if (!path)
        return;
    if (const auto failure = exportListTo(*path)) {
        toolkit::AlertSheet sheet;
        sheet.title = toolkit::localizedString("The list could not be exported.");
        sheet.message = failure->path + "\n" + failure->reason;
        toolkit::beginAlertSheet(sheet, window);
    }
}

std::optional<bundle::FileWriteError> MyTableController::exportListTo(const std::string& path)
{
    std::vector<ExportedEntry> rows;
    const std::string stopped = toolkit::localizedString("The validation was stopped.");
    // A named std::function lets the lambda call itself for the children, which one declared with
    // auto could not do.
    const std::function<void(const plist::Array&)> collect = [&](const plist::Array& elements) {
        for (const plist::Value& element : elements.items()) {
            const plist::Dictionary& auEntry = entry::asEntry(element);
            // Skips whatever is under the placeholder too, since children are visited further
            // down.
            if (entry::isPlaceholder(auEntry))
                continue;
            ExportedEntry row = exportedEntryOf(auEntry, runEndingOf(auEntry));
            if (const std::string* report = mValidations.report(auEntry))
                row.failures = reportLines(failingLines(*report, stopped));
            // A parent goes in before its children: A holding A1 and A2, followed by B, gives A,
            // A1, A2, B. The row is moved from here, so fill it in above.
            rows.push_back(std::move(row));
            if (const plist::ArrayRef children = entry::children(auEntry))
                collect(*children);
        }
    };
    if (const plist::ArrayRef table = audioUnitTable())
        collect(*table);

    std::string text;
    // The path decides the format, not the kind picked in the panel; whatever is not JSON becomes
    // CSV. Without a table the rows are empty and a file is still written.
    if (exportFormatFor(path) == ExportFormat::Json) {
        text = jsonOf(rows);
    } else {
        text = csvOf(rows,
            {toolkit::localizedString("Name"), toolkit::localizedString("Manufacturer"),
                toolkit::localizedString("Version"), toolkit::localizedString("Installed Version"),
                toolkit::localizedString("Result"), toolkit::localizedString("Result Code"),
                toolkit::localizedString("On"), toolkit::localizedString("Installed"),
                toolkit::localizedString("Path"), toolkit::localizedString("Failures")});
    }
    // Written beside the target and renamed over it: a failed write leaves the old file whole.
    auto staged = bundle::StagedFile::stage(path, bundle::Bytes(text.begin(), text.end()));
    if (!staged)
        return staged.error();
    if (auto failure = staged->commit())
        return failure;
    // The rename is done by now, yet an error here still reaches the user as a failed export.
    return staged->syncFolder();
}
