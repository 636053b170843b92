// SPDX-License-Identifier: MIT
#pragma once
// Keys that act on the current row whatever its current cell: Space toggles the row's check
// box, the press shortcut presses the row's push button. Both go through the model exactly as
// a click on that cell does, so disabled cells stay unpressable. Shift+F10 and the menu key
// open the row's context menu at the row.

#include <QKeySequence>
#include <QModelIndex>
#include <QObject>

#include <functional>

class QTreeView;

namespace toolkit {

// Pressing the current row's push button from the keyboard; shown in the button's tooltip.
QKeySequence pressButtonShortcut();
// Toggling the current row's check box from the keyboard.
QKeySequence toggleCheckBoxShortcut();

// The row's cell in the first column whose cells are of that kind (an OutlineModel::CellKind).
QModelIndex rowCellOfKind(const QModelIndex& cell, int kind);
// What the keys do to a row's cells, through the model as a click does.
bool toggleRowCheckBox(const QModelIndex& cell);
bool pressRowButton(const QModelIndex& cell);

class RowKeyFilter : public QObject {
public:
    // contextMenu opens the view's context menu at a point of its viewport.
    RowKeyFilter(QTreeView* view, std::function<void(const QPoint&)> contextMenu);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool openContextMenu();

    QTreeView* mView;
    std::function<void(const QPoint&)> mContextMenu;
};

}  // namespace toolkit
