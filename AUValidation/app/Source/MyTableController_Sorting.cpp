// Header clicks re-order the cache's own table; the order is what the next save writes.

#include "CacheTable.h"
#include "Comparators.h"
#include "MyTableController.h"

static EntryComparator comparatorForColumn(const std::string& identifier)
{
    if (identifier == "checkbox")
        return sortByEnabled;
    if (identifier == "name")
        return sortByName;
    if (identifier == "manu")
        return sortByManufacturer;
    if (identifier == "comp")
        return sortByCompatibility;
    return nullptr;
}

void MyTableController::outlineViewDidClickTableColumn(toolkit::OutlineView&, toolkit::TableColumn& column)
{
    if (outlineView == nullptr)
        return;
    if (const EntryComparator comparator = comparatorForColumn(column.identifier())) {
        if (const plist::ArrayRef table = audioUnitTable())
            table->replaceAll(sortedElements(*table, comparator));
        outlineView->reloadData();
        return;
    }
    const int selected = outlineView->selectedColumn();
    if (selected > 0)
        outlineView->deselectColumn(selected);
}
