// SPDX-License-Identifier: MIT
#include "OutlineAccessible.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>

#include <optional>

#include "OutlineAccessibleCell.h"
#include "OutlineModel.h"

namespace toolkit {

namespace {

// Later factories are asked first, so this one answers for the trees it knows before Qt's.
QAccessibleInterface* outlineFactory(const QString& className, QObject* object)
{
    // Qt calls a factory with each class name up the object's inheritance chain, so a view derived
    // from QTreeView still arrives here under this name. Returning null passes the question on to
    // the next factory.
    if (className != QLatin1String("QTreeView"))
        return nullptr;
    auto* tree = qobject_cast<QTreeView*>(object);
    // The view's model itself has to be an OutlineModel, because the cells read that model's own
    // roles. A tree that has no model yet is turned down here and gets Qt's interface, the case
    // adopt() deals with.
    if (tree == nullptr || qobject_cast<OutlineModel*>(tree->model()) == nullptr)
        return nullptr;
    return new OutlineAccessible(tree);
}

// The first shown column with a width: the rows' geometry is read through it.
int probeColumn(const QTreeView& view)
{
    const QHeaderView* header = view.header();
    // Walks in visual order but returns a logical column, which is what model indexes use. Hidden
    // and zero-width columns are passed over because their cells have no rectangle to measure.
    // With no usable column the result is -1, and visualRow() and indexAtVisualRow() then find
    // nothing.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical) && header->sectionSize(logical) > 0)
            return logical;
    }
    return -1;
}

// Where the shown rows lie when they are of one height: the contents' y of the viewport's top
// and the row height, read from the row at the top of the viewport (Qt finds a row's place by
// a search that starts near the last row it looked at, so a far one such as the first costs a
// walk through every row between).
struct RowGeometry {
    int scrolled = 0;
    int height = 0;
};

std::optional<RowGeometry> rowGeometry(const QTreeView& view, int probe)
{
    const QHeaderView* header = view.header();
    const int x = header->sectionViewportPosition(probe) + header->sectionSize(probe) / 2;
    // In an empty tree indexAt() gives an invalid index, whose rectangle has no height, so the
    // next test returns nullopt. That test also keeps a zero height from reaching the division in
    // visualRow().
    const QRect top = view.visualRect(view.indexAt(QPoint(x, 0)).siblingAtColumn(probe));
    if (top.height() <= 0)
        return std::nullopt;
    const int value = view.verticalScrollBar()->value();
    // The scroll bar counts pixels in one mode and rows in the other, so a row count is multiplied
    // by the height. With rows 20 high, a value of 3 means 60 pixels scrolled per item, but 3
    // pixels per pixel.
    const bool perPixel = view.verticalScrollMode() == QAbstractItemView::ScrollPerPixel;
    return RowGeometry{perPixel ? value : value * top.height(), top.height()};
}

}  // namespace

OutlineAccessible::OutlineAccessible(QTreeView* view) : QAccessibleWidget(view, QAccessible::Tree) { }

OutlineAccessible::~OutlineAccessible()
{
    // Registered cell interfaces belong to Qt's accessibility registry, not to this object, so
    // they have to be deleted by id here or they would outlive the table they report as their
    // parent.
    forgetCells(true);
}

void OutlineAccessible::installFactory()
{
    // The function-local static runs the lambda on the first call only, so adopt() can call this
    // for every view.
    static const bool installed = [] {
        QAccessible::installFactory(outlineFactory);
        return true;
    }();
    (void)installed;
}

