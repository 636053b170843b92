// SPDX-License-Identifier: MIT
#pragma once
// The outline (tree) table view, its data source and its delegate.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Cells.h"
#include "Object.h"

namespace toolkit {

class OutlineView;

// Images a cell can show before its text, named by what they show.
enum class StatusImage { None, Passed, Failed, Warning, Stopped, Unknown, Unavailable, Updated };

class OutlineViewDataSource {
public:
    virtual ~OutlineViewDataSource() = default;
    virtual Item outlineViewChildOfItem(OutlineView& view, std::int32_t index, Item item) = 0;
    virtual bool outlineViewIsItemExpandable(OutlineView& view, Item item) = 0;
    virtual std::int32_t outlineViewNumberOfChildrenOfItem(OutlineView& view, Item item) = 0;
    virtual ObjectValue outlineViewObjectValueForTableColumnByItem(
        OutlineView& view, TableColumn& column, Item item)
        = 0;
    virtual void outlineViewSetObjectValueForTableColumnByItem(
        OutlineView& view, const ObjectValue& value, TableColumn& column, Item item)
        = 0;
    // The image before a cell's text; none unless the data source says otherwise.
    virtual StatusImage outlineViewImageForTableColumnByItem(OutlineView&, TableColumn&, Item)
    {
        return StatusImage::None;
    }
};

class OutlineViewDelegate {
public:
    virtual ~OutlineViewDelegate() = default;
    virtual void outlineViewDidClickTableColumn(OutlineView& view, TableColumn& column) = 0;
    // The help text shown when the pointer rests on a cell; empty for none.
    virtual std::string outlineViewToolTipForTableColumnByItem(OutlineView&, TableColumn&, Item)
    {
        return {};
    }
    // A key, a menu entry or an assistive tool pressed or toggled a cell that is disabled in
    // that row; the value was not passed on. (A mouse click on a disabled cell is no edit.)
    virtual void outlineViewDidRefuseEditOfTableColumnByItem(OutlineView&, TableColumn&, Item) { }
    // What assistive tools read after a cell's text; the help text unless the delegate says
    // otherwise.
    virtual std::string outlineViewAccessibleDescriptionForTableColumnByItem(
        OutlineView& view, TableColumn& column, Item item)
    {
        return outlineViewToolTipForTableColumnByItem(view, column, item);
    }
};

class OutlineView : public Object {
public:
    virtual void setDataSource(OutlineViewDataSource* dataSource) = 0;
    virtual void setDelegate(OutlineViewDelegate* delegate) = 0;

    // Forgets every item and asks the data source again. The selected rows, the current row
    // and the expanded rows that are still there stay so, and the current row stays in view.
    virtual void reloadData() = 0;
    // Shows the children of every row that has any.
    virtual void expandAll() = 0;
    // Draws every shown cell again, keeping the items, the selection and the scroll position.
    virtual void setNeedsDisplay() = 0;

    // Columns by identifier, compared exactly; null / -1 when there is none. Indexes are the
    // columns' current positions, counted from 0 at the left.
    virtual TableColumn* tableColumnWithIdentifier(std::string_view identifier) = 0;
    virtual int columnWithIdentifier(std::string_view identifier) = 0;
    virtual int numberOfColumns() const = 0;
    virtual TableColumn* tableColumnAt(int index) = 0;
    virtual void moveColumn(int fromIndex, int toIndex) = 0;

    // Column selection, apart from row selection; -1 means no column is selected.
    virtual void selectColumn(int index, bool extendSelection) = 0;
    virtual int selectedColumn() const = 0;
    virtual void deselectColumn(int index) = 0;

    // Row selection: the selected rows' items, top to bottom (several with Shift or Ctrl).
    virtual std::vector<Item> selectedItems() const = 0;
    // The row of the context-menu click or double-click whose action is running (until that
    // menu is gone); null otherwise, as for an action sent from a key.
    virtual Item clickedItem() const = 0;
    // Widens the column, where needed, so that none of these texts is cut in it; the column
    // that takes the spare width gives way.
    virtual void fitColumnToTexts(int index, const std::vector<std::string>& texts) = 0;
    // Marks the column whose order the rows stand in (ascending); -1 marks none.
    virtual void setSortIndicatorColumn(int index) = 0;

    // A column's width in pixels, and the user's width put back (the column that takes the
    // spare width keeps taking it).
    virtual int columnWidth(int index) const
    {
        static_cast<void>(index);
        return 0;
    }
    virtual void setColumnWidth(int index, int width) { static_cast<void>(index), static_cast<void>(width); }
    // Said in place of the rows while there are none (empty: nothing), and to assistive tools.
    virtual void setEmptyText(const std::string& text) { static_cast<void>(text); }
};

}  // namespace toolkit
