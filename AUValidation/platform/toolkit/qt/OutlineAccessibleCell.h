// SPDX-License-Identifier: MIT
#pragma once
// What assistive tools see of one cell of an outline view, and of one column's header. Like
// Qt's own cells, but a cell whose data source disables it reports itself disabled: every row
// stays enabled for Qt so that the keyboard reaches it (see OutlineModel::flags).

#include <QAccessibleInterface>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeView>

namespace toolkit {

// What a cell and a header share: no children, no object of their own, the view's window.
class OutlineAccessibleLeaf : public QAccessibleInterface {
public:
    explicit OutlineAccessibleLeaf(QTreeView* view) : mView(view) { }

    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override { }

protected:
    QPointer<QTreeView> mView;
};

class OutlineAccessibleCell : public OutlineAccessibleLeaf,
                              public QAccessibleTableCellInterface,
                              public QAccessibleActionInterface {
public:
    OutlineAccessibleCell(QTreeView* view, const QModelIndex& index)
        : OutlineAccessibleLeaf(view), mIndex(index)
    { }

    const QPersistentModelIndex& index() const { return mIndex; }

    bool isValid() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPersistentModelIndex mIndex;
};

class OutlineAccessibleHeaderCell : public OutlineAccessibleLeaf {
public:
    OutlineAccessibleHeaderCell(QTreeView* view, int logicalColumn)
        : OutlineAccessibleLeaf(view), mColumn(logicalColumn)
    { }

    int logicalColumn() const { return mColumn; }

    bool isValid() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override;

private:
    int mColumn;
};

}  // namespace toolkit