void OutlineAccessible::adopt(QTreeView* view)
{
    installFactory();
    // An interface Qt made before the view had its model is dropped, so the next one is ours.
    QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(view);
    // The factory has to be installed before this point: the query above creates an interface when
    // the view has none, and it should come from our factory. Deleting a foreign one also drops it
    // from Qt's cache, so the next query asks the factories again.
    if (existing != nullptr && dynamic_cast<OutlineAccessible*>(existing) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

void OutlineAccessible::forgetCells(bool headersToo) const
{
    // Deleting by id destroys the interface, so a pointer got earlier from child() or cellAt()
    // must not be used after this call. The hashes are mutable because the const lookup methods
    // fill them.
    for (const QAccessible::Id id : std::as_const(mCells))
        QAccessible::deleteAccessibleInterface(id);
    mCells.clear();
    if (!headersToo)
        return;
    for (const QAccessible::Id id : std::as_const(mHeaders))
        QAccessible::deleteAccessibleInterface(id);
    mHeaders.clear();
}

bool OutlineAccessible::headerShown() const
{
    return !view()->isHeaderHidden();
}

int OutlineAccessible::columnCount() const
{
    // Counts the top level's columns. This number is the stride of the child numbering, so
    // child(), cellAt() and indexOfChild() must all use the same one.
    return view()->model() != nullptr ? view()->model()->columnCount() : 0;
}

// With rows of one height (as outline views have them), a row's place follows from its
// rectangle; otherwise the shown rows are walked from the top.
int OutlineAccessible::visualRow(const QModelIndex& index) const
{
    const QTreeView& tree = *view();
    const QAbstractItemModel* model = tree.model();
    const int probe = probeColumn(tree);
    if (model == nullptr || !index.isValid() || index.model() != model || probe < 0)
        return -1;
    // The row is measured through the probe column, since the caller's own column may be hidden
    // and would then have an empty rectangle.
    const QModelIndex cell = index.siblingAtColumn(probe);
    if (!tree.uniformRowHeights()) {
        int row = 0;
        // indexBelow() steps over shown rows only, so a row inside a collapsed parent is never met
        // and the walk ends in -1. Row and parent together identify the row, as row numbers repeat
        // under different parents.
        for (QModelIndex at = model->index(0, probe); at.isValid(); at = tree.indexBelow(at), ++row)
            if (at.row() == cell.row() && at.parent() == cell.parent())
                return row;
        return -1;
    }
    const QRect rect = tree.visualRect(cell);
    const std::optional<RowGeometry> rows = rowGeometry(tree, probe);
    if (rect.height() <= 0 || !rows)
        return -1;
    // The rectangle is relative to the viewport, so adding the scrolled distance gives the place
    // in the contents. With rows 20 high and 60 scrolled, a row whose top is at 40 gives (40 + 60)
    // / 20 = 5.
    return (rect.top() + rows->scrolled) / rows->height;
}

QModelIndex OutlineAccessible::indexAtVisualRow(int row, int column) const
{
    const QTreeView& tree = *view();
    const QAbstractItemModel* model = tree.model();
    const int probe = probeColumn(tree);
    if (model == nullptr || row < 0 || column < 0 || column >= model->columnCount() || probe < 0)
        return {};
    QModelIndex found;
    if (!tree.uniformRowHeights()) {
        found = model->index(0, probe);
        for (int at = 0; at < row && found.isValid(); ++at)
            found = tree.indexBelow(found);
    } else {
        const std::optional<RowGeometry> rows = rowGeometry(tree, probe);
        if (!rows)
            return {};
        const QHeaderView* header = tree.header();
        const int x = header->sectionViewportPosition(probe) + header->sectionSize(probe) / 2;
        // The inverse of visualRow(), aimed at the middle of the row so that the point is clear of
        // both edges. With rows 20 high and 60 scrolled, row 5 gives y = 100 + 10 - 60 = 50,
        // inside the row that spans 40 to 59.
        found = tree.indexAt(QPoint(x, row * rows->height + rows->height / 2 - rows->scrolled));
    }
    return found.isValid() ? found.siblingAtColumn(column) : QModelIndex();
}

int OutlineAccessible::rowCount() const
{
    const QTreeView& tree = *view();
    const QAbstractItemModel* model = tree.model();
    if (model == nullptr || model->rowCount() == 0)
        return 0;
    // The last shown row is the last row of the deepest expanded last child.
    QModelIndex last = model->index(model->rowCount() - 1, 0);
    // Expansion is asked of column 0, where QTreeView keeps it. With two top rows, the second
    // expanded with three leaf children, the loop ends on the third child at shown row 4, and the
    // count is 5.
    while (tree.isExpanded(last) && model->rowCount(last) > 0)
        last = model->index(model->rowCount(last) - 1, 0, last);
    // When the row can't be placed, visualRow() gives -1 and the count becomes 0.
    return visualRow(last) + 1;
}

int OutlineAccessible::childCount() const
{
    // The header counts as one more row of children: 5 shown rows and 3 columns make 18 children
    // with the header shown and 15 without.
    return (rowCount() + (headerShown() ? 1 : 0)) * columnCount();
}

QAccessibleInterface* OutlineAccessible::headerCell(int logicalColumn) const
{
    if (!headerShown() || logicalColumn < 0 || logicalColumn >= columnCount())
        return nullptr;
    // Keyed by logical column, so a header section the user drags elsewhere keeps its interface
    // and its child number.
    if (const auto at = mHeaders.constFind(logicalColumn); at != mHeaders.cend())
        return QAccessible::accessibleInterface(*at);
    auto* header = new OutlineAccessibleHeaderCell(view(), logicalColumn);
    mHeaders.insert(logicalColumn, QAccessible::registerAccessibleInterface(header));
    return header;
}

// One registered interface per child number, made anew when the number now stands for another
// cell (after a sort, a reload or a scroll of the tree's shape).
QAccessibleInterface* OutlineAccessible::cached(int childIndex, const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    if (const auto at = mCells.constFind(childIndex); at != mCells.cend()) {
        // The static cast holds because only cells made below are put into mCells. The lookup can
        // still give null when the interface has been deleted elsewhere, hence the test before
        // use.
        auto* cell = static_cast<OutlineAccessibleCell*>(QAccessible::accessibleInterface(*at));
        if (cell != nullptr && cell->isValid() && cell->index() == index)
            return cell;
        // The stale interface is deleted before its number is reused; overwriting the entry alone
        // would leave it registered with no id kept here to delete it by.
        QAccessible::deleteAccessibleInterface(*at);
        mCells.erase(at);
    }
    auto* cell = new OutlineAccessibleCell(view(), index);
    mCells.insert(childIndex, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

QAccessibleInterface* OutlineAccessible::child(int index) const
{
    const int columns = columnCount();
    if (index < 0 || columns == 0)
        return nullptr;
    const int headerRows = headerShown() ? 1 : 0;
    if (index < headerRows * columns)
        return headerCell(index);
    // With 3 columns and a header, child 7 is shown row 7 / 3 - 1 = 1, column 7 % 3 = 1. A number
    // past the last row yields an invalid index, for which cached() returns null.
    return cached(index, indexAtVisualRow(index / columns - headerRows, index % columns));
}

QAccessibleInterface* OutlineAccessible::cellAt(int row, int column) const
{
    const int columns = columnCount();
    if (row < 0 || column < 0 || column >= columns)
        return nullptr;
    // Uses the same number child() would get for this cell, so both share one cache entry: row 1,
    // column 1 of 3 under a header is (1 + 1) * 3 + 1 = 7.
    return cached((row + (headerShown() ? 1 : 0)) * columns + column, indexAtVisualRow(row, column));
}

int OutlineAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Comparing the parent first rejects cells of another tree, whose rows would mean nothing
    // here.
    if (child == nullptr || child->parent() != this)
        return -1;
    if (const auto* header = dynamic_cast<const OutlineAccessibleHeaderCell*>(child))
        return headerShown() ? header->logicalColumn() : -1;
    const auto* cell = dynamic_cast<const OutlineAccessibleCell*>(child);
    const int row = cell != nullptr ? visualRow(cell->index()) : -1;
    if (row < 0)
        return -1;
    return (row + (headerShown() ? 1 : 0)) * columnCount() + cell->index().column();
}

QAccessibleInterface* OutlineAccessible::childAt(int x, int y) const
{
    const QPoint global(x, y);
    const QHeaderView* header = view()->header();
    // The header and the viewport are separate widgets, so the screen point is mapped into each
    // one's own coordinates. Beyond the last section logicalIndexAt() gives -1, which headerCell()
    // answers with null.
    if (headerShown() && header->rect().contains(header->mapFromGlobal(global)))
        return headerCell(header->logicalIndexAt(header->mapFromGlobal(global)));
    const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(global));
    return index.isValid() ? cellAt(visualRow(index), index.column()) : nullptr;
}

QAccessibleInterface* OutlineAccessible::focusChild() const
{
    const QModelIndex current = view()->currentIndex();
    // A current cell inside a collapsed parent has no shown row; visualRow() then gives -1 and
    // cellAt() returns null.
    return current.isValid() ? cellAt(visualRow(current), current.column()) : nullptr;
}

void* OutlineAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast has to come before the conversion to void*: the table interface is the second base
    // class, so its address differs from that of the object's first base.
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

int OutlineAccessible::selectedCellCount() const
{
    return view()->selectionModel() != nullptr
        ? static_cast<int>(view()->selectionModel()->selectedIndexes().size())
        : 0;
}

QList<QAccessibleInterface*> OutlineAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    if (view()->selectionModel() == nullptr)
        return cells;
    // Selected cells without a shown row, such as those under a collapsed parent, are left out
    // because cellAt() has no child number for them.
    for (const QModelIndex& index : view()->selectionModel()->selectedIndexes())
        if (QAccessibleInterface* cell = cellAt(visualRow(index), index.column()))
            cells.append(cell);
    return cells;
}

QString OutlineAccessible::columnDescription(int column) const
{
    return view()->model() != nullptr ? view()->model()->headerData(column, Qt::Horizontal).toString()
                                      : QString();
}

QList<int> OutlineAccessible::selectedRows() const
{
    QList<int> rows;
    if (view()->selectionModel() == nullptr)
        return rows;
    for (const QModelIndex& index : view()->selectionModel()->selectedRows())
        if (const int row = visualRow(index); row >= 0)
            rows.append(row);
    // The selection model lists rows in no promised order, so the shown row numbers are sorted
    // from top to bottom.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int OutlineAccessible::selectedRowCount() const
{
    return static_cast<int>(selectedRows().size());
}

bool OutlineAccessible::isRowSelected(int row) const
{
    const QModelIndex index = indexAtVisualRow(row, 0);
    // The selection model knows rows by their number under a parent, so the shown row is first
    // turned into an index. Shown row 4 may be row 2 of the second top-level item.
    return index.isValid() && view()->selectionModel() != nullptr
        && view()->selectionModel()->isRowSelected(index.row(), index.parent());
}

bool OutlineAccessible::selectRow(int row)
{
    const QModelIndex index = indexAtVisualRow(row, 0);
    QItemSelectionModel* selection = view()->selectionModel();
    if (!index.isValid() || selection == nullptr || view()->selectionMode() == QAbstractItemView::NoSelection)
        return false;
    // The selection model doesn't know the view's selection mode, so single selection is kept here
    // by clearing first. In the other modes the row is added to what is already selected.
    const bool single = view()->selectionMode() == QAbstractItemView::SingleSelection;
    selection->select(index,
        (single ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select)
            | QItemSelectionModel::Rows);
    return true;
}

bool OutlineAccessible::unselectRow(int row)
{
    const QModelIndex index = indexAtVisualRow(row, 0);
    QItemSelectionModel* selection = view()->selectionModel();
    if (!index.isValid() || selection == nullptr)
        return false;
    // The Rows flag widens the column 0 index to the whole row, as in selectRow().
    selection->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    return true;
}

// Any change to the rows renumbers the cells: their interfaces are made again when asked for.
// The headers stay what they are (a tool holding one keeps it) until the columns change.
void OutlineAccessible::modelChange(QAccessibleTableModelChangeEvent* event)
{
    const auto change = event->modelChangeType();
    // Header interfaces are stored by logical column, and adding or removing columns changes which
    // column a number means, so they go too in those two cases.
    forgetCells(change == QAccessibleTableModelChangeEvent::ColumnsInserted
        || change == QAccessibleTableModelChangeEvent::ColumnsRemoved);
}

}  // namespace toolkit
