// SPDX-License-Identifier: MIT
#include "QtWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStringList>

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

namespace {

// Refits on a change of the frame's size or of the window's place while shown.
class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QWidget& window) : QObject(&window), mWindow(window)
    {
        // Found again by name: without a meta-object of its own, a search by type would take
        // any child object for one.
        setObjectName(QString::fromLatin1(kName));
        window.installEventFilter(this);
    }
    static constexpr const char* kName = "auv-screen-keeper";

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &mWindow && mWindow.isVisible() && !mFitting
            && (event->type() == QEvent::Show || event->type() == QEvent::Move
                || event->type() == QEvent::Resize)) {
            const QSize frame = mWindow.frameGeometry().size() - mWindow.geometry().size();
            if (event->type() == QEvent::Show || frame != mFrame) {
                mFrame = frame;
                mFitting = true;
                fitIntoScreen(mWindow);
                mFitting = false;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& mWindow;
    QSize mFrame;
    bool mFitting = false;
};

}  // namespace

void keepInScreen(QWidget& window)
{
    if (window.findChild<QObject*>(QString::fromLatin1(ScreenKeeper::kName), Qt::FindDirectChildrenOnly)
        == nullptr)
        new ScreenKeeper(window);
}

std::string QtWindow::frameDescriptor() const
{
    if (mWidget == nullptr)
        return {};
    const QRect frame = mWidget->normalGeometry().isValid() ? mWidget->normalGeometry() : mWidget->geometry();
    return QStringLiteral("%1 %2 %3 %4")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .toStdString();
}

void QtWindow::setFrameFromDescriptor(const std::string& descriptor)
{
    if (mWidget == nullptr)
        return;
    const QStringList parts = QString::fromStdString(descriptor).split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return;
    int numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok)
            return;
    }
    const QRect frame(numbers[0], numbers[1], numbers[2], numbers[3]);
    if (frame.width() <= 0 || frame.height() <= 0)
        return;
    // Only a place on a screen that is there now; the size still fits the screen it lands on.
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    const QSize size = frame.size().expandedTo(mWidget->minimumSize());
    if (screen != nullptr)
        mWidget->setGeometry(QRect(frame.topLeft(), size));  // the place of the client area
    else
        mWidget->resize(size);
    fitIntoScreen(*mWidget);
}

void QtWindow::makeKeyAndOrderFront(Object*)
{
    if (mWidget == nullptr)
        return;
    const bool wasHidden = !mWidget->isVisible();
    if (wasHidden) {
        // Sized by its layout now, as showing it would: centred by the size it shows with.
        mWidget->ensurePolished();
        if (QLayout* layout = mWidget->layout())
            layout->activate();
        fitIntoScreen(*mWidget);
    }
    if (!mTransientParent.isNull() && wasHidden) {
        QRect placed(QPoint(), mWidget->frameGeometry().size());
        placed.moveCenter(mTransientParent->frameGeometry().center());
        mWidget->move(placed.topLeft());
        // Centred over a window near the screen's edge, it may stand out of the screen.
        fitIntoScreen(*mWidget);
    }
    mWidget->show();
    mWidget->raise();
    mWidget->activateWindow();
    // Each showing starts where the layout says ("initialFocus"), not on the control the last
    // showing ended on: a button pressed then would take the next key press.
    const QString focusName = wasHidden ? mWidget->property("initialFocus").toString() : QString();
    if (auto* focus = focusName.isEmpty() ? nullptr : mWidget->findChild<QWidget*>(focusName))
        focus->setFocus(Qt::OtherFocusReason);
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
