#pragma once
// Keys that act on the current row whatever its current cell: Space toggles the row's check
// box, the press shortcut presses the row's push button. Both go through the model exactly as
// a click on that cell does, so disabled cells stay unpressable.

#include <QKeySequence>
#include <QObject>

class QTreeView;

namespace toolkit {

// Pressing the current row's push button from the keyboard; shown in the button's tooltip.
QKeySequence pressButtonShortcut();

class RowKeyFilter : public QObject {
public:
    explicit RowKeyFilter(QTreeView* view);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool toggleCheckBox();
    bool pressButton();

    QTreeView* mView;
};

}  // namespace toolkit
