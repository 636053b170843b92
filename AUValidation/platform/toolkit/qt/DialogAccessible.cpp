// SPDX-License-Identifier: MIT
#include "DialogAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace toolkit {

namespace {

constexpr const char* kDialogProperty = "_auv_accessibleDialog";

// Later factories are asked first, so this one answers for the windows it marked before Qt's.
QAccessibleInterface* dialogFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr || !widget->isWindow() || !widget->property(kDialogProperty).toBool())
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Dialog);
}

}  // namespace

void exposeAsDialog(QWidget& window)
{
    static const bool installed = [] {
        QAccessible::installFactory(dialogFactory);
        return true;
    }();
    (void)installed;
    window.setProperty(kDialogProperty, true);
    // An interface made before the window was marked is dropped, so the next one is a dialog.
    if (QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(&window);
        existing != nullptr && existing->role() != QAccessible::Dialog)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

}  // namespace toolkit
