#include "QtOutlineView.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>

#include "ButtonCellDelegate.h"
#include "OutlineAccessible.h"
#include "OwnerGate.h"
#include "RowKeyFilter.h"

namespace toolkit {
namespace {

// A row's double-click, seen before the view: the view reports none for a cell it takes as
// disabled, and a failed component's text cells are drawn disabled.
class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QtOutlineView& view, QTreeView* tree) : QObject(tree), mView(view), mTree(tree) { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                mView.doubleClicked(mTree->indexAt(mouse->position().toPoint()));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QtOutlineView& mView;
    QTreeView* mTree;
};

}  // namespace

QtOutlineView::QtOutlineView(QTreeView* treeView, std::vector<std::unique_ptr<TableColumn>> columns)
    : mTreeView(treeView), mModel(new OutlineModel(*this, std::move(columns), treeView))
{
    mTreeView->setModel(mModel);
    // Assistive tools read the cells' own enabled state through this view's interface.
    OutlineAccessible::adopt(mTreeView);
    mTreeView->setItemDelegate(new ButtonCellDelegate(mTreeView));
    new RowKeyFilter(mTreeView);
    // The delegate sorts; Qt's own sorting would reorder rows behind the data source's back.
    mTreeView->setSortingEnabled(false);
    mTreeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTreeView->setUniformRowHeights(true);
    QHeaderView* header = mTreeView->header();
    header->setSectionsClickable(true);
    // The indicator marks the column the rows are sorted by, as the delegate reports it.
    header->setSortIndicatorShown(false);
    // Spare width goes to the column the layout names ("stretchColumn"), not to the last one.
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    mHeaderConnection = QObject::connect(header, &QHeaderView::sectionClicked, mTreeView,
        [this](int logicalIndex) { headerClicked(logicalIndex); });
    mTreeView->viewport()->installEventFilter(new DoubleClickFilter(*this, mTreeView));
    // The layout's actions on the view make its context menu.
    if (!mTreeView->actions().isEmpty()) {
        mTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(mTreeView, &QWidget::customContextMenuRequested, mTreeView,
            [this](const QPoint& position) { showContextMenu(position); });
    }
}

void QtOutlineView::setDelegate(OutlineViewDelegate* delegate)
{
    mDelegate = delegate;
    if (mModel != nullptr)
        mModel->setDelegate(delegate);
}

std::vector<Item> QtOutlineView::selectedItems() const
{
    std::vector<Item> items;
    if (mTreeView == nullptr || mModel == nullptr || mTreeView->selectionModel() == nullptr)
        return items;
    // Rows from the selection's ranges: a disabled cell would drop out of a list of indexes.
    std::vector<QModelIndex> rows;
    for (const QItemSelectionRange& range : mTreeView->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(mModel->index(row, 0, range.parent()));
    // Top to bottom: compare the rows' paths from the root.
    const auto path = [](QModelIndex index) {
        std::vector<int> rowsFromRoot;
        for (; index.isValid(); index = index.parent())
            rowsFromRoot.insert(rowsFromRoot.begin(), index.row());
        return rowsFromRoot;
    };
    std::sort(rows.begin(), rows.end(),
        [&](const QModelIndex& a, const QModelIndex& b) { return path(a) < path(b); });
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const QModelIndex& index : rows)
        items.push_back(mModel->itemAt(index));
    return items;
}

Item QtOutlineView::clickedItem() const
{
    return mModel != nullptr && mClicked.isValid() ? mModel->itemAt(mClicked) : nullptr;
}

void QtOutlineView::doubleClicked(const QModelIndex& index)
{
    if (!index.isValid() || !mDoubleAction)
        return;
    // A double-click on a check box or button is two clicks on the control.
    if (index.data(OutlineModel::CellKindRole).toInt() != static_cast<int>(OutlineModel::CellKind::Text))
        return;
    mClicked = index;
    mDoubleAction();
}

void QtOutlineView::showContextMenu(const QPoint& position)
{
    if (mTreeView == nullptr)
        return;
    mClicked = mTreeView->indexAt(position);
    auto* menu = new QMenu(mTreeView);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addActions(mTreeView->actions());
    menu->popup(mTreeView->viewport()->mapToGlobal(position));
}

QtOutlineView::~QtOutlineView()
{
    QObject::disconnect(mHeaderConnection);
}

void QtOutlineView::setDataSource(OutlineViewDataSource* dataSource)
{
    if (mModel != nullptr)
        mModel->setDataSource(dataSource);
}

