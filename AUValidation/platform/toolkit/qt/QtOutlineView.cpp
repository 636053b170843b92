#include "QtOutlineView.h"

#include <QHeaderView>

#include <algorithm>

#include "ButtonCellDelegate.h"
#include "RowKeyFilter.h"

namespace toolkit {

QtOutlineView::QtOutlineView(QTreeView* treeView, std::vector<std::unique_ptr<TableColumn>> columns)
    : mTreeView(treeView), mModel(new OutlineModel(*this, std::move(columns), treeView))
{
    mTreeView->setModel(mModel);
    mTreeView->setItemDelegate(new ButtonCellDelegate(mTreeView));
    new RowKeyFilter(mTreeView);
    // The delegate sorts; Qt's own sorting would reorder rows behind the data source's back.
    mTreeView->setSortingEnabled(false);
    mTreeView->setSelectionBehavior(QAbstractItemView::SelectRows);
    mTreeView->setUniformRowHeights(true);
    QHeaderView* header = mTreeView->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setHighlightSections(false);
    mHeaderConnection = QObject::connect(header, &QHeaderView::sectionClicked, mTreeView,
        [this](int logicalIndex) { headerClicked(logicalIndex); });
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

void QtOutlineView::repaintCells()
{
    if (mTreeView != nullptr)
        mTreeView->viewport()->update();
}

// The clicked column is selected first, so that the delegate already finds it selected.
void QtOutlineView::headerClicked(int logicalIndex)
{
    if (mModel == nullptr || mTreeView == nullptr)
        return;
    TableColumn* column = mModel->column(logicalIndex);
    if (column == nullptr)
        return;
    selectColumn(mTreeView->header()->visualIndex(logicalIndex), false);
    if (mDelegate != nullptr)
        mDelegate->outlineViewDidClickTableColumn(*this, *column);
}

}  // namespace toolkit
