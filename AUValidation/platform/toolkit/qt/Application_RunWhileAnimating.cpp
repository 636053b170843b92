// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <memory>

#include "Application.h"  // declares runWhileAnimating
#include "ApplicationState.h"
#include "OwnerGate.h"

namespace toolkit {
namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

// Input reaches only the modal window shown for the wait (the wait window with its Stop
// button); every other window, or every window when none is modal, waits until the work is done.
class InputToModalOnly : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isUserInput(event->type()))
            return false;
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return true;
        // The pointer's and the keyboard's events reach a window's QWindow before its widgets.
        if (const auto* window = qobject_cast<const QWindow*>(watched))
            return window != modal->windowHandle();
        const auto* widget = qobject_cast<const QWidget*>(watched);
        return widget == nullptr || widget->window() != modal;
    }
};

}  // namespace

// The main thread waits in a local event loop: windows keep painting and the busy bar keeps
// moving, and clicks and keys wait until the work is done, except in the modal wait window.
// What is no input (an assistive tool's action, a timer, a queued call) still runs in the
// loop; the paths to the owner hold it back (OwnerGate.h).
void runWhileAnimating(const std::function<void()>& work)
{
    if (!work)
        return;
    if (QCoreApplication::instance() == nullptr) {
        work();
        return;
    }
    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create(work));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    InputToModalOnly inputFilter;
    QCoreApplication::instance()->installEventFilter(&inputFilter);
    // A nested call keeps the outer wait's mark.
    const bool outerWait = isWaitingForWork();
    setWaitingForWork(true);
    worker->start();
    loop.exec();
    setWaitingForWork(outerWait);
    QCoreApplication::instance()->removeEventFilter(&inputFilter);
    // A terminate() meanwhile leaves the loop early; the work still ends before we return.
    worker->wait();
    if (!outerWait)
        releaseHeldCalls();
}

}  // namespace toolkit
