/*
 * Adapts Qt widgets to the layer's windows, buttons and text fields, and finds the widget behind
 * such an object. Each adapter holds its widget through a QPointer, which turns null when the
 * widget is destroyed; from then on setters do nothing and getters answer hidden, unchecked or
 * empty. Showing a hidden window runs in a fixed order: fit it to the screen, centre it over its
 * parent if it has one, then show, raise and activate it.
 */
#include "QtObjects.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTreeView>

#include <algorithm>

#include "OutlineView.h"

namespace toolkit {

QWidget* widgetOf(const Object* object)
{
    // QtBacked does not derive from Object, so a dynamic_cast is needed to get from one to the
    // other.
    const auto* backed = dynamic_cast<const QtBacked*>(object);
    return backed != nullptr ? backed->widget() : nullptr;
}

QTreeView* treeViewOf(const OutlineView* view)
{
    return qobject_cast<QTreeView*>(widgetOf(view));
}

void fitIntoScreen(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (screen == nullptr)
        return;
    const QRect available = screen->availableGeometry();
    // The window manager's frame is known once the window is shown; before, it counts as none.
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    window.resize(window.size().boundedTo(available.size() - frame));
    const QRect outer = window.frameGeometry();
    // QRect's right() is left + width - 1, hence the + 1: with 0 to 1919 available and a window
    // 800 wide, left is at most 1919 - 800 + 1 = 1120.
    if (!available.contains(outer))
        window.move(std::clamp(outer.left(), available.left(), available.right() - outer.width() + 1),
            std::clamp(outer.top(), available.top(), available.bottom() - outer.height() + 1));
}

void QtWindow::makeKeyAndOrderFront(Object*)
{
    if (mWidget == nullptr)
        return;
    if (!mWidget->isVisible())
        fitIntoScreen(*mWidget);
    // Comes after the fit, because centring uses the fitted size. A window already visible stays
    // where the user put it.
    if (!mTransientParent.isNull() && !mWidget->isVisible()) {
        const QRect over = mTransientParent->frameGeometry();
        mWidget->move(over.center() - QPoint(mWidget->width() / 2, mWidget->height() / 2));
    }
    mWidget->show();
    mWidget->raise();
    mWidget->activateWindow();
}

// hide() rather than QWidget::close(): a close event would come back as the window's
// close action, and this is the program closing it, not the user.
void QtWindow::close()
{
    if (mWidget != nullptr)
        mWidget->hide();
}

bool QtWindow::isVisible() const
{
    return mWidget != nullptr && mWidget->isVisible();
}

void QtWindow::setTitle(const std::string& title)
{
    if (mWidget != nullptr)
        mWidget->setWindowTitle(QString::fromStdString(title));
}

std::string QtWindow::title() const
{
    return mWidget != nullptr ? mWidget->windowTitle().toStdString() : std::string();
}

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
    return mWidget == nullptr || mWidget->isHidden();
}

// In a spin box, text that is no number becomes 0 and is then clamped to the box's range: "abc"
// with a range of 1 to 10 shows 1.
void QtTextField::setStringValue(const std::string& text)
{
    const QString value = QString::fromStdString(text);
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
    // Taken from the value, so a prefix or suffix shown in the box is left out.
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
    return mWidget == nullptr || mWidget->isHidden();
}

void QtTextField::setToolTip(const std::string& text)
{
    if (mWidget != nullptr)
        mWidget->setToolTip(QString::fromStdString(text));
}

}  // namespace toolkit
