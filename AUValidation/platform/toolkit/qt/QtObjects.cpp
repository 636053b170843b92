#include "QtObjects.h"

#include <QTreeView>

#include "OutlineView.h"

namespace toolkit {

QWidget* widgetOf(const Object* object)
{
    const auto* backed = dynamic_cast<const QtBacked*>(object);
    return backed != nullptr ? backed->widget() : nullptr;
}

QTreeView* treeViewOf(const OutlineView* view)
{
    return qobject_cast<QTreeView*>(widgetOf(view));
}

void QtWindow::makeKeyAndOrderFront(Object*)
{
    if (mWidget == nullptr)
        return;
    if (!mTransientParent.isNull() && !mWidget->isVisible()) {
        const QRect over = mTransientParent->frameGeometry();
        mWidget->move(over.center() - QPoint(mWidget->width() / 2, mWidget->height() / 2));
    }
    mWidget->show();
    mWidget->raise();
    mWidget->activateWindow();
}

// hide() rather than QWidget::close(): a close event would come back as the window's
// close action, and this is the program closing it, not the user.
void QtWindow::close()
{
    if (mWidget != nullptr)
        mWidget->hide();
}

bool QtWindow::isVisible() const
{
    return mWidget != nullptr && mWidget->isVisible();
}

}  // namespace toolkit
