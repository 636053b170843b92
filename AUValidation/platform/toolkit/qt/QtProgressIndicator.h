// SPDX-License-Identifier: MIT
#pragma once
// A progress indicator over QProgressBar; animating means Qt's busy mode (range 0..0).

#include <QPointer>
#include <QProgressBar>

#include "Controls.h"
#include "QtBacked.h"

namespace toolkit {

class QtProgressIndicator : public ProgressIndicator, public QtBacked {
public:
    explicit QtProgressIndicator(QProgressBar* bar);
    // Qt animates the busy bar from the main thread's event loop in any case.
    void setUsesThreadedAnimation(bool) override { }
    void startAnimation(Object* sender) override;
    void stopAnimation(Object* sender) override;
    void setIndeterminate(bool indeterminate) override;
    void setMaxValue(double maximum) override;
    void setDoubleValue(double value) override;
    bool isAnimating() const;
    QWidget* widget() const override { return mBar; }

private:
    QPointer<QProgressBar> mBar;
    bool mIndeterminate = true;
    int mMaximum = 100;
    int mValue = 0;
};

}  // namespace toolkit