void QtOutlineView::reloadData()
{
    if (mModel != nullptr)
        mModel->reset();
    fitButtonColumns();
}

int QtOutlineView::logicalAt(int position) const
{
    if (mTreeView == nullptr || position < 0 || position >= numberOfColumns())
        return -1;
    return mTreeView->header()->logicalIndex(position);
}

TableColumn* QtOutlineView::tableColumnWithIdentifier(std::string_view identifier)
{
    return mModel != nullptr ? mModel->column(mModel->logicalIndexOf(identifier)) : nullptr;
}

int QtOutlineView::columnWithIdentifier(std::string_view identifier)
{
    if (mModel == nullptr || mTreeView == nullptr)
        return -1;
    const int logical = mModel->logicalIndexOf(identifier);
    return logical < 0 ? -1 : mTreeView->header()->visualIndex(logical);
}

int QtOutlineView::numberOfColumns() const
{
    return mModel != nullptr ? mModel->columnCountTotal() : 0;
}

TableColumn* QtOutlineView::tableColumnAt(int index)
{
    return mModel != nullptr ? mModel->column(logicalAt(index)) : nullptr;
}

void QtOutlineView::moveColumn(int fromIndex, int toIndex)
{
    if (logicalAt(fromIndex) < 0 || logicalAt(toIndex) < 0)
        return;
    mTreeView->header()->moveSection(fromIndex, toIndex);
}

void QtOutlineView::selectColumn(int index, bool extendSelection)
{
    const int logical = logicalAt(index);
    if (logical < 0 || mModel == nullptr)
        return;
    if (!extendSelection) {
        for (int other : mSelectionOrder)
            mModel->setColumnSelected(other, false);
        mSelectionOrder.clear();
    }
    std::erase(mSelectionOrder, logical);
    mSelectionOrder.push_back(logical);
    mModel->setColumnSelected(logical, true);
    repaintCells();
}

int QtOutlineView::selectedColumn() const
{
    if (mSelectionOrder.empty() || mTreeView == nullptr)
        return -1;
    return mTreeView->header()->visualIndex(mSelectionOrder.back());
}

void QtOutlineView::deselectColumn(int index)
{
    const int logical = logicalAt(index);
    if (logical < 0 || mModel == nullptr)
        return;
    std::erase(mSelectionOrder, logical);
    mModel->setColumnSelected(logical, false);
    repaintCells();
}

void QtOutlineView::setSortIndicatorColumn(int index)
{
    mSortedBy = logicalAt(index);
    showSortIndicator();
}

void QtOutlineView::showSortIndicator()
{
    if (mTreeView == nullptr)
        return;
    QHeaderView* header = mTreeView->header();
    header->setSortIndicatorShown(mSortedBy >= 0);
    // Rows are only ever sorted ascending.
    header->setSortIndicator(mSortedBy, Qt::AscendingOrder);
}

// A push-button column is as wide as its button, whatever the layout said.
void QtOutlineView::fitButtonColumns()
{
    if (mModel == nullptr || mTreeView == nullptr || mModel->rowCount() == 0)
        return;
    QStyleOptionViewItem option;
    option.initFrom(mTreeView);
    for (int logical = 0; logical < mModel->columnCountTotal(); ++logical) {
        const QModelIndex first = mModel->index(0, logical);
        if (first.data(OutlineModel::CellKindRole).toInt()
            != static_cast<int>(OutlineModel::CellKind::PushButton))
            continue;
        const int width = mTreeView->itemDelegate()->sizeHint(option, first).width() + 8;
        mTreeView->header()->resizeSection(logical, width);
        mTreeView->header()->setSectionResizeMode(logical, QHeaderView::Fixed);
    }
}

void QtOutlineView::repaintCells()
{
    if (mTreeView == nullptr)
        return;
    mTreeView->header()->viewport()->update();
    mTreeView->viewport()->update();
}

// The clicked column is selected first, so that the delegate already finds it selected. The
// header has moved its arrow to the clicked column (or turned it round) before telling us; it
// goes back to the column the rows are sorted by, whatever the delegate did with the click.
void QtOutlineView::headerClicked(int logicalIndex)
{
    if (mModel == nullptr || mTreeView == nullptr)
        return;
    TableColumn* column = mModel->column(logicalIndex);
    if (column != nullptr && reachesOwner(mTreeView)) {
        selectColumn(mTreeView->header()->visualIndex(logicalIndex), false);
        if (mDelegate != nullptr)
            mDelegate->outlineViewDidClickTableColumn(*this, *column);
    }
    showSortIndicator();
}

}  // namespace toolkit
