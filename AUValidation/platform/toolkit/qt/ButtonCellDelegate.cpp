// SPDX-License-Identifier: MIT
#include "ButtonCellDelegate.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolTip>

#include "OutlineModel.h"
#include "ReadableColor.h"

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
    // The style takes the button's colours from the palette's current group, which the view
    // leaves at Active: a disabled button would look pressable.
    if (!enabled)
        button.palette.setCurrentColorGroup(QPalette::Disabled);
    button.state = QStyle::State_Raised;
    if (enabled)
        button.state |= QStyle::State_Enabled;
    if (enabled && sunken)
        button.state = (button.state & ~QStyle::State_Raised) | QStyle::State_Sunken;
    return button;
}

QStyleOptionViewItem ButtonCellDelegate::cellOption(
    const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    // Rows are selected whole, so the selection shows the current row; a focus frame around
    // one cell of it only looks like a stray box.
    cell.state &= ~QStyle::State_HasFocus;
    if (index.data(OutlineModel::CellEnabledRole).toBool())
        return cell;
    if (cell.features.testFlag(QStyleOptionViewItem::HasCheckIndicator)) {
        cell.state &= ~QStyle::State_Enabled;
        return cell;
    }
    // Disabled text is dimmed, but stays readable on the row's, the alternate row's and the
    // selected column's background alike.
    const QPalette& palette = cell.palette;
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor cellBackground
        = cell.backgroundBrush.style() == Qt::NoBrush ? base : cell.backgroundBrush.color();
    const QColor dimmed = dimmedTextColor(palette.color(QPalette::Active, QPalette::Text), base,
        {base, palette.color(QPalette::Active, QPalette::AlternateBase), cellBackground});
    cell.palette.setColor(QPalette::Text, dimmed);
    return cell;
}

void ButtonCellDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    if (!isPushButton(index)) {
        const QStyleOptionViewItem cell = cellOption(option, index);
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        return;
    }
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    const QStyleOptionButton button = buttonOption(plain, index, mPressed.isValid() && mPressed == index);
    style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
}

// A text cut by its column shows in full in its tooltip, before anything the cell says itself.
bool ButtonCellDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip || isPushButton(index))
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!cutsText(option, index, text, view))
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QString tip = text;
    const QString own = index.data(Qt::ToolTipRole).toString();
    if (!own.isEmpty())
        tip += u'\n' + own;
    QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
    return true;
}

// The style draws a text inside its text rectangle less a margin on each side.
static constexpr int kTextMargins = 4;

int ButtonCellDelegate::textOverhead(
    const QStyleOptionViewItem& option, const QModelIndex& index, const QWidget* view) const
{
    // What the cell needs beside its text (its image, the margins), as the style sizes a cell:
    // the text's own rectangle is as wide as the text, so the cell's width must not enter.
    QStyleOptionViewItem sized(option);
    const QStyle* style = view != nullptr ? view->style() : QApplication::style();
    // Images are drawn at the view's icon size, as the view asks its cells to be drawn.
    if (!sized.decorationSize.isValid() || sized.decorationSize.isEmpty()) {
        const auto* itemView = qobject_cast<const QAbstractItemView*>(view);
        const int side = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
        sized.decorationSize = itemView != nullptr && itemView->iconSize().isValid() ? itemView->iconSize()
                                                                                     : QSize(side, side);
    }
    const QStyleOptionViewItem cell = cellOption(sized, index);
    const int text = cell.text.isEmpty() ? 0 : cell.fontMetrics.horizontalAdvance(cell.text);
    const QSize needed = style->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), view);
    return std::max(0, needed.width() - text) + kTextMargins;
}

bool ButtonCellDelegate::cutsText(const QStyleOptionViewItem& option, const QModelIndex& index,
    const QString& text, const QWidget* view) const
{
    return !text.isEmpty()
        && option.fontMetrics.horizontalAdvance(text) + textOverhead(option, index, view)
        > option.rect.width();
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
