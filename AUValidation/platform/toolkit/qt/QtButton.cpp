// SPDX-License-Identifier: MIT
#include "QtButton.h"

#include <QAbstractButton>

namespace toolkit {

// Relays check state and visibility to a QPointer-held widget; once that is destroyed, it reads as
// off and hidden.
bool QtButton::state() const
{
    const auto* button = qobject_cast<const QAbstractButton*>(mWidget.data());
    return button != nullptr && button->isCheckable() && button->isChecked();
}

void QtButton::setHidden(bool hidden)
{
    if (mWidget != nullptr)
        mWidget->setHidden(hidden);
}

bool QtButton::isHidden() const
{
    // A button merely inside a hidden parent can still give false.
    return mWidget == nullptr || mWidget->isHidden();
}

}  // namespace toolkit
