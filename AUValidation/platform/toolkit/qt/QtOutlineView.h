// SPDX-License-Identifier: MIT
#pragma once
// The outline view over QTreeView. Column indexes are positions (the header's visual order);
// the model keeps the columns in the order of the layout (logical order).

#include <QObject>
#include <QPointer>
#include <QTreeView>

class QAction;
class QLabel;
class QMenu;

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "OutlineModel.h"
#include "QtBacked.h"

namespace toolkit {

class QtOutlineView : public OutlineView, public QtBacked {
public:
    QtOutlineView(QTreeView* treeView, std::vector<std::unique_ptr<TableColumn>> columns);
    ~QtOutlineView() override;

    void setDataSource(OutlineViewDataSource* dataSource) override;
    void setDelegate(OutlineViewDelegate* delegate) override;
    void reloadData() override;
    void expandAll() override;
    void setNeedsDisplay() override { repaintCells(); }
    TableColumn* tableColumnWithIdentifier(std::string_view identifier) override;
    int columnWithIdentifier(std::string_view identifier) override;
    int numberOfColumns() const override;
    TableColumn* tableColumnAt(int index) override;
    void moveColumn(int fromIndex, int toIndex) override;
    void selectColumn(int index, bool extendSelection) override;
    int selectedColumn() const override;
    void deselectColumn(int index) override;
    std::vector<Item> selectedItems() const override;
    Item clickedItem() const override;

    // Sent when the user double-clicks a row's text cell (not a check box or button).
    void setDoubleAction(std::function<void()> action) { mDoubleAction = std::move(action); }
    // Asked, as the context menu opens, whether each of the layout's entries can act now.
    void setActionValidator(std::function<bool(const QAction&)> validator)
    {
        mValidator = std::move(validator);
    }
    void doubleClicked(const QModelIndex& index);
    void showContextMenu(const QPoint& position);
    void setSortIndicatorColumn(int index) override;
    void fitColumnToTexts(int index, const std::vector<std::string>& texts) override;
    int columnWidth(int index) const override;
    void setColumnWidth(int index, int width) override;
    void setEmptyText(const std::string& text) override;

    // The column (a position) that takes the spare width but keeps room for about
    // kStretchRoomCharacters characters; shrinkIndex names the column that gives way first,
    // down to kShrinkRoomCharacters. -1: none.
    void setStretchColumn(int index, int shrinkIndex);
    static constexpr int kStretchRoomCharacters = 22;
    static constexpr int kShrinkRoomCharacters = 10;
    // Only these columns' headers sort (by identifier); the others' are no buttons.
    void setSortableColumns(const std::vector<std::string>& identifiers);
    // The room the stretch column keeps, in pixels of the view's font.
    int stretchRoom() const;
    // Gives the columns their widths for the viewport's width now.
    void keepStretchRoom();

    QWidget* widget() const override { return mTreeView; }
    OutlineModel* model() const { return mModel; }

private:
    struct RowState {
        std::unordered_set<Item> selected;
        std::unordered_set<Item> expanded;
        Item current = nullptr;
        int currentColumn = 0;
    };
    RowState rowState() const;
    void restoreRowState(const RowState& state);
    void addRowEntries(QMenu& menu, const QModelIndex& row);
    void headerClicked(int logicalIndex);
    int logicalAt(int position) const;
    void repaintCells();
    void fitButtonColumns();
    void showSortIndicator();

    QPointer<QTreeView> mTreeView;
    QPointer<OutlineModel> mModel;
    OutlineViewDelegate* mDelegate = nullptr;
    std::vector<int> mSelectionOrder;  // selected logical columns, the latest last
    int mSortedBy = -1;  // the logical column the rows are sorted by, as the delegate says
    QMetaObject::Connection mHeaderConnection;
    QMetaObject::Connection mResizeConnection;
    QPointer<QObject> mResizeFilter;
    QPersistentModelIndex mClicked;
    QPointer<QMenu> mMenu;  // the context menu shown last, until it is gone
    std::function<void()> mDoubleAction;
    // What each push-button column was last fitted for (title, font, style); empty for none.
    std::vector<QString> mFittedButtons;
    std::function<bool(const QAction&)> mValidator;
    int mStretchLogical = -1;
    int mShrinkLogical = -1;
    int mShrinkWidth = 0;  // the width the shrinking column has when there is room
    bool mArranging = false;  // the columns are being given their widths here
    std::unordered_set<int> mUnsortable;  // logical columns whose header does not sort
    QPointer<QLabel> mEmptyLabel;
};

}  // namespace toolkit
