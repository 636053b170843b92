// SPDX-License-Identifier: MIT
#include "QtBacked.h"

#include <QTreeView>

#include "OutlineView.h"

namespace toolkit {

// Finds the widget behind a layer object by runtime casts; a null object or one of another kind
// gives null.
QWidget* widgetOf(const Object* object)
{
    const auto* backed = dynamic_cast<const QtBacked*>(object);
    return backed != nullptr ? backed->widget() : nullptr;
}

QTreeView* treeViewOf(const OutlineView* view)
{
    return qobject_cast<QTreeView*>(widgetOf(view));
}

}  // namespace toolkit
