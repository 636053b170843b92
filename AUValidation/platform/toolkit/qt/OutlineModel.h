// SPDX-License-Identifier: MIT
#pragma once
// The QAbstractItemModel behind an outline view. Items are the data source's opaque handles;
// the model keeps only the shape of the tree it has been shown (which handle sits where),
// fetched lazily and forgotten at reset(). Every value and enabled state is asked anew.

#include <QAbstractItemModel>

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Cells.h"
#include "OutlineView.h"
#include "StatusIcons.h"

namespace toolkit {

class OutlineModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // How the view's delegate draws a cell.
    enum class CellKind { Text, CheckBox, PushButton };
    enum Role {
        CellKindRole = Qt::UserRole + 1,  // int(CellKind)
        CellEnabledRole,  // bool, after asking the data source for the value
        PressButtonRole,  // setData with this role: a push-button cell was pressed
        ColumnSelectedRole,  // headerData: the column is selected
    };

    OutlineModel(OutlineView& view, std::vector<std::unique_ptr<TableColumn>> columns, QObject* parent);
    ~OutlineModel() override;
    OutlineModel(const OutlineModel&) = delete;
    OutlineModel& operator=(const OutlineModel&) = delete;

    void setDataSource(OutlineViewDataSource* dataSource);
    void setDelegate(OutlineViewDelegate* delegate) { mDelegate = delegate; }
    void reset();  // forget every item and ask the data source again

    int columnCountTotal() const { return static_cast<int>(mColumns.size()); }
    TableColumn* column(int logicalIndex) const;
    int logicalIndexOf(std::string_view identifier) const;
    void setColumnSelected(int logicalIndex, bool selected);
    // The column whose text names a row for assistive tools: its check box and button cells are
    // announced with that name.
    void setRowTitleColumn(int logicalIndex) { mRowTitleColumn = logicalIndex; }
    bool isColumnSelected(int logicalIndex) const;
    Item itemAt(const QModelIndex& index) const;

    // Finding rows by item after a reset without visiting every row through the view: the
    // rows loaded so far that have rows below them, and the rows of the levels indexed so far
    // (a level is indexed from the children the model already fetched, once per reset).
    std::vector<QModelIndex> loadedParents() const;
    void indexLevel(const QModelIndex& parent);
    QModelIndex indexOfItem(Item item) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    Node& childrenLoaded(Node& node) const;
    static CellKind kindOf(const Cell& cell);
    // The data source's value for the cell, and the cell's enabled state right after it.
    ObjectValue valueOf(const QModelIndex& index, bool* enabled) const;
    void report(const QModelIndex& index, const ObjectValue& value);

    OutlineView& mView;
    OutlineViewDataSource* mDataSource = nullptr;
    OutlineViewDelegate* mDelegate = nullptr;
    std::vector<std::unique_ptr<TableColumn>> mColumns;
    std::vector<bool> mSelectedColumns;
    std::unique_ptr<Node> mRoot;
    mutable std::vector<Node*> mParents;  // loaded nodes below the root that have children
    std::unordered_map<Item, Node*> mNodeOfItem;  // the indexed levels
    std::unordered_set<const Node*> mIndexedLevels;
    StatusIcons mIcons;
    int mRowTitleColumn = -1;
};

}  // namespace toolkit
