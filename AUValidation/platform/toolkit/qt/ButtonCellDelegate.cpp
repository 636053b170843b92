#include "ButtonCellDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

#include "OutlineModel.h"

namespace toolkit {

bool ButtonCellDelegate::isPushButton(const QModelIndex& index)
{
    return index.data(OutlineModel::CellKindRole).toInt()
        == static_cast<int>(OutlineModel::CellKind::PushButton);
}

static QStyleOptionButton buttonOption(
    const QStyleOptionViewItem& option, const QModelIndex& index, bool sunken)
{
    QStyleOptionButton button;
    button.rect = option.rect.adjusted(1, 1, -1, -1);
    button.text = index.data(Qt::DisplayRole).toString();
    button.fontMetrics = option.fontMetrics;
    button.palette = option.palette;
    const bool enabled = index.data(OutlineModel::CellEnabledRole).toBool();
    button.state = QStyle::State_Raised;
    if (enabled)
        button.state |= QStyle::State_Enabled;
    if (enabled && sunken)
        button.state = (button.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
    return button;
}

void ButtonCellDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Rows are selected whole, so the selection shows the current row; a focus frame around
    // one cell of it only looks like a stray box.
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    if (!isPushButton(index)) {
        QStyledItemDelegate::paint(painter, plain, index);
        return;
    }
    const QStyleOptionButton button = buttonOption(plain, index, mPressed.isValid() && mPressed == index);
    QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
}

QSize ButtonCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!isPushButton(index))
        return QStyledItemDelegate::sizeHint(option, index);
    const QStyleOptionButton button = buttonOption(option, index, false);
    QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    const QSize text = option.fontMetrics.size(Qt::TextShowMnemonic, button.text);
    return style->sizeFromContents(QStyle::CT_PushButton, &button, text, option.widget);
}

// Press and release inside the same enabled button cell is a click, as with a real button.
bool ButtonCellDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (!isPushButton(index))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const bool enabled = index.data(OutlineModel::CellEnabledRole).toBool();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !enabled)
            return false;
        mPressed = index;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool click = mPressed.isValid() && mPressed == index && mouse->button() == Qt::LeftButton
            && option.rect.contains(mouse->position().toPoint());
        mPressed = QPersistentModelIndex();
        if (click && enabled)
            model->setData(index, QVariant(), OutlineModel::PressButtonRole);
        return click;
    }
    default:
        return false;
    }
}

}  // namespace toolkit
