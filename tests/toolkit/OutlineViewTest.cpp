// SPDX-License-Identifier: MIT
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QStyle>
#include <QTest>

#include <functional>
#include <numeric>
#include <set>

#include "LayoutFixture.h"

using namespace toolkit;

namespace {

// Collects the tester's complaints instead of letting them pass as mere warnings.
QStringList gModelFailures;
void recordFailures(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        gModelFailures << message;
}

class ToolkitOutlineViewTest : public ToolkitLayoutTest {
protected:
    void SetUp() override
    {
        ToolkitLayoutTest::SetUp();
        installButtonCells();
        // As the controller arranges them at start-up.
        view->moveColumn(view->columnWithIdentifier("checkbox"), 0);
        view->moveColumn(view->columnWithIdentifier("rescan"), 5);
        widgetOf(owner.outlets["window"])->resize(900, 400);
        tree->expandAll();
        QApplication::processEvents();  // lay the shown view out once (test only)
    }

    void clickAt(QWidget* target, QPoint point) { QTest::mouseClick(target, Qt::LeftButton, {}, point); }
};

}  // namespace

TEST_F(ToolkitOutlineViewTest, ModelPassesTheItemModelTester)
{
    gModelFailures.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordFailures);
    {
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Warning);
        view->reloadData();
        tree->expandAll();
        owner.roots.push_back({"delta", true, false, true, {{"d1", true, false, true, {}}}});
        view->reloadData();
        tree->expandAll();
        model->setData(cell(0, "checkbox"), Qt::Unchecked, Qt::CheckStateRole);
        view->selectColumn(2, false);
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(gModelFailures.isEmpty()) << gModelFailures.join('\n').toStdString();
}

TEST_F(ToolkitOutlineViewTest, TreeComesFromTheDataSourceAndReloadAsksAgain)
{
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->rowCount(cell(0, "name")), 0);
    EXPECT_FALSE(model->hasChildren(cell(0, "name")));
    EXPECT_EQ(model->rowCount(model->index(2, 0)), 2);
    EXPECT_EQ(cell(2, "name", 1).data().toString(), "g2");
    EXPECT_EQ(model->parent(cell(2, "name", 1)).row(), 2);

    owner.roots.push_back({"delta", true, false, true, {}});
    EXPECT_EQ(model->rowCount(), 3);  // the tree's shape is kept until reloadData
    view->reloadData();
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(cell(3, "manu").data().toString(), "maker of delta");
}

TEST_F(ToolkitOutlineViewTest, EachRowShowsTheEnabledStateItsValueRequestLeft)
{
    struct Case {
        int row;
        const char* column;
        bool enabled;
    };
    const Case cases[] = {
        {0, "name", true}, {0, "checkbox", true}, {0, "rescan", true},  // installed
        {1, "name", false}, {1, "comp", false}, {1, "checkbox", true}, {1, "rescan", true},  // failed
        {2, "name", false}, {2, "checkbox", true}, {2, "rescan", false},  // not installed
    };
    // Asked out of order, so that no state can leak from the row drawn before.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.row) + " " + c.column);
            const QModelIndex index = cell(c.row, c.column);
            // Every cell stays reachable by the keyboard; its own state says whether it acts.
            EXPECT_TRUE(model->flags(index).testFlag(Qt::ItemIsEnabled));
            EXPECT_EQ(index.data(OutlineModel::CellEnabledRole).toBool(), c.enabled);
        }
    }
}

