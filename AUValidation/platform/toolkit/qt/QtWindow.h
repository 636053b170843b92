// SPDX-License-Identifier: MIT
#pragma once
// A top-level widget seen as a window, and fitting a window into its screen.

#include <QPointer>
#include <QWidget>

#include "Controls.h"
#include "QtBacked.h"

namespace toolkit {

// Shrinks a window to the available area of its screen (without the panels), its frame
// included once it is shown, and moves it into that area: a layout's size may be larger than a
// small or scaled screen, which would cut off its buttons.
void fitIntoScreen(QWidget& window);
// Fits the window again each time it is shown and whenever its frame changes while shown (a
// window manager adds its frame only after the window is mapped, with the size already set).
void keepInScreen(QWidget& window);

// A top-level widget seen as a window.
class QtWindow : public Window, public QtBacked {
public:
    explicit QtWindow(QWidget* widget) : mWidget(widget) { }
    void makeKeyAndOrderFront(Object* sender) override;
    void close() override;
    bool isVisible() const override;
    void setTitle(const std::string& title) override;
    std::string title() const override;
    // "x y width height" of the window's normal frame, in the screen's logical pixels.
    std::string frameDescriptor() const override;
    void setFrameFromDescriptor(const std::string& descriptor) override;
    QWidget* widget() const override { return mWidget; }
    // The window this one is shown over, centred, each time it is brought to the front.
    void setTransientParent(QWidget* parent) { mTransientParent = parent; }

private:
    QPointer<QWidget> mWidget;
    QPointer<QWidget> mTransientParent;
};

}  // namespace toolkit
