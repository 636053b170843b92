// SPDX-License-Identifier: MIT
#include "QtWindow.h"

#include <QScreen>

#include <algorithm>

namespace toolkit {

void fitIntoScreen(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (screen == nullptr)
        return;
    const QRect available = screen->availableGeometry();
    // The window manager's frame is known once the window is shown; before, it counts as none.
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    window.resize(window.size().boundedTo(available.size() - frame));
    const QRect outer = window.frameGeometry();
    if (!available.contains(outer))
        window.move(std::clamp(outer.left(), available.left(), available.right() - outer.width() + 1),
            std::clamp(outer.top(), available.top(), available.bottom() - outer.height() + 1));
}

void QtWindow::makeKeyAndOrderFront(Object*)
{
    if (mWidget == nullptr)
        return;
    if (!mWidget->isVisible())
        fitIntoScreen(*mWidget);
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

void QtWindow::setTitle(const std::string& title)
{
    if (mWidget != nullptr)
        mWidget->setWindowTitle(QString::fromStdString(title));
}

std::string QtWindow::title() const
{
    return mWidget != nullptr ? mWidget->windowTitle().toStdString() : std::string();
}

}  // namespace toolkit
