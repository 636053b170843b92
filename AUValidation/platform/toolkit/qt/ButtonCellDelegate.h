// SPDX-License-Identifier: MIT
#pragma once
// Draws push-button cells as push buttons and turns a click on an enabled one into a press
// reported to the model; every other cell is drawn as usual, a disabled one dimmed but readable.

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

namespace toolkit {

class ButtonCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    // How a text or check-box cell is drawn: its cell's enabled state shown readably.
    QStyleOptionViewItem cellOption(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // How much of the cell's width its text does not get (margins, an image before it).
    int textOverhead(const QStyleOptionViewItem& option, const QModelIndex& index, const QWidget* view) const;
    // Whether the text, drawn in the cell the option describes, would be cut.
    bool cutsText(const QStyleOptionViewItem& option, const QModelIndex& index, const QString& text,
        const QWidget* view) const;

private:
    static bool isPushButton(const QModelIndex& index);
    QPersistentModelIndex mPressed;  // the button cell held down, drawn sunken
};

}  // namespace toolkit
