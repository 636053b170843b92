#include "QtProgressIndicator.h"

namespace toolkit {

QtProgressIndicator::QtProgressIndicator(QProgressBar* bar) : mBar(bar)
{
    if (mBar)
        mBar->setTextVisible(false);
}

void QtProgressIndicator::startAnimation(Object*)
{
    if (mBar)
        mBar->setRange(0, 0);
}

void QtProgressIndicator::stopAnimation(Object*)
{
    if (!mBar)
        return;
    mBar->setRange(0, 1);
    mBar->setValue(0);
}

bool QtProgressIndicator::isAnimating() const
{
    return mBar && mBar->minimum() == 0 && mBar->maximum() == 0;
}

}  // namespace toolkit
