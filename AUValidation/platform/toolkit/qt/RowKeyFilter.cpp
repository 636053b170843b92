// SPDX-License-Identifier: MIT
#include "RowKeyFilter.h"

#include <QKeyEvent>
#include <QTreeView>

#include "OutlineModel.h"

namespace toolkit {

// Turns key presses on a tree view into actions on the current row. The event filter compares the
// pressed combination with the shortcuts, rowCellOfKind finds the row's cell of the needed kind,
// and the toggle and press functions hand the action to the model through setData. Their result
// tells the filter whether the key is used up or goes on to the view.
QKeySequence pressButtonShortcut()
{
    return QKeySequence(Qt::CTRL | Qt::Key_R);
}

QKeySequence toggleCheckBoxShortcut()
{
    return QKeySequence(Qt::Key_Space);
}

QModelIndex rowCellOfKind(const QModelIndex& cell, int kind)
{
    const auto* model = cell.model();
    if (!cell.isValid() || model == nullptr)
        return {};
    for (int column = 0; column < model->columnCount(cell.parent()); ++column) {
        const QModelIndex sibling = cell.siblingAtColumn(column);
        if (sibling.data(OutlineModel::CellKindRole).toInt() == kind)
            return sibling;
    }
    return {};
}

bool toggleRowCheckBox(const QModelIndex& cell)
{
    const QModelIndex box = rowCellOfKind(cell, static_cast<int>(OutlineModel::CellKind::CheckBox));
    if (!box.isValid())
        return false;
    // A partly checked box is not Checked, so it becomes checked.
    const bool checked = box.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // An index gives only a const model, while setData changes it. Its result is not looked at:
    // the key counts as handled once the row has such a cell, even if the model refuses.
    const_cast<QAbstractItemModel*>(box.model())
        ->setData(box, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    return true;
}

bool pressRowButton(const QModelIndex& cell)
{
    const QModelIndex button = rowCellOfKind(cell, static_cast<int>(OutlineModel::CellKind::PushButton));
    if (!button.isValid())
        return false;
    const_cast<QAbstractItemModel*>(button.model())
        ->setData(button, QVariant(), OutlineModel::PressButtonRole);
    return true;
}

RowKeyFilter::RowKeyFilter(QTreeView* view, std::function<void(const QPoint&)> contextMenu)
    : QObject(view), mView(view), mContextMenu(std::move(contextMenu))
{
    mView->installEventFilter(this);
}

// At the current row, or at the top of the table when there is none.
bool RowKeyFilter::openContextMenu()
{
    if (!mContextMenu)
        return false;
    const QModelIndex current = mView->currentIndex();
    // Scrolling comes first, because visualRect gives the row's place at the present scroll
    // position.
    if (current.isValid())
        mView->scrollTo(current);
    const QRect row = current.isValid() ? mView->visualRect(current) : QRect();
    // The menu opens at the row's lower edge, 4 pixels in: a cell with left 20 and bottom 59 gives
    // (24, 59).
    mContextMenu(row.isValid() ? QPoint(row.left() + 4, row.bottom()) : QPoint(4, 4));
    return true;
}

bool RowKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != mView || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    // The whole combination must match, so Ctrl+Space is not taken. False, for a row without a
    // check box, leaves Space to the view's own handling.
    if (pressed == toggleCheckBoxShortcut())
        return toggleRowCheckBox(mView->currentIndex());
    if (pressed == pressButtonShortcut())
        return pressRowButton(mView->currentIndex());
    if (pressed == QKeySequence(Qt::SHIFT | Qt::Key_F10)
        || (key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier))
        return openContextMenu();
    return false;
}

}  // namespace toolkit
