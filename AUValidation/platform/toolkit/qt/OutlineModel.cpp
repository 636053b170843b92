// SPDX-License-Identifier: MIT
#include "OutlineModel.h"

#include <QFont>
#include <QPalette>

#include <algorithm>

#include "OwnerGate.h"
#include "RowKeyFilter.h"
#include "StatusIcons.h"

namespace toolkit {

namespace {

// No cell is wider than a screen: even an 8K one shows fewer than 2,000 characters in a row,
// so a longer text is cut before it reaches Qt, whose layout of a 50 MB text takes minutes.
// The value itself stays whole in the data source.
constexpr qsizetype kMaxShownCharacters = 2000;

// Answers Qt's questions about an outline's rows, cells and headers by asking a data source, and
// cuts very long texts before Qt lays them out. An index carries a pointer to a node in a tree
// that grows level by level, when a level's children are first needed; cell values are not stored
// but fetched on each query. An edit enters through setData, goes to the data source through
// report, and ends in a repaint of the row. A reset drops the tree together with the lists that
// point into it.
QString shownText(const std::string& text)
{
    if (text.size() <= static_cast<std::size_t>(kMaxShownCharacters))
        return QString::fromStdString(text);
    // A UTF-8 character is at most four bytes; convert no more than can be shown, cut on a
    // character boundary.
    std::size_t end = std::min(text.size(), static_cast<std::size_t>(4 * kMaxShownCharacters));
    // Steps back while the first byte left out is a continuation byte. With a three-byte character
    // at bytes 7998 to 8000, end moves from 8000 to 7998 and the whole character is left out.
    while (end < text.size() && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(end));
    // Bytes are not characters: 3,000 bytes of two-byte letters become 1,500 characters and come
    // back whole, while 3,000 ASCII bytes are cut to 1,999 characters and the ellipsis.
    if (end == text.size() && shown.size() <= kMaxShownCharacters)
        return shown;
    shown.truncate(kMaxShownCharacters - 1);
    return shown + QChar(0x2026);  // an ellipsis: there is more
}

}  // namespace

struct OutlineModel::Node {
    Item item = nullptr;
    Node* parent = nullptr;
    int row = 0;
    // Stays true for a node found to have no children, so it is not asked about again before a
    // reset.
    bool loaded = false;
    // Filled once, so the nodes stay where the model indexes point; one allocation per level.
    std::vector<Node> children;
};

// The flags take their size from the member mColumns, not from the moved-from parameter. This
// relies on mColumns being declared before mSelectedColumns in the class.
OutlineModel::OutlineModel(
    OutlineView& view, std::vector<std::unique_ptr<TableColumn>> columns, QObject* parent)
    : QAbstractItemModel(parent),
      mView(view),
      mColumns(std::move(columns)),
      mSelectedColumns(mColumns.size(), false),
      mRoot(std::make_unique<Node>())
{ }

// Defined here because destroying mRoot needs the complete Node, which the header only declares.
OutlineModel::~OutlineModel() = default;

void OutlineModel::setDataSource(OutlineViewDataSource* dataSource)
{
    mDataSource = dataSource;
    // Nodes asked for while there was no data source count as loaded and empty, so only a fresh
    // tree makes the new source be asked.
    reset();
}

void OutlineModel::reset()
{
    beginResetModel();
    mRoot = std::make_unique<Node>();
    // These three hold pointers into the tree just destroyed, so they must be emptied before
    // endResetModel lets views ask again. Column selection is not part of the tree and survives.
    mParents.clear();
    mNodeOfItem.clear();
    mIndexedLevels.clear();
    endResetModel();
}

std::vector<QModelIndex> OutlineModel::loadedParents() const
{
    std::vector<QModelIndex> parents;
    parents.reserve(mParents.size());
    for (Node* node : mParents)
        parents.push_back(createIndex(node->row, 0, node));
    return parents;
}

void OutlineModel::indexLevel(const QModelIndex& parent)
{
    Node& node = childrenLoaded(*nodeOf(parent));
    // The set remembers the level itself, so a second call for the same parent returns without
    // walking its rows again.
    if (!mIndexedLevels.insert(&node).second)
        return;
    for (Node& child : node.children)
        mNodeOfItem.try_emplace(child.item, &child);
}

// Finds an item only if its level went through indexLevel since the last reset; otherwise the
// result is an invalid index, even for an item the tree holds. The index is for column 0.
QModelIndex OutlineModel::indexOfItem(Item item) const
{
    const auto found = mNodeOfItem.find(item);
    if (found == mNodeOfItem.end())
        return {};
    return createIndex(found->second->row, 0, found->second);
}

TableColumn* OutlineModel::column(int logicalIndex) const
{
    if (logicalIndex < 0 || logicalIndex >= columnCountTotal())
        return nullptr;
    return mColumns[static_cast<std::size_t>(logicalIndex)].get();
}

int OutlineModel::logicalIndexOf(std::string_view identifier) const
{
    for (std::size_t i = 0; i < mColumns.size(); ++i) {
        if (mColumns[i]->identifier() == identifier)
            return static_cast<int>(i);
    }
    return -1;
}

void OutlineModel::setColumnSelected(int logicalIndex, bool selected)
{
    if (column(logicalIndex) == nullptr)
        return;
    const std::size_t at = static_cast<std::size_t>(logicalIndex);
    if (mSelectedColumns[at] == selected)
        return;
    // Only the painting changes: telling the header that its data changed would make it
    // measure itself again and the tree lay out every row. The view repaints instead.
    mSelectedColumns[at] = selected;
}

bool OutlineModel::isColumnSelected(int logicalIndex) const
{
    return column(logicalIndex) != nullptr && mSelectedColumns[static_cast<std::size_t>(logicalIndex)];
}

OutlineModel::Node* OutlineModel::nodeOf(const QModelIndex& index) const
{
    // Qt names the top level with an invalid index, which stands for the root node here.
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : mRoot.get();
}

OutlineModel::Node& OutlineModel::childrenLoaded(Node& node) const
{
    if (node.loaded)
        return node;
    // Set before the data source is asked, so a query for the same node made from inside those
    // calls returns at once instead of loading it a second time.
    node.loaded = true;
    if (mDataSource == nullptr)
        return node;
    // Only an expandable item has rows below it; the root always may.
    if (&node != mRoot.get() && !mDataSource->outlineViewIsItemExpandable(mView, node.item))
        return node;
    const std::int32_t count
        = std::max<std::int32_t>(0, mDataSource->outlineViewNumberOfChildrenOfItem(mView, node.item));
    // Sized once, before any address is taken: indexes, mParents and the children's parent
    // pointers all refer to nodes inside these vectors, and a later resize could move them.
    node.children.resize(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        Node& child = node.children[static_cast<std::size_t>(i)];
        child.item = mDataSource->outlineViewChildOfItem(mView, i, node.item);
        child.parent = &node;
        child.row = i;
    }
    if (count > 0 && &node != mRoot.get())
        mParents.push_back(&node);
    return node;
}

Item OutlineModel::itemAt(const QModelIndex& index) const
{
    return index.isValid() ? nodeOf(index)->item : nullptr;
}

QModelIndex OutlineModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= columnCountTotal() || row < 0)
        return {};
    // Only column 0 has rows below it; rowCount applies the same rule, so the two agree.
    if (parent.isValid() && parent.column() != 0)
        return {};
    Node& node = childrenLoaded(*nodeOf(parent));
    if (row >= static_cast<int>(node.children.size()))
        return {};
    return createIndex(row, column, &node.children[static_cast<std::size_t>(row)]);
}