TEST_F(ToolkitOutlineViewTest, CheckBoxShowsOnlyItsBoxAndReportsBooleans)
{
    EXPECT_EQ(cell(0, "checkbox").data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(cell(1, "checkbox").data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(cell(0, "checkbox").data(Qt::DisplayRole).isValid());
    EXPECT_TRUE(model->flags(cell(0, "checkbox")).testFlag(Qt::ItemIsUserCheckable));

    // A real click on the box of the first row unticks it.
    const QModelIndex first = cell(0, "checkbox");
    const QRect rect = tree->visualRect(first);
    const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    const int box = tree->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, tree);
    clickAt(tree->viewport(), QPoint(rect.left() + margin + box / 2, rect.center().y()));
    ASSERT_EQ(owner.setValues.size(), 1u);
    EXPECT_EQ(owner.setValues[0].column, "checkbox");
    EXPECT_EQ(owner.setValues[0].name, "alpha");
    EXPECT_EQ(owner.setValues[0].value, ObjectValue(false));
    EXPECT_EQ(first.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    EXPECT_TRUE(model->setData(cell(1, "checkbox"), Qt::Checked, Qt::CheckStateRole));
    ASSERT_EQ(owner.setValues.size(), 2u);
    EXPECT_EQ(owner.setValues[1].value, ObjectValue(true));
}

TEST_F(ToolkitOutlineViewTest, PushButtonClicksReportTheRowsValueOnlyWhenEnabled)
{
    EXPECT_EQ(cell(0, "rescan").data().toString(), "Rescan");
    clickAt(tree->viewport(), tree->visualRect(cell(0, "rescan")).center());  // alpha: ticked
    clickAt(tree->viewport(), tree->visualRect(cell(1, "rescan")).center());  // beta: unticked
    clickAt(tree->viewport(), tree->visualRect(cell(2, "rescan")).center());  // gamma: disabled
    ASSERT_EQ(owner.setValues.size(), 2u);
    EXPECT_EQ(owner.setValues[0].column, "rescan");
    EXPECT_EQ(owner.setValues[0].name, "alpha");
    EXPECT_EQ(owner.setValues[0].value, ObjectValue(true));
    EXPECT_EQ(owner.setValues[1].name, "beta");
    EXPECT_EQ(owner.setValues[1].value, ObjectValue(false));
}

TEST_F(ToolkitOutlineViewTest, HeaderClickSelectsTheColumnThenTellsTheDelegateWithoutSorting)
{
    QHeaderView* header = tree->header();
    const int comp = view->columnWithIdentifier("comp");
    const int logical = header->logicalIndex(comp);
    clickAt(header->viewport(), QPoint(header->sectionViewportPosition(logical) + 5, header->height() / 2));
    ASSERT_EQ(owner.clickedColumns, std::vector<std::string>{"comp"});
    EXPECT_EQ(owner.selectedAtClick, std::vector<int>{comp});
    EXPECT_EQ(view->selectedColumn(), comp);
    EXPECT_TRUE(model->headerData(logical, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(model->headerData(header->logicalIndex(0), Qt::Horizontal, Qt::FontRole).isValid());
    EXPECT_EQ(cell(0, "name").data().toString(), "alpha");  // rows keep the data source's order
    EXPECT_TRUE(tree->selectionModel()->selectedIndexes().isEmpty());  // rows are not selected by it
}

TEST_F(ToolkitOutlineViewTest, ColumnsAreFoundMovedAndSelectedByPosition)
{
    const std::vector<std::string> order{"checkbox", "name", "manu", "vers", "comp", "rescan"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(view->tableColumnAt(i)->identifier(), order[static_cast<std::size_t>(i)]);
        EXPECT_EQ(view->columnWithIdentifier(order[static_cast<std::size_t>(i)]), i);
    }
    EXPECT_EQ(view->columnWithIdentifier("Name"), -1);  // exact comparison
    EXPECT_EQ(view->tableColumnWithIdentifier("nope"), nullptr);
    EXPECT_EQ(view->tableColumnAt(6), nullptr);
    EXPECT_EQ(view->tableColumnAt(-1), nullptr);

    EXPECT_EQ(view->selectedColumn(), -1);
    view->selectColumn(2, false);
    EXPECT_EQ(view->selectedColumn(), 2);
    view->selectColumn(4, true);
    EXPECT_EQ(view->selectedColumn(), 4);
    view->deselectColumn(4);
    EXPECT_EQ(view->selectedColumn(), 2);
    view->selectColumn(4, true);
    view->selectColumn(1, false);  // replaces both
    view->deselectColumn(1);
    EXPECT_EQ(view->selectedColumn(), -1);

    view->selectColumn(2, false);  // "manu"
    view->moveColumn(2, 0);
    EXPECT_EQ(view->tableColumnAt(0)->identifier(), "manu");
    EXPECT_EQ(view->selectedColumn(), 0);  // the selection follows the column
    view->moveColumn(0, 9);  // out of range: nothing moves
    EXPECT_EQ(view->tableColumnAt(0)->identifier(), "manu");
}

// A 50 MB name would keep Qt's text layout busy for minutes: what is shown is cut to what a
// cell can hold, with a mark that there is more, and the value itself is left whole.
TEST_F(ToolkitOutlineViewTest, ATextLongerThanAnyCellIsCutWhereItIsShown)
{
    const std::string accent = "\xC3\xA9";  // é, two bytes
    const struct {
        const char* what;
        std::string name;
        QString shown;
    } cases[] = {
        {"2,000 characters", std::string(2000, 'a'), QString(2000, 'a')},
        {"2,001 characters", std::string(2001, 'a'), QString(1999, 'a') + QChar(0x2026)},
        {"50 MB", std::string(50 << 20, 'n'), QString(1999, 'n') + QChar(0x2026)},
        {"two-byte characters cut between their bytes",
            [&] {
                std::string s = "x";
                for (int i = 0; i < 5000; ++i)
                    s += accent;
                return s;
            }(),
            "x" + QString(1998, QChar(0xE9)) + QChar(0x2026)},
    };
    for (const auto& c : cases) {
        owner.roots[0].name = c.name;
        view->reloadData();
        EXPECT_EQ(cell(0, "name").data().toString(), c.shown) << c.what;
        EXPECT_EQ(owner.roots[0].name.size(), c.name.size()) << c.what;
    }
    widgetOf(owner.outlets["window"])->repaint();  // drawn in a moment, not minutes
}

// A sort reloads the rows in a new order: the rows the user chose, the current one and the
// opened ones are still so afterwards, found by their items.
TEST_F(ToolkitOutlineViewTest, AReloadKeepsTheSelectionTheCurrentRowAndOpenedRows)
{
    tree->setExpanded(model->index(2, 0), true);  // gamma
    const QModelIndex g2 = model->index(1, 0, model->index(2, 0));
    tree->selectionModel()->select(
        model->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tree->selectionModel()->select(g2, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    tree->selectionModel()->setCurrentIndex(g2.siblingAtColumn(1), QItemSelectionModel::NoUpdate);

    owner.rootOrder = {2, 1, 0};  // gamma, beta, alpha
    view->reloadData();

    const QModelIndex gamma = model->index(0, 0);
    EXPECT_TRUE(tree->isExpanded(gamma));
    std::vector<std::string> selected;
    for (const Item item : view->selectedItems())
        selected.push_back(static_cast<const FakeEntry*>(item)->name);
    EXPECT_EQ(selected, (std::vector<std::string>{"g2", "alpha"}));
    EXPECT_EQ(tree->currentIndex(), model->index(1, 1, gamma));
}

namespace {

// What the view shows of the rows' states, found by walking every row it shows: the selected
// items, the opened items and the current item with its column.
struct ShownState {
    std::set<Item> selected, expanded;
    Item current = nullptr;
    int currentColumn = -1;
    bool operator==(const ShownState&) const = default;
};

ShownState shownState(QTreeView& tree, OutlineModel& model)
{
    ShownState state;
    const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            if (tree.selectionModel()->isRowSelected(row, parent))
                state.selected.insert(model.itemAt(index));
            if (model.rowCount(index) > 0 && tree.isExpanded(index)) {
                state.expanded.insert(model.itemAt(index));
                walk(index);
            }
        }
    };
    walk({});
    if (tree.currentIndex().isValid()) {
        state.current = model.itemAt(tree.currentIndex());
        state.currentColumn = tree.currentIndex().column();
    }
    return state;
}

// What a reload must leave of an earlier state in the tree the owner serves now: the kept
// items that are still there and in sight (below opened rows only).
ShownState keptIn(const FakeOwner& owner, const ShownState& before)
{
    ShownState kept;
    const std::function<void(const std::vector<const FakeEntry*>&)> walk
        = [&](const std::vector<const FakeEntry*>& level) {
              for (const FakeEntry* entry : level) {
                  if (before.selected.count(entry) != 0)
                      kept.selected.insert(entry);
                  if (before.current == entry) {
                      kept.current = entry;
                      kept.currentColumn = before.currentColumn;
                  }
                  if (before.expanded.count(entry) != 0 && !entry->children.empty()) {
                      kept.expanded.insert(entry);
                      std::vector<const FakeEntry*> children;
                      for (const FakeEntry& child : entry->children)
                          children.push_back(&child);
                      walk(children);
                  }
              }
          };
    std::vector<const FakeEntry*> top;
    for (std::size_t i = 0; i < (owner.rootOrder.empty() ? owner.roots.size() : owner.rootOrder.size()); ++i)
        top.push_back(&owner.roots[owner.rootOrder.empty() ? i : owner.rootOrder[i]]);
    walk(top);
    return kept;
}

}  // namespace

// A reload finds the kept rows by their items without walking every row: after sorts, filters
// that hide rows and their parents, opened and closed rows, "expand all" and selections of
// runs and single rows, it shows what a walk over every row would have kept.
TEST_F(ToolkitOutlineViewTest, AReloadKeepsWhatAWalkOverEveryRowWouldKeep)
{
    owner.roots.clear();
    for (int i = 0; i < 12; ++i) {
        FakeEntry entry{"r" + std::to_string(i), true, false, true, {}};
        if (i % 3 == 0)
            for (int c = 0; c < 3; ++c) {
                FakeEntry child{entry.name + "." + std::to_string(c), true, false, true, {}};
                if (c == 1)
                    child.children = {{child.name + ".x", true, false, true, {}},
                        {child.name + ".y", true, false, true, {}}};
                entry.children.push_back(child);
            }
        owner.roots.push_back(entry);
    }
    owner.rootOrder.clear();
    view->reloadData();
    unsigned seed = 7;
    const auto next = [&seed](unsigned below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(step);
        // Open, close and select shown rows; now and then open everything.
        if (step % 7 == 3)
            tree->expandAll();
        std::vector<QModelIndex> rows;
        const std::function<void(const QModelIndex&)> collect = [&](const QModelIndex& parent) {
            for (int row = 0; row < model->rowCount(parent); ++row) {
                // A copy: the recursion grows rows, which may move its elements.
                const QModelIndex shown = model->index(row, 0, parent);
                rows.push_back(shown);
                if (tree->isExpanded(shown))
                    collect(shown);
            }
        };
        collect({});
        for (int change = 0; change < 3 && !rows.empty(); ++change) {
            const QModelIndex& row = rows[next(static_cast<unsigned>(rows.size()))];
            if (model->rowCount(row) > 0)
                tree->setExpanded(row, !tree->isExpanded(row));
        }
        tree->selectionModel()->clear();
        rows.clear();
        collect({});
        if (!rows.empty()) {
            const std::size_t first = next(static_cast<unsigned>(rows.size()));
            const std::size_t run = next(4);
            for (std::size_t at = first; at < rows.size() && at <= first + run; ++at)
                tree->selectionModel()->select(
                    rows[at], QItemSelectionModel::Select | QItemSelectionModel::Rows);
            const QModelIndex single = rows[next(static_cast<unsigned>(rows.size()))];
            tree->selectionModel()->select(single, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            if (next(4) != 0)
                tree->selectionModel()->setCurrentIndex(
                    rows[next(static_cast<unsigned>(rows.size()))].siblingAtColumn(static_cast<int>(next(3))),
                    QItemSelectionModel::NoUpdate);
        }
        const ShownState before = shownState(*tree, *model);
        // A new order that may leave rows out, or all of them back.
        std::vector<std::size_t> order(owner.roots.size());
        std::iota(order.begin(), order.end(), 0u);
        for (std::size_t i = order.size(); i > 1; --i)
            std::swap(order[i - 1], order[next(static_cast<unsigned>(i))]);
        if (step % 4 != 0)
            order.resize(order.size() - next(5));
        owner.rootOrder = order;
        view->reloadData();
        EXPECT_EQ(shownState(*tree, *model), keptIn(owner, before));
    }
}
