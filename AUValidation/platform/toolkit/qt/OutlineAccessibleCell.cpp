// SPDX-License-Identifier: MIT
#include "OutlineAccessibleCell.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include "OutlineAccessible.h"
#include "OutlineModel.h"

namespace toolkit {

namespace {

OutlineAccessible* tableOf(QTreeView* view)
{
    // Gives null when the view's interface is of another class, so callers have to test the result
    // even for a live view.
    return view != nullptr ? dynamic_cast<OutlineAccessible*>(QAccessible::queryAccessibleInterface(view))
                           : nullptr;
}

OutlineModel::CellKind kindOf(const QModelIndex& index)
{
    // An index without data for this role converts to 0 and so takes the kind whose value is 0.
    return static_cast<OutlineModel::CellKind>(index.data(OutlineModel::CellKindRole).toInt());
}

}  // namespace

bool OutlineAccessibleCell::isValid() const
{
    // An accessibility client can hold a cell longer than the view or its model lasts, so the
    // methods that read the index test this first. The last comparison rejects an index left from
    // a model the view no longer uses.
    return mView != nullptr && mView->model() != nullptr && mIndex.isValid()
        && mIndex.model() == mView->model();
}

QWindow* OutlineAccessibleLeaf::window() const
{
    return mView != nullptr ? mView->window()->windowHandle() : nullptr;
}

QAccessibleInterface* OutlineAccessibleLeaf::parent() const
{
    // This is the table interface itself, the pointer OutlineAccessible::indexOfChild() compares
    // against.
    return mView != nullptr ? QAccessible::queryAccessibleInterface(mView) : nullptr;
}

QString OutlineAccessibleCell::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    switch (t) {
    case QAccessible::Name: {
        const QString name = mIndex.data(Qt::AccessibleTextRole).toString();
        // An empty accessible text counts as none, so the cell falls back to the text it displays.
        return name.isEmpty() ? mIndex.data(Qt::DisplayRole).toString() : name;
    }
    case QAccessible::Description:
        return mIndex.data(Qt::AccessibleDescriptionRole).toString();
    default:
        return {};
    }
}

QRect OutlineAccessibleCell::rect() const
{
    if (!isValid())
        return {};
    QRect r = mView->visualRect(mIndex);
    // Stops here because moving an empty rectangle would still give it a position, the viewport's
    // corner, for a cell that isn't shown.
    if (r.isNull())
        return {};
    r.translate(mView->viewport()->mapToGlobal(QPoint(0, 0)));
    return r;
}

// A check-box cell is announced as a check box, so that an unticked one is read as one and not
// as just the row's name; a push-button cell as the button it is drawn as.
QAccessible::Role OutlineAccessibleCell::role() const
{
    if (!isValid())
        return QAccessible::TreeItem;
    switch (kindOf(mIndex)) {
    case OutlineModel::CellKind::CheckBox:
        return QAccessible::CheckBox;
    case OutlineModel::CellKind::PushButton:
        return QAccessible::Button;
    default:
        return QAccessible::TreeItem;
    }
}

namespace {

bool cellEnabled(const QModelIndex& index)
{
    const QVariant enabled = index.data(OutlineModel::CellEnabledRole);
    // Both the item flag and the model's role have to allow it; a cell with no value for the role
    // depends on the flag alone.
    return index.flags().testFlag(Qt::ItemIsEnabled) && (!enabled.isValid() || enabled.toBool());
}

// A text cell is unavailable only when its row is: while the row's button still acts (a failed
// component can be selected and rescanned), its dimmed texts are read as available.
bool reportedEnabled(const QModelIndex& index)
{
    if (cellEnabled(index))
        return true;
    // Only text cells borrow the button's state. A disabled check box or button is reported as
    // disabled whatever the rest of its row can do.
    if (kindOf(index) != OutlineModel::CellKind::Text)
        return false;
    const QAbstractItemModel* model = index.model();
    for (int column = 0; column < model->columnCount(index.parent()); ++column) {
        const QModelIndex sibling = index.siblingAtColumn(column);
        if (kindOf(sibling) == OutlineModel::CellKind::PushButton && cellEnabled(sibling))
            return true;
    }
    return false;
}

}  // namespace

QAccessible::State OutlineAccessibleCell::state() const
{
    QAccessible::State st;
    if (!isValid())
        return st;
    QRect shown = mView->viewport()->rect();
    shown.translate(mView->viewport()->mapToGlobal(QPoint(0, 0)));
    // Both rectangles are in screen coordinates. A cell under a collapsed parent has an empty
    // rectangle, which intersects nothing, so it is invisible just like one scrolled out of view.
    if (!shown.intersects(rect()))
        st.invisible = true;
    const QItemSelectionModel* selection = mView->selectionModel();
    if (selection != nullptr) {
        st.selected = selection->isSelected(mIndex);
        st.focused = selection->currentIndex() == mIndex;
    }
    const QVariant checkState = mIndex.data(Qt::CheckStateRole);
    const Qt::ItemFlags flags = mIndex.flags();
    st.checked = checkState.isValid() && checkState.toInt() == Qt::Checked;
    // A check state alone isn't enough: a box the user may not change is reported as checked or
    // not, but not as checkable.
    st.checkable = checkState.isValid() && flags.testFlag(Qt::ItemIsUserCheckable);
    if (flags.testFlag(Qt::ItemIsSelectable)) {
        st.selectable = true;
        st.focusable = true;
        st.multiSelectable = mView->selectionMode() == QAbstractItemView::MultiSelection;
        st.extSelectable = mView->selectionMode() == QAbstractItemView::ExtendedSelection;
    }
    // The data source's own state; a model without one has every cell enabled.
    st.disabled = !reportedEnabled(mIndex);
    // Expansion belongs to the row and QTreeView keeps it on column 0, so the other cells don't
    // report it.
    if (mIndex.column() == 0) {
        st.expandable = mView->model()->hasChildren(mIndex);
        st.expanded = mView->isExpanded(mIndex);
    }
    return st;
}

