// SPDX-License-Identifier: MIT
#pragma once
// A button of a layout, seen as the layer's Button.

#include <QPointer>
#include <QWidget>

#include "Controls.h"
#include "QtBacked.h"

namespace toolkit {

class QtButton : public Button, public QtBacked {
public:
    explicit QtButton(QWidget* widget) : mWidget(widget) { }
    bool state() const override;
    void setHidden(bool hidden) override;
    bool isHidden() const override;
    QWidget* widget() const override { return mWidget; }

private:
    QPointer<QWidget> mWidget;
};

}  // namespace toolkit
