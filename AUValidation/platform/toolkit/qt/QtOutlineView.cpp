// SPDX-License-Identifier: MIT
#include "QtOutlineView.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>

#include "ButtonCellDelegate.h"
#include "OutlineAccessible.h"
#include "OutlineHeader.h"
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

// The viewport's width decides the columns' widths; the text of an empty table fills it.
class ViewportResizeFilter : public QObject {
public:
    ViewportResizeFilter(QWidget* viewport, std::function<void()> resized)
        : QObject(viewport), mResized(std::move(resized))
    {
        viewport->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            mResized();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> mResized;
};

}  // namespace

QtOutlineView::QtOutlineView(QTreeView* treeView, std::vector<std::unique_ptr<TableColumn>> columns)
    : mTreeView(treeView), mModel(new OutlineModel(*this, std::move(columns), treeView))
{
    auto* sortingHeader = new OutlineHeader(mTreeView);
    sortingHeader->setSortable([this](int logical) { return mUnsortable.count(logical) == 0; });
    mTreeView->setHeader(sortingHeader);
    mTreeView->setModel(mModel);
    // Assistive tools read the cells' own enabled state through this view's interface.
    OutlineAccessible::adopt(mTreeView);
    mTreeView->setItemDelegate(new ButtonCellDelegate(mTreeView));
    new RowKeyFilter(mTreeView, [this](const QPoint& position) { showContextMenu(position); });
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
    mResizeFilter = new ViewportResizeFilter(mTreeView->viewport(), [this] { keepStretchRoom(); });
    // A width the user gives the shrinking column is the one it has whenever there is room.
    mResizeConnection = QObject::connect(
        header, &QHeaderView::sectionResized, mTreeView, [this](int logical, int, int width) {
            if (!mArranging && logical == mShrinkLogical)
                mShrinkWidth = width;
            if (!mArranging && logical != mStretchLogical)
                keepStretchRoom();
        });
    // Said over the viewport while there are no rows; a screen reader reads it as the
    // table's description.
    auto* emptyLabel = new QLabel(mTreeView->viewport());
    emptyLabel->setObjectName(QStringLiteral("emptyText"));
    emptyLabel->setWordWrap(true);
    emptyLabel->setAlignment(Qt::AlignCenter);
    emptyLabel->setTextFormat(Qt::PlainText);
    emptyLabel->setForegroundRole(QPalette::PlaceholderText);
    emptyLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    emptyLabel->hide();
    mEmptyLabel = emptyLabel;
    const auto rowsChanged = [this] {
        if (mEmptyLabel != nullptr)
            mEmptyLabel->setVisible(!mEmptyLabel->text().isEmpty() && mModel->rowCount() == 0);
    };
    QObject::connect(mModel, &QAbstractItemModel::modelReset, mTreeView, rowsChanged);
    QObject::connect(mModel, &QAbstractItemModel::rowsInserted, mTreeView, rowsChanged);
    QObject::connect(mModel, &QAbstractItemModel::rowsRemoved, mTreeView, rowsChanged);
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
    mClicked = QPersistentModelIndex();
}

// The row's own controls come first, with the keys that do the same, then the layout's actions.
void QtOutlineView::addRowEntries(QMenu& menu, const QModelIndex& row)
{
    const QPersistentModelIndex at(row);
    const QModelIndex button = rowCellOfKind(row, static_cast<int>(OutlineModel::CellKind::PushButton));
    // The row's entries reach their keys by the first letter, as the layout's own use others.
    const auto withMnemonic = [](QString title) { return title.contains(u'&') ? title : u'&' + title; };
    if (button.isValid()) {
        QAction* press = menu.addAction(withMnemonic(button.data(Qt::DisplayRole).toString()));
        press->setShortcut(pressButtonShortcut());
        press->setEnabled(button.data(OutlineModel::CellEnabledRole).toBool());
        QObject::connect(press, &QAction::triggered, &menu, [at] { pressRowButton(at); });
    }
    const QModelIndex box = rowCellOfKind(row, static_cast<int>(OutlineModel::CellKind::CheckBox));
    if (box.isValid() && mModel != nullptr) {
        const TableColumn* column = mModel->column(box.column());
        QAction* toggle
            = menu.addAction(withMnemonic(QString::fromStdString(column != nullptr ? column->title() : "")));
        toggle->setCheckable(true);
        toggle->setChecked(box.data(Qt::CheckStateRole).toInt() == Qt::Checked);
        toggle->setShortcut(toggleCheckBoxShortcut());
        toggle->setEnabled(box.data(OutlineModel::CellEnabledRole).toBool());
        QObject::connect(toggle, &QAction::triggered, &menu, [at] { toggleRowCheckBox(at); });
    }
    if (!menu.isEmpty())
        menu.addSeparator();
}

