// Header clicks re-order the cache's own table; the order is what the next save writes.

#include <optional>

#include "CacheTable.h"
#include "EntryOrder.h"
#include "MyTableController.h"

static std::optional<EntryOrder> orderForColumn(const std::string& identifier)
{
    if (identifier == "checkbox")
        return EntryOrder::Enabled;
    if (identifier == "name")
        return EntryOrder::Name;
    if (identifier == "manu")
        return EntryOrder::Manufacturer;
    if (identifier == "comp")
        return EntryOrder::Compatibility;
    return std::nullopt;
}

void MyTableController::outlineViewDidClickTableColumn(toolkit::OutlineView&, toolkit::TableColumn& column)
{
    if (outlineView == nullptr || !acceptsInput())
        return;
    if (const std::optional<EntryOrder> order = orderForColumn(column.identifier())) {
        if (const plist::ArrayRef table = audioUnitTable())
            table->replaceAll(sortedElements(*table, *order));
        outlineView->reloadData();
        return;
    }
    const int selected = outlineView->selectedColumn();
    if (selected > 0)
        outlineView->deselectColumn(selected);
}
