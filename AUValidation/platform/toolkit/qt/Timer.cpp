// SPDX-License-Identifier: MIT
#include "Timer.h"

#include <utility>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace toolkit {

struct RepeatingTimer::Impl {
    QTimer timer;
};

RepeatingTimer::RepeatingTimer(std::chrono::milliseconds interval, std::function<void()> onTick)
    : mImpl(std::make_unique<Impl>())
{
    // Without an application object or a callback the timer is made but never started.
    if (QCoreApplication::instance() == nullptr || !onTick)
        return;
    QObject::connect(&mImpl->timer, &QTimer::timeout, &mImpl->timer, std::move(onTick));
    mImpl->timer.start(interval);
}

RepeatingTimer::~RepeatingTimer() = default;

// Watches the application's events for the first paint of a shown window; the work runs at the
// turn of the event loop after it, once the painting has ended.
constexpr std::chrono::milliseconds kLongestWait{500};

struct AfterFirstPaint::Impl : QObject {
    std::function<void()> work;
    bool watching = false;

    void run()
    {
        if (watching)
            qApp->removeEventFilter(this);
        watching = false;
        if (std::function<void()> once = std::exchange(work, nullptr))
            once();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window()->isVisible()) {
            qApp->removeEventFilter(this);
            watching = false;
            QTimer::singleShot(0, this, [this] { run(); });
        }
        return false;
    }
};

AfterFirstPaint::AfterFirstPaint(std::function<void()> work) : mImpl(std::make_unique<Impl>())
{
    mImpl->work = std::move(work);
    if (qApp == nullptr)
        return;
    // Watched from now, so that a paint before the loop's first turn is seen too.
    mImpl->watching = true;
    qApp->installEventFilter(mImpl.get());
    // At the loop's first turn the windows shown by then are known: without one there is
    // nothing to wait for. A window that is never painted (minimised) holds the work back
    // for a moment only.
    QTimer::singleShot(0, mImpl.get(), [impl = mImpl.get()] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) {
                QTimer::singleShot(kLongestWait, impl, [impl] { impl->run(); });
                return;
            }
        impl->run();
    });
}

AfterFirstPaint::~AfterFirstPaint()
{
    if (mImpl->watching && qApp != nullptr)
        qApp->removeEventFilter(mImpl.get());
}

bool AfterFirstPaint::pending() const
{
    return static_cast<bool>(mImpl->work);
}

void AfterFirstPaint::runNow()
{
    mImpl->run();
}

}  // namespace toolkit