void QtOutlineView::showContextMenu(const QPoint& position)
{
    if (mTreeView == nullptr)
        return;
    mClicked = mTreeView->indexAt(position);
    auto* menu = new QMenu(mTreeView);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (mClicked.isValid())
        addRowEntries(*menu, mClicked);
    menu->addActions(mTreeView->actions());
    // Entries that cannot act now are drawn disabled while the menu is up; their keys work
    // again once it is gone (each asks the owner itself).
    std::vector<QPointer<QAction>> disabled;
    for (QAction* action : mTreeView->actions()) {
        if (!action->isSeparator() && action->isEnabled() && mValidator && !mValidator(*action)) {
            action->setEnabled(false);
            disabled.emplace_back(action);
        }
    }
    // The row stays the clicked one until the chosen entry has acted (it acts before the menu
    // is deleted); after that, a key or another menu names its own row.
    QObject::connect(menu, &QObject::destroyed, mTreeView, [this, disabled] {
        mClicked = QPersistentModelIndex();
        for (const QPointer<QAction>& action : disabled)
            if (action != nullptr)
                action->setEnabled(true);
    });
    mMenu = menu;
    menu->popup(mTreeView->viewport()->mapToGlobal(position));
}

QtOutlineView::~QtOutlineView()
{
    QObject::disconnect(mHeaderConnection);
    // The tree view outlives this object; what calls back into it must go first.
    QObject::disconnect(mResizeConnection);
    delete mResizeFilter;
    if (mMenu != nullptr)
        QObject::disconnect(mMenu, nullptr, mTreeView, nullptr);
}

void QtOutlineView::setDataSource(OutlineViewDataSource* dataSource)
{
    if (mModel != nullptr)
        mModel->setDataSource(dataSource);
}

// Items keep their identity through a reload (a sort moves them, a filter hides some), so the
// rows the user chose, the current one and the expanded ones are found again by item. Only the
// rows that have rows below them are asked whether they are open, and only the kept items are
// looked for afterwards: neither step visits every row.
QtOutlineView::RowState QtOutlineView::rowState() const
{
    RowState state;
    if (mModel == nullptr || mTreeView == nullptr)
        return state;
    if (const QItemSelectionModel* selection = mTreeView->selectionModel())
        for (const QItemSelectionRange& range : selection->selection())
            for (int row = range.top(); row <= range.bottom(); ++row)
                state.selected.insert(mModel->itemAt(mModel->index(row, 0, range.parent())));
    const QModelIndex current = mTreeView->currentIndex();
    state.current = mModel->itemAt(current);
    state.currentColumn = current.isValid() ? current.column() : 0;
    for (const QModelIndex& parent : mModel->loadedParents())
        if (mTreeView->isExpanded(parent))
            state.expanded.insert(mModel->itemAt(parent));
    return state;
}