QModelIndex OutlineModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    Node* parentNode = nodeOf(child)->parent;
    // A top-level row's parent is the root, which Qt must see as an invalid index.
    if (parentNode == nullptr || parentNode == mRoot.get())
        return {};
    return createIndex(parentNode->row, 0, parentNode);
}

int OutlineModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return static_cast<int>(childrenLoaded(*nodeOf(parent)).children.size());
}

int OutlineModel::columnCount(const QModelIndex&) const
{
    return columnCountTotal();
}

bool OutlineModel::hasChildren(const QModelIndex& parent) const
{
    // Loads the node's children to find out, so an expandable item without any gets no expander.
    // Showing a row therefore already fetches the handles one level below it.
    return rowCount(parent) > 0;
}

OutlineModel::CellKind OutlineModel::kindOf(const Cell& cell)
{
    const auto* button = dynamic_cast<const ButtonCell*>(&cell);
    if (button == nullptr)
        return CellKind::Text;
    return button->buttonType() == ButtonCell::kCheckBox ? CellKind::CheckBox : CellKind::PushButton;
}

ObjectValue OutlineModel::valueOf(const QModelIndex& index, bool* enabled) const
{
    TableColumn* col = column(index.column());
    if (col == nullptr || mDataSource == nullptr) {
        if (enabled != nullptr)
            *enabled = false;
        return {};
    }
    // The value comes first because the data source may set the column's cell while answering.
    // That cell is shared by the column's rows, so its enabled state belongs to this row only
    // right after this call.
    ObjectValue value = mDataSource->outlineViewObjectValueForTableColumnByItem(mView, *col, itemAt(index));
    if (enabled != nullptr)
        *enabled = col->dataCell().isEnabled();
    return value;
}

