// SPDX-License-Identifier: MIT
#pragma once
// The reference the table is measured against: a plain QAbstractTableModel over rows of ready
// texts, reset in one step, as Qt's own examples build one.

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <vector>

namespace bench {

struct StockRow {
    bool enabled = true;
    QString name, maker, version, result;
};

class StockTableModel : public QAbstractTableModel {
public:
    explicit StockTableModel(std::vector<StockRow> rows) : mRows(std::move(rows)) { }

    // Shows the rows in this order (one reset).
    void resetOrder(std::vector<std::uint32_t> order)
    {
        beginResetModel();
        mOrder = std::move(order);
        endResetModel();
    }
    const std::vector<StockRow>& rows() const { return mRows; }
    const std::vector<std::uint32_t>& order() const { return mOrder; }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(mOrder.size());
    }
    int columnCount(const QModelIndex& = {}) const override { return 6; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const StockRow& row = mRows[mOrder[static_cast<std::size_t>(index.row())]];
        if (role == Qt::CheckStateRole && index.column() == 0)
            return row.enabled ? Qt::Checked : Qt::Unchecked;
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 1:
            return row.name;
        case 2:
            return row.maker;
        case 3:
            return row.version;
        case 4:
            return row.result;
        case 5:
            return QStringLiteral("Rescan");
        default:
            return {};
        }
    }

private:
    std::vector<StockRow> mRows;
    std::vector<std::uint32_t> mOrder;
};

}  // namespace bench