// A kept row is found only where the view shows it: at the top level, or below rows that are
// opened again; one below a row that stays closed is forgotten, as it is no longer in sight.
void QtOutlineView::restoreRowState(const RowState& state)
{
    if (mModel == nullptr || mTreeView == nullptr || mTreeView->selectionModel() == nullptr)
        return;
    if (state.selected.empty() && state.expanded.empty() && state.current == nullptr)
        return;
    mModel->indexLevel({});
    // Opened top down: a row's children are looked for once the row is open.
    std::vector<Item> closed(state.expanded.begin(), state.expanded.end());
    for (bool opened = true; opened && !closed.empty();) {
        opened = false;
        std::vector<Item> still;
        for (const Item item : closed) {
            const QModelIndex index = mModel->indexOfItem(item);
            if (!index.isValid()) {
                still.push_back(item);
                continue;
            }
            mTreeView->setExpanded(index, true);
            mModel->indexLevel(index);
            opened = true;
        }
        closed = std::move(still);
    }
    // The selected rows as ranges of neighbouring rows, one range per run.
    std::map<const void*, std::pair<QModelIndex, std::vector<int>>> rowsBelow;  // by parent
    for (const Item item : state.selected)
        if (const QModelIndex index = mModel->indexOfItem(item); index.isValid()) {
            const QModelIndex parent = index.parent();
            auto& [at, rows] = rowsBelow[parent.internalPointer()];
            at = parent;
            rows.push_back(index.row());
        }
    QItemSelection selection;
    const int lastColumn = mModel->columnCountTotal() - 1;
    for (auto& [key, below] : rowsBelow) {
        auto& [parent, rows] = below;
        std::sort(rows.begin(), rows.end());
        for (std::size_t first = 0; first < rows.size();) {
            std::size_t last = first;
            while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
                ++last;
            selection.append(QItemSelectionRange(
                mModel->index(rows[first], 0, parent), mModel->index(rows[last], lastColumn, parent)));
            first = last + 1;
        }
    }
    QItemSelectionModel* model = mTreeView->selectionModel();
    const QModelIndex current = state.current != nullptr ? mModel->indexOfItem(state.current) : QModelIndex();
    if (current.isValid()) {
        const QModelIndex cell = current.siblingAtColumn(state.currentColumn);
        model->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
        mTreeView->scrollTo(cell);
    }
    if (!selection.isEmpty())
        model->select(selection, QItemSelectionModel::ClearAndSelect);
}

void QtOutlineView::reloadData()
{
    if (mModel != nullptr) {
        const RowState kept = rowState();
        mModel->reset();
        restoreRowState(kept);
    }
    fitButtonColumns();
}

