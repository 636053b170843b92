#include "RowKeyFilter.h"

#include <QKeyEvent>
#include <QTreeView>

#include "OutlineModel.h"

namespace toolkit {

QKeySequence pressButtonShortcut()
{
    return QKeySequence(Qt::CTRL | Qt::Key_R);
}

RowKeyFilter::RowKeyFilter(QTreeView* view) : QObject(view), mView(view)
{
    mView->installEventFilter(this);
}

// The cell of the current row in the first column whose cells are of that kind.
static QModelIndex cellOfKind(const QTreeView& view, OutlineModel::CellKind kind)
{
    const QModelIndex current = view.currentIndex();
    const auto* model = view.model();
    if (!current.isValid() || model == nullptr)
        return {};
    for (int column = 0; column < model->columnCount(current.parent()); ++column) {
        const QModelIndex cell = current.siblingAtColumn(column);
        if (cell.data(OutlineModel::CellKindRole).toInt() == static_cast<int>(kind))
            return cell;
    }
    return {};
}

bool RowKeyFilter::toggleCheckBox()
{
    const QModelIndex box = cellOfKind(*mView, OutlineModel::CellKind::CheckBox);
    if (!box.isValid())
        return false;
    const bool checked = box.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    mView->model()->setData(box, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    return true;
}

bool RowKeyFilter::pressButton()
{
    const QModelIndex button = cellOfKind(*mView, OutlineModel::CellKind::PushButton);
    if (!button.isValid())
        return false;
    mView->model()->setData(button, QVariant(), OutlineModel::PressButtonRole);
    return true;
}

bool RowKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != mView || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier)
        return toggleCheckBox();
    if (QKeySequence(key->keyCombination()) == pressButtonShortcut())
        return pressButton();
    return false;
}

}  // namespace toolkit
