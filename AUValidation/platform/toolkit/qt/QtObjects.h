#pragma once
// The Qt side of the layer's objects, for the layer's own files and for tests: which widget
// stands behind an outlet. The controller never includes this header.

#include <QPointer>
#include <QWidget>

#include "Controls.h"
#include "Object.h"

class QTreeView;

namespace toolkit {

class OutlineView;

// Implemented by every object of the layer that is drawn by a widget.
class QtBacked {
public:
    virtual ~QtBacked() = default;
    virtual QWidget* widget() const = 0;
};

// The widget behind an object of the layer; null for anything else.
QWidget* widgetOf(const Object* object);
QTreeView* treeViewOf(const OutlineView* view);

// Shrinks a window to the available area of its screen (without the panels), its frame
// included once it is shown, and moves it into that area: a layout's size may be larger than a
// small or scaled screen, which would cut off its buttons.
void fitIntoScreen(QWidget& window);

// A top-level widget seen as a window.
class QtWindow : public Window, public QtBacked {
public:
    explicit QtWindow(QWidget* widget) : mWidget(widget) { }
    void makeKeyAndOrderFront(Object* sender) override;
    void close() override;
    bool isVisible() const override;
    void setTitle(const std::string& title) override;
    std::string title() const override;
    QWidget* widget() const override { return mWidget; }
    // The window this one is shown over, centred, each time it is brought to the front.
    void setTransientParent(QWidget* parent) { mTransientParent = parent; }

private:
    QPointer<QWidget> mWidget;
    QPointer<QWidget> mTransientParent;
};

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

// A QLabel, a QLineEdit, or a QSpinBox whose text is its number.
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