void QtOutlineView::expandAll()
{
    if (mTreeView != nullptr)
        mTreeView->expandAll();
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

// Measured in the column's first row, as its cells are drawn (with their images).
void QtOutlineView::fitColumnToTexts(int index, const std::vector<std::string>& texts)
{
    const int logical = logicalAt(index);
    auto* delegate
        = mTreeView != nullptr ? qobject_cast<ButtonCellDelegate*>(mTreeView->itemDelegate()) : nullptr;
    if (logical < 0 || delegate == nullptr || mModel == nullptr || mModel->rowCount() == 0)
        return;
    const QModelIndex first = mModel->index(0, logical);
    QStyleOptionViewItem option;
    option.initFrom(mTreeView->viewport());
    option.rect = QRect(0, 0, mTreeView->header()->sectionSize(logical), 20);
    int needed = 0;
    for (const std::string& text : texts)
        needed = std::max(needed, option.fontMetrics.horizontalAdvance(QString::fromStdString(text)));
    needed += delegate->textOverhead(option, first, mTreeView);
    if (needed > mTreeView->header()->sectionSize(logical))
        mTreeView->header()->resizeSection(logical, needed);
    // A view not shown yet may measure with another font than it is drawn with (the display's
    // own comes with the first show): measured again once the window is up.
    if (!mTreeView->isVisible())
        QTimer::singleShot(0, mTreeView, [this, index, texts] {
            if (mTreeView != nullptr && mTreeView->isVisible())
                fitColumnToTexts(index, texts);
        });
}

// A push-button column is as wide as its button, whatever the layout said. The width follows
// from the button's title, the font and the style alone: it is measured again only when one of
// them changed since the column was last fitted.
void QtOutlineView::fitButtonColumns()
{
    if (mModel == nullptr || mTreeView == nullptr || mModel->rowCount() == 0)
        return;
    QStyleOptionViewItem option;
    option.initFrom(mTreeView);
    mFittedButtons.resize(static_cast<std::size_t>(mModel->columnCountTotal()));
    for (int logical = 0; logical < mModel->columnCountTotal(); ++logical) {
        const auto* button = dynamic_cast<const ButtonCell*>(&mModel->column(logical)->dataCell());
        if (button == nullptr || button->buttonType() == ButtonCell::kCheckBox)
            continue;
        const QString fitted = QString::fromStdString(button->title()) + u'\n' + mTreeView->font().key()
            + u'\n' + mTreeView->style()->name() + u'\n' + QString::number(mTreeView->devicePixelRatioF());
        QString& last = mFittedButtons[static_cast<std::size_t>(logical)];
        if (fitted == last)
            continue;
        last = fitted;
        const QModelIndex first = mModel->index(0, logical);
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

int QtOutlineView::columnWidth(int index) const
{
    const int logical = logicalAt(index);
    return logical < 0 ? 0 : mTreeView->header()->sectionSize(logical);
}

void QtOutlineView::setColumnWidth(int index, int width)
{
    const int logical = logicalAt(index);
    if (logical < 0 || width <= 0 || logical == mStretchLogical
        || mTreeView->header()->sectionResizeMode(logical) == QHeaderView::Fixed)
        return;
    mTreeView->header()->resizeSection(logical, width);
}

void QtOutlineView::setEmptyText(const std::string& text)
{
    if (mEmptyLabel == nullptr || mTreeView == nullptr)
        return;
    const QString shown = QString::fromStdString(text);
    if (mEmptyLabel->text() == shown)
        return;
    mEmptyLabel->setText(shown);
    mEmptyLabel->setAccessibleName(shown);
    mTreeView->setAccessibleDescription(shown);
    mEmptyLabel->setGeometry(mTreeView->viewport()->rect().adjusted(12, 12, -12, -12));
    mEmptyLabel->setVisible(!shown.isEmpty() && mModel != nullptr && mModel->rowCount() == 0);
}

void QtOutlineView::setStretchColumn(int index, int shrinkIndex)
{
    mStretchLogical = logicalAt(index);
    mShrinkLogical = logicalAt(shrinkIndex);
    if (mShrinkLogical >= 0)
        mShrinkWidth = mTreeView->header()->sectionSize(mShrinkLogical);
    if (mStretchLogical >= 0)
        mTreeView->header()->setSectionResizeMode(mStretchLogical, QHeaderView::Stretch);
    keepStretchRoom();
}

void QtOutlineView::setSortableColumns(const std::vector<std::string>& identifiers)
{
    mUnsortable.clear();
    if (mModel == nullptr)
        return;
    for (int logical = 0; logical < mModel->columnCountTotal(); ++logical) {
        const TableColumn* column = mModel->column(logical);
        if (column != nullptr
            && std::find(identifiers.begin(), identifiers.end(), column->identifier()) == identifiers.end())
            mUnsortable.insert(logical);
    }
    mTreeView->header()->viewport()->update();
}

int QtOutlineView::stretchRoom() const
{
    return mTreeView != nullptr ? kStretchRoomCharacters * mTreeView->fontMetrics().averageCharWidth() : 0;
}

// Every column but the stretch one at its own width; the stretch one takes the rest but keeps
// its room, which the shrinking column gives first; past that the table scrolls sideways.
void QtOutlineView::keepStretchRoom()
{
    if (mTreeView == nullptr || mModel == nullptr || mArranging)
        return;
    if (mEmptyLabel != nullptr)
        mEmptyLabel->setGeometry(mTreeView->viewport()->rect().adjusted(12, 12, -12, -12));
    if (mStretchLogical < 0)
        return;
    QHeaderView* header = mTreeView->header();
    mArranging = true;
    int others = 0;
    for (int logical = 0; logical < mModel->columnCountTotal(); ++logical)
        if (logical != mStretchLogical && !header->isSectionHidden(logical))
            others += logical == mShrinkLogical ? mShrinkWidth : header->sectionSize(logical);
    const int room = stretchRoom();
    int spare = mTreeView->viewport()->width() - others;
    if (mShrinkLogical >= 0) {
        const int least
            = std::min(mShrinkWidth, kShrinkRoomCharacters * mTreeView->fontMetrics().averageCharWidth());
        const int given = std::clamp(room - spare, 0, mShrinkWidth - least);
        header->resizeSection(mShrinkLogical, mShrinkWidth - given);
        spare += given;
    }
    if (spare >= room) {
        header->setSectionResizeMode(mStretchLogical, QHeaderView::Stretch);
    } else {
        header->setSectionResizeMode(mStretchLogical, QHeaderView::Interactive);
        header->resizeSection(mStretchLogical, room);
    }
    mArranging = false;
}

}  // namespace toolkit