// Reads a value as on or off: a bool as it is, a string as on unless it is empty or "0" (so
// "false" is on), and anything else as off.
static bool truthOf(const ObjectValue& value)
{
    if (const bool* b = std::get_if<bool>(&value))
        return *b;
    if (const std::string* s = std::get_if<std::string>(&value))
        return !s->empty() && *s != "0";
    return false;
}

QVariant OutlineModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    TableColumn* col = column(index.column());
    if (col == nullptr)
        return {};
    const CellKind kind = kindOf(col->dataCell());
    switch (role) {
    case CellKindRole:
        return static_cast<int>(kind);
    case CellEnabledRole: {
        bool enabled = false;
        valueOf(index, &enabled);
        return enabled;
    }
    case Qt::DisplayRole: {
        if (kind == CellKind::PushButton) {
            return QString::fromStdString(static_cast<const ButtonCell&>(col->dataCell()).title());
        }
        if (kind == CellKind::CheckBox) {
            const auto& box = static_cast<const ButtonCell&>(col->dataCell());
            // Without a title here, a box that shows only its image gets its spoken name from the
            // row title under AccessibleTextRole.
            if (box.imagePosition() == ButtonCell::kImageOnly)
                return {};
            return QString::fromStdString(box.title());
        }
        const ObjectValue value = valueOf(index, nullptr);
        if (const std::string* text = std::get_if<std::string>(&value))
            return shownText(*text);
        return {};
    }
    case Qt::ToolTipRole: {
        if (kind != CellKind::PushButton) {
            const std::string tip = mDelegate != nullptr
                ? mDelegate->outlineViewToolTipForTableColumnByItem(mView, *col, itemAt(index))
                : std::string();
            return tip.empty() ? QVariant() : QVariant(QString::fromStdString(tip));
        }
        return QStringLiteral("%1 (%2)").arg(
            QString::fromStdString(static_cast<const ButtonCell&>(col->dataCell()).title()),
            pressButtonShortcut().toString(QKeySequence::NativeText));
    }
    case Qt::AccessibleDescriptionRole: {
        // What the pointer's help shows (a result's failing lines) is read out after the name.
        if (kind == CellKind::PushButton || mDelegate == nullptr)
            return {};
        const std::string tip
            = mDelegate->outlineViewAccessibleDescriptionForTableColumnByItem(mView, *col, itemAt(index));
        return tip.empty() ? QVariant() : QVariant(QString::fromStdString(tip));
    }
    case Qt::AccessibleTextRole: {
        if (kind == CellKind::Text || mRowTitleColumn < 0 || mRowTitleColumn == index.column())
            return {};
        const QString rowTitle = index.siblingAtColumn(mRowTitleColumn).data(Qt::DisplayRole).toString();
        if (kind == CellKind::CheckBox)
            return rowTitle;
        const QString title = QString::fromStdString(static_cast<const ButtonCell&>(col->dataCell()).title());
        // A button titled "Show" in a row titled "Scan" is announced as "Show Scan", which tells
        // apart equal buttons in different rows.
        return rowTitle.isEmpty() ? title : title + u' ' + rowTitle;
    }
    case Qt::DecorationRole:
        if (kind != CellKind::Text || mDataSource == nullptr)
            return {};
        return mIcons.icon(mDataSource->outlineViewImageForTableColumnByItem(mView, *col, itemAt(index)));
    case Qt::CheckStateRole:
        if (kind != CellKind::CheckBox)
            return {};
        return truthOf(valueOf(index, nullptr)) ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole:
        if (!isColumnSelected(index.column()))
            return {};
        return QPalette().color(QPalette::Active, QPalette::AlternateBase).darker(110);
    default:
        return {};
    }
}

