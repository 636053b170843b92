// SPDX-License-Identifier: MIT
// Header clicks re-order the cache's own table; the order is what the next save writes.

#include <optional>

#include "CacheTable.h"
#include "Columns.h"
#include "EntryOrder.h"
#include "MyTableController.h"

// A click on a column header is turned into a sort order by the column's identifier. If there is
// one, the loaded table is sorted in place and the view reloaded to show it; a column without an
// order sorts nothing and only has its selection cleared.
static std::optional<EntryOrder> orderForColumn(std::string_view identifier)
{
    if (identifier == column::kEnabled)
        return EntryOrder::Enabled;
    if (identifier == column::kName)
        return EntryOrder::Name;
    if (identifier == column::kManufacturer)
        return EntryOrder::Manufacturer;
    if (identifier == column::kValidation)
        return EntryOrder::Compatibility;
    return std::nullopt;
}

void MyTableController::outlineViewDidClickTableColumn(toolkit::OutlineView&, toolkit::TableColumn& column)
{
    if (outlineView == nullptr || !acceptsInput())
        return;
    if (const std::optional<EntryOrder> order = orderForColumn(column.identifier())) {
        // There may be no table, for instance after a wipe; mSortKeys is emptied wherever the
        // table is replaced.
        if (const plist::ArrayRef table = audioUnitTable())
            sortInPlace(*table, *order, &mSortKeys, &mInstalledStates);
        outlineView->reloadData();
        outlineView->setSortIndicatorColumn(outlineView->columnWithIdentifier(column.identifier()));
        return;
    }
    // Only an index above 0 is deselected, so a selected column 0 stays selected.
    const int selected = outlineView->selectedColumn();
    if (selected > 0)
        outlineView->deselectColumn(selected);
}
