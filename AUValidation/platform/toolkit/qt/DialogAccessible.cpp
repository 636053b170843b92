// SPDX-License-Identifier: MIT
#include "DialogAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace toolkit {

namespace {

constexpr const char* kDialogProperty = "_auv_accessibleDialog";
constexpr const char* kModalProperty = "_auv_accessibleModal";

// A window with a modality is modal for as long as it is shown.
class WindowAccessible : public QAccessibleWidget {
public:
    WindowAccessible(QWidget* window, QAccessible::Role role) : QAccessibleWidget(window, role) { }

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        st.modal = widget()->windowModality() != Qt::NonModal || widget()->isModal();
        return st;
    }
};

// Later factories are asked first, so this one answers for the windows it marked before Qt's.
QAccessibleInterface* windowFactory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr || !widget->isWindow())
        return nullptr;
    if (widget->property(kDialogProperty).toBool())
        return new WindowAccessible(widget, QAccessible::Dialog);
    if (widget->property(kModalProperty).toBool())
        return new WindowAccessible(widget, QAccessible::AlertMessage);
    return nullptr;
}

void installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(windowFactory);
        return true;
    }();
    static_cast<void>(installed);
}

// An interface made before the window was marked (or marked otherwise) is dropped, so the next
// one is made here with the right role.
void dropInterfaceOf(QWidget& window, QAccessible::Role role)
{
    if (QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(&window); existing != nullptr
        && (dynamic_cast<WindowAccessible*>(existing) == nullptr || existing->role() != role))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
}

}  // namespace

void exposeAsDialog(QWidget& window)
{
    installFactory();
    window.setProperty(kDialogProperty, true);
    dropInterfaceOf(window, QAccessible::Dialog);
}

void markModalForAssistiveTools(QWidget& window)
{
    installFactory();
    window.setProperty(kModalProperty, true);
    dropInterfaceOf(
        window, window.property(kDialogProperty).toBool() ? QAccessible::Dialog : QAccessible::AlertMessage);
}

}  // namespace toolkit
