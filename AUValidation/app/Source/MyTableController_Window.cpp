// SPDX-License-Identifier: MIT
// The main window around the table: put back as the user left it and kept again on the way
// out, what start-up has to say (another copy open), the text in place of an empty table, and
// who changed the list when it changed on disk.

#include "Bundle.h"
#include "CacheEntry.h"
#include "CacheStore.h"
#include "CacheTable.h"
#include "Columns.h"
#include "EmptyTable.h"
#include "LocalizedFormat.h"
#include "MyTableController.h"
#include "Paths.h"

void MyTableController::presentWindow()
{
    mLoadedWindowPreferences = loadWindowPreferences();
    mWindowPreferences = mLoadedWindowPreferences;
    if (window != nullptr && !mWindowPreferences.mainWindowFrame.empty())
        window->setFrameFromDescriptor(mWindowPreferences.mainWindowFrame);
    if (outlineView != nullptr)
        for (int at = 0; at < outlineView->numberOfColumns(); ++at)
            if (const toolkit::TableColumn* column = outlineView->tableColumnAt(at))
                if (const auto width = mWindowPreferences.columnWidths.find(column->identifier());
                    width != mWindowPreferences.columnWidths.end())
                    outlineView->setColumnWidth(at, static_cast<int>(width->second));

    // Two windows on one list: each save of one makes the other ask before it saves.
    mRunningCopies = RunningCopies(utilitySupportFolder());
    mOtherCopySeen = mRunningCopies.othersOpen();
    if (mOtherCopySeen && startupNotice != nullptr) {
        const std::string note = toolkit::localizedString(
            "Another AU Validation window is open on the same component list. What one saves, the "
            "other notices before it saves.");
        const std::string before = startupNotice->isHidden() ? std::string() : startupNotice->stringValue();
        startupNotice->setStringValue(before.empty() ? note : before + "\n" + note);
        startupNotice->setHidden(false);
    }
    refreshEmptyTableText();
}

void MyTableController::rememberWindow()
{
    if (window != nullptr)
        mWindowPreferences.mainWindowFrame = window->frameDescriptor();
    if (outlineView != nullptr)
        for (int at = 0; at < outlineView->numberOfColumns(); ++at)
            if (const toolkit::TableColumn* column = outlineView->tableColumnAt(at))
                if (const int width = outlineView->columnWidth(at); width > 0)
                    mWindowPreferences.columnWidths[column->identifier()] = width;
    // Only the window's settings, and only when they changed; the host's files are not touched.
    if (storeWindowPreferences(mWindowPreferences, mLoadedWindowPreferences))
        mLoadedWindowPreferences = mWindowPreferences;
}

void MyTableController::refreshEmptyTableText()
{
    if (outlineView == nullptr)
        return;
    const plist::ArrayRef table = audioUnitTable();
    const std::size_t entries = table ? table->size() : 0;
    std::string text;
    switch (emptyTableReason(bundle::fileExists(cache::cacheFilePath()), entries, mRowFilter)) {
    case EmptyTable::NotEmpty:
        break;
    case EmptyTable::NoListYet:
        text = toolkit::localizedString("There is no component list yet.") + "\n\n"
            + localizedFormat(toolkit::localizableKey("Kalto keeps the list of your Audio Unit components, "
                                                      "with whether each one passed its validation, in %1. "
                                                      "It writes the list when it scans the components."),
                {cache::cacheFilePath()})
            + "\n\n"
            + toolkit::localizedString(
                "Press OK to start Kalto: it scans your components and writes the list. "
                "Open this window again afterwards to switch components off.");
        break;
    case EmptyTable::NoComponents:
        text = toolkit::localizedString(
            "The component list is empty. Kalto scans every component again when it starts: press OK to "
            "start it.");
        break;
    case EmptyTable::NoMatch:
        text = toolkit::localizedString("No component matches the filter");
        break;
    case EmptyTable::NoProblems:
        text = toolkit::localizedString("No component failed, crashed or is missing.");
        break;
    case EmptyTable::NothingChanged:
        text = toolkit::localizedString("No component has changed since Kalto's scan.");
        break;
    }
    outlineView->setEmptyText(text);
}

std::string MyTableController::changedListTitle()
{
    // The host takes no lock, so a change while another copy is open is most likely that copy's.
    mOtherCopySeen = mOtherCopySeen || mRunningCopies.othersOpen();
    if (mOtherCopySeen)
        return toolkit::localizedString(
            "Another AU Validation window saved the component list while this window was open.");
    return toolkit::localizedString("Kalto changed the component list while this window was open.");
}

std::string MyTableController::outlineViewAccessibleDescriptionForTableColumnByItem(
    toolkit::OutlineView& view, toolkit::TableColumn& column, toolkit::Item item)
{
    // The bundle's path is for the pointer's help and Copy Path; read out for every row it
    // would drown the names.
    if (column.identifier() == column::kName)
        return {};
    return outlineViewToolTipForTableColumnByItem(view, column, item);
}
