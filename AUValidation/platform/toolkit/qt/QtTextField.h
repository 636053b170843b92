// SPDX-License-Identifier: MIT
#pragma once
// A text of a layout (a QLabel, a QLineEdit, or a QSpinBox whose text is its number), seen as
// the layer's TextField.

#include <QPointer>
#include <QWidget>

#include "Controls.h"
#include "QtBacked.h"

namespace toolkit {

class QtTextField : public TextField, public QtBacked {
public:
    explicit QtTextField(QWidget* widget) : mWidget(widget) { }
    void setStringValue(const std::string& text) override;
    std::string stringValue() const override;
    void setHidden(bool hidden) override;
    bool isHidden() const override;
    void setToolTip(const std::string& text) override;
    QWidget* widget() const override { return mWidget; }

private:
    QPointer<QWidget> mWidget;
};

}  // namespace toolkit
