// SPDX-License-Identifier: MIT
#include "Timer.h"

#include <QCoreApplication>
#include <QTimer>

namespace toolkit {

struct RepeatingTimer::Impl {
    QTimer timer;
};

RepeatingTimer::RepeatingTimer(std::chrono::milliseconds interval, std::function<void()> onTick)
    : mImpl(std::make_unique<Impl>())
{
    if (QCoreApplication::instance() == nullptr || !onTick)
        return;
    QObject::connect(&mImpl->timer, &QTimer::timeout, &mImpl->timer, std::move(onTick));
    mImpl->timer.start(interval);
}

RepeatingTimer::~RepeatingTimer() = default;

}  // namespace toolkit
