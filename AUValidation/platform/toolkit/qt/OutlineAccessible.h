// SPDX-License-Identifier: MIT
#pragma once
// What assistive tools see of an outline view's tree: Qt's own tree interface rebuilt on public
// API so that its cells can report the data source's enabled state. Children are numbered as
// QTreeView numbers them in its focus and selection events (the header row first, then each
// shown row), so screen readers follow the current cell.

#include <QAccessibleWidget>
#include <QHash>
#include <QTreeView>

namespace toolkit {

class OutlineAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit OutlineAccessible(QTreeView* view);
    ~OutlineAccessible() override;

    // Installs, once, the factory that gives outline views this interface.
    static void installFactory();
    // Makes sure the view's interface is this one, even when Qt made one before it had a model.
    static void adopt(QTreeView* view);

    QTreeView* view() const { return static_cast<QTreeView*>(object()); }

    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override;
    int rowCount() const override;
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override;
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    // The shown row (0 = the top one) of an index, and the index at a shown row; -1 and an
    // invalid index when the row is not shown.
    int visualRow(const QModelIndex& index) const;
    QModelIndex indexAtVisualRow(int row, int column) const;
    QAccessibleInterface* headerCell(int logicalColumn) const;

private:
    bool headerShown() const;
    QAccessibleInterface* cached(int childIndex, const QModelIndex& index) const;
    void forgetCells(bool headersToo) const;

    // Child number -> the cell's registered interface, made when first asked for.
    mutable QHash<int, QAccessible::Id> mCells;
    mutable QHash<int, QAccessible::Id> mHeaders;  // logical column -> header cell
};

}  // namespace toolkit
