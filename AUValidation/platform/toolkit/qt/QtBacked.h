// SPDX-License-Identifier: MIT
#pragma once
// The Qt side of the layer's objects, for the layer's own files and for tests: which widget
// stands behind an outlet. The controller never includes this header; the classes behind the
// objects are each in a file named after them (QtWindow, QtButton, QtOutlineView …).

#include <QWidget>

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

}  // namespace toolkit