// Every cell is enabled for Qt, so that the keyboard and assistive tools reach every row; the
// cell's own enabled state (CellEnabledRole) decides how it is drawn and whether it acts.
Qt::ItemFlags OutlineModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    TableColumn* col = column(index.column());
    if (col != nullptr && kindOf(col->dataCell()) == CellKind::CheckBox)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

void OutlineModel::report(const QModelIndex& index, const ObjectValue& value)
{
    TableColumn* col = column(index.column());
    if (col == nullptr || mDataSource == nullptr)
        return;
    // The data source may change the item while it is told (and even reload the view), so the
    // row is repainted from a fresh index afterwards only if the tree was not reset meanwhile.
    const QPersistentModelIndex keep(index);
    mDataSource->outlineViewSetObjectValueForTableColumnByItem(mView, value, *col, itemAt(index));
    if (keep.isValid()) {
        const QModelIndex first = keep.sibling(keep.row(), 0);
        // The whole row is announced, since one edit may change what its other cells show.
        const QModelIndex last = keep.sibling(keep.row(), columnCountTotal() - 1);
        emit dataChanged(first, last);
    }
}

// An edit during a wait is dropped: the cell shows the data source's value, which stays.
bool OutlineModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // QObject::parent() is spelled out because the model's own parent(index) hides it. The gate
    // looks at that object's window during a wait.
    if (!index.isValid() || !reachesOwner(QObject::parent()))
        return false;
    TableColumn* col = column(index.column());
    if (col == nullptr)
        return false;
    // Asks the data source again instead of relying on what was last painted. A refusal is
    // reported to the delegate only for a toggle or a press, not for other roles.
    if (!data(index, CellEnabledRole).toBool()) {
        if (mDelegate != nullptr && (role == Qt::CheckStateRole || role == PressButtonRole))
            mDelegate->outlineViewDidRefuseEditOfTableColumnByItem(mView, *col, itemAt(index));
        return false;
    }
    const CellKind kind = kindOf(col->dataCell());
    if (role == Qt::CheckStateRole && kind == CellKind::CheckBox) {
        // Only Qt::Checked counts as on; a partially checked value is reported as false.
        report(index, ObjectValue(value.toInt() == Qt::Checked));
        return true;
    }
    if (role == PressButtonRole && kind == CellKind::PushButton) {
        // A press carries no new value, so the cell's current one is sent back as a bool and the
        // incoming value is ignored.
        report(index, ObjectValue(truthOf(valueOf(index, nullptr))));
        return true;
    }
    return false;
}

QVariant OutlineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Rows have no headers: a vertical orientation ends up with no column and an empty answer.
    TableColumn* col = orientation == Qt::Horizontal ? column(section) : nullptr;
    if (col == nullptr)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(col->title());
    case Qt::FontRole: {
        if (!isColumnSelected(section))
            return {};
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    case ColumnSelectedRole:
        return isColumnSelected(section);
    default:
        return {};
    }
}

}  // namespace toolkit
