// SPDX-License-Identifier: MIT
#include "QtProgressIndicator.h"

namespace toolkit {

// Shows progress on a QProgressBar, busy or measured, while mode, maximum and value are kept in
// fields of its own. The setters record first and touch a measured bar directly; startAnimation
// applies the recorded state, so values set during the busy mode appear once it ends.
QtProgressIndicator::QtProgressIndicator(QProgressBar* bar) : mBar(bar)
{
    if (mBar != nullptr)
        mBar->setTextVisible(false);
}

void QtProgressIndicator::startAnimation(Object*)
{
    if (mBar == nullptr)
        return;
    if (mIndeterminate) {
        mBar->setRange(0, 0);
        return;
    }
    mBar->setRange(0, mMaximum);
    mBar->setValue(mValue);
}

void QtProgressIndicator::setIndeterminate(bool indeterminate)
{
    mIndeterminate = indeterminate;
    if (mBar != nullptr && isAnimating() != indeterminate)
        startAnimation(nullptr);
}

void QtProgressIndicator::setMaxValue(double maximum)
{
    // Anything below 1 becomes 1, since a maximum of 0 would give the range 0..0 and turn the bar
    // busy; 12.9 is cut to 12.
    mMaximum = maximum < 1 ? 1 : static_cast<int>(maximum);
    if (mBar != nullptr && !mIndeterminate)
        mBar->setRange(0, mMaximum);
}

void QtProgressIndicator::setDoubleValue(double value)
{
    mValue = value < 0 ? 0 : static_cast<int>(value);
    if (mBar != nullptr && !mIndeterminate)
        mBar->setValue(mValue);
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