void* OutlineAccessibleCell::interface_cast(QAccessible::InterfaceType type)
{
    // Each interface is a separate base class with its own address, so the cast to it must happen
    // before the pointer becomes void*.
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface*>(this);
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

bool OutlineAccessibleCell::isSelected() const
{
    return isValid() && mView->selectionModel() != nullptr && mView->selectionModel()->isSelected(mIndex);
}

QList<QAccessibleInterface*> OutlineAccessibleCell::columnHeaderCells() const
{
    OutlineAccessible* table = isValid() ? tableOf(mView) : nullptr;
    QAccessibleInterface* header = table != nullptr ? table->headerCell(mIndex.column()) : nullptr;
    // headerCell() returns null while the header is hidden, and the list is then empty rather than
    // holding a null entry.
    return header != nullptr ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
}

int OutlineAccessibleCell::columnIndex() const
{
    return isValid() ? mIndex.column() : -1;
}

int OutlineAccessibleCell::rowIndex() const
{
    OutlineAccessible* table = isValid() ? tableOf(mView) : nullptr;
    // Counts shown rows without the header, matching the row that OutlineAccessible::cellAt()
    // takes: the first data row is 0 even though its child numbers start after the header's.
    return table != nullptr ? table->visualRow(mIndex) : -1;
}

// A check box toggles and a button presses, as Space and the row's shortcut do: through the
// model, which refuses a disabled cell. Any other cell selects or unselects its row.
QStringList OutlineAccessibleCell::actionNames() const
{
    if (!isValid())
        return {};
    switch (kindOf(mIndex)) {
    case OutlineModel::CellKind::CheckBox:
        return {toggleAction()};
    case OutlineModel::CellKind::PushButton:
        return {pressAction()};
    case OutlineModel::CellKind::Text:
        break;
    }
    // Text cells offer the same action name as check boxes, but doAction() uses it for the row's
    // selection. The names given here have to match the pairs of kind and name tested there.
    return {toggleAction()};
}

void OutlineAccessibleCell::doAction(const QString& actionName)
{
    if (!isValid())
        return;
    QAbstractItemModel* model = mView->model();
    const OutlineModel::CellKind kind = kindOf(mIndex);
    // Kind and name have to agree, so a press sent to a check box or a toggle sent to a button
    // does nothing.
    if (kind == OutlineModel::CellKind::CheckBox && actionName == toggleAction()) {
        const bool checked = mIndex.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // Any state other than Checked becomes Checked, so a partly ticked box is ticked first and
        // cleared by the next toggle.
        model->setData(mIndex, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    } else if (kind == OutlineModel::CellKind::PushButton && actionName == pressAction()) {
        // The role itself is the request, so the value is left empty.
        model->setData(mIndex, QVariant(), OutlineModel::PressButtonRole);
    } else if (kind == OutlineModel::CellKind::Text && actionName == toggleAction()
        && mView->selectionModel() != nullptr) {
        mView->selectionModel()->select(mIndex, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    }
}

bool OutlineAccessibleHeaderCell::isValid() const
{
    // The column is a plain number, so it is checked against the current count: a header cell for
    // column 3 stops being valid when the model shrinks to 3 columns.
    return mView != nullptr && mView->model() != nullptr && mColumn >= 0
        && mColumn < mView->model()->columnCount();
}

QString OutlineAccessibleHeaderCell::text(QAccessible::Text t) const
{
    if (!isValid() || t != QAccessible::Name)
        return {};
    const QVariant name = mView->model()->headerData(mColumn, Qt::Horizontal, Qt::AccessibleTextRole);
    // Tests whether a value exists, not whether it is empty: an accessible text that is present
    // but empty is used here, whereas a cell would fall back to its displayed text.
    return name.isValid() ? name.toString()
                          : mView->model()->headerData(mColumn, Qt::Horizontal, Qt::DisplayRole).toString();
}

QRect OutlineAccessibleHeaderCell::rect() const
{
    if (!isValid())
        return {};
    const QHeaderView* header = mView->header();
    // The section's position already takes horizontal scrolling into account, so it only needs
    // mapping from the header widget to the screen.
    const QPoint at = header->mapToGlobal(QPoint(header->sectionViewportPosition(mColumn), 0));
    return {at, QSize(header->sectionSize(mColumn), header->height())};
}

QAccessible::State OutlineAccessibleHeaderCell::state() const
{
    QAccessible::State st;
    // The validity test has to stay first: it short-circuits the rest, which would otherwise go
    // through a null view.
    st.invisible = !isValid() || mView->header()->isHidden() || mView->header()->isSectionHidden(mColumn);
    return st;
}

}  // namespace toolkit
