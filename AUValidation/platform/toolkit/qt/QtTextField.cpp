// SPDX-License-Identifier: MIT
#include "QtTextField.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace toolkit {

// Reads and writes one text through whichever widget stands behind it, found by a cast at each
// call. The QPointer turns null when Qt deletes the widget; writes then do nothing and reads give
// an empty text.
void QtTextField::setStringValue(const std::string& text)
{
    const QString value = QString::fromStdString(text);
    // For a spin box, text that is no integer counts as 0, and setValue clamps to the box's range:
    // "500" in a box of 0..99 reads back as "99".
    if (auto* label = qobject_cast<QLabel*>(mWidget.data()))
        label->setText(value);
    else if (auto* field = qobject_cast<QLineEdit*>(mWidget.data()))
        field->setText(value);
    else if (auto* number = qobject_cast<QSpinBox*>(mWidget.data()))
        number->setValue(value.toInt());
}

std::string QtTextField::stringValue() const
{
    if (const auto* label = qobject_cast<const QLabel*>(mWidget.data()))
        return label->text().toStdString();
    if (const auto* field = qobject_cast<const QLineEdit*>(mWidget.data()))
        return field->text().toStdString();
    if (const auto* number = qobject_cast<const QSpinBox*>(mWidget.data()))
        return std::to_string(number->value());
    return {};
}

void QtTextField::setHidden(bool hidden)
{
    if (mWidget != nullptr)
        mWidget->setHidden(hidden);
}

bool QtTextField::isHidden() const
{
    // A deleted widget counts as hidden.
    return mWidget == nullptr || mWidget->isHidden();
}

void QtTextField::setToolTip(const std::string& text)
{
    if (mWidget != nullptr)
        mWidget->setToolTip(QString::fromStdString(text));
}

}  // namespace toolkit
