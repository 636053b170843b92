#include "QtProgressIndicator.h"

namespace toolkit {

QtProgressIndicator::QtProgressIndicator(QProgressBar* bar) : mBar(bar)
{
    if (mBar != nullptr)
        mBar->setTextVisible(false);
}

void QtProgressIndicator::startAnimation(Object*)
{
    if (mBar != nullptr)
        mBar->setRange(0, 0);
}

void QtProgressIndicator::stopAnimation(Object*)
{
    if (mBar == nullptr)
        return;
    mBar->setRange(0, 1);
    mBar->setValue(0);
}

bool QtProgressIndicator::isAnimating() const
{
    return mBar != nullptr && mBar->minimum() == 0 && mBar->maximum() == 0;
}

}  // namespace toolkit
