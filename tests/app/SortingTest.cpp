// SPDX-License-Identifier: MIT
#include <QHeaderView>
#include <QTest>

#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "Columns.h"
#include "ControllerFixture.h"
#include "ResultCode.h"

class SortingTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        home.installComponent("Amp", "aufx", "ampl", "acme");
        home.installComponent("Bass", "aumu", "bass", "beta");
        home.installComponent("Crush", "aufx", "crsh", "beta");
        home.installComponent("Drive", "aufx", "driv", "acme");
        auto children = plist::Array::make();
        for (const char* name : {"z", "a"})
            children->append(makeEntry({name, "Kid"}));
        auto amp = makeEntry(
            {"Amp", "Zeta", compDesc("aufx", "ampl", "acme"), result::kPassed, plist::Value::boolean(true)});
        amp->set(entry::kChildren, children);
        home.writeCache(*makeCache({
            amp,
            makeEntry({"bass", "Beta", compDesc("aumu", "bass", "beta"), result::kCrashedInHostScan,
                plist::Value::integer(1)}),
            makeEntry({"Crush", "beta", compDesc("aufx", "crsh", "beta"), result::kCrashed,
                plist::Value::boolean(false)}),
            makeEntry({"Drive", "Acme", compDesc("aufx", "driv", "acme")}),
            makeEntry({"Echo", "Acme", compDesc("aufx", "echo", "gone"), result::kPassed}),
            makeEntry({"Flange", "Omega", compDesc("aufx", "flng", "gone"), result::kFailed,
                plist::Value::boolean(false)}),
        }));
        home.writeMatchingChecksum();
        startController();
    }
    std::vector<std::string> clickHeader(std::string_view identifier)
    {
        controller().outlineViewDidClickTableColumn(view(), column(identifier));
        return tableNames();
    }
    // The real header of the shown window, clicked with the pointer.
    QHeaderView* shownHeader()
    {
        QTreeView* tree = toolkit::treeViewOf(&view());
        tree->window()->resize(900, 400);
        tree->window()->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tree->window()));
        return tree->header();
    }
    int section(std::string_view identifier)
    {
        return toolkit::treeViewOf(&view())->header()->logicalIndex(view().columnWithIdentifier(identifier));
    }
    void clickOnHeader(QHeaderView* header, std::string_view identifier)
    {
        const int at = section(identifier);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(at) + header->sectionSize(at) / 2, header->height() / 2));
    }
};

TEST_F(SortingTest, EachSortingHeaderGivesItsOrder)
{
    EXPECT_EQ(tableNames(), (std::vector<std::string>{"Drive", "Echo", "bass", "Crush", "Flange", "Amp"}));
    const struct {
        std::string_view header;
        std::vector<std::string> order;
    } cases[] = {
        {column::kName, {"Amp", "bass", "Crush", "Drive", "Echo", "Flange"}},
        {column::kManufacturer, {"Drive", "Echo", "bass", "Crush", "Flange", "Amp"}},
        // not installed first; then result code rising, a missing code counting as 0
        {column::kValidation, {"Flange", "Echo", "bass", "Crush", "Drive", "Amp"}},
        // not installed first; then off before on (an integer 1 counts as on); then by maker
        {column::kEnabled, {"Flange", "Echo", "Crush", "Drive", "bass", "Amp"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clickHeader(c.header), c.order) << c.header;
        EXPECT_EQ(clickHeader(c.header), c.order) << c.header << ", clicked again";
    }
    EXPECT_FALSE(settingsChanged) << "sorting is no change to save";
}

TEST_F(SortingTest, HeadersThatDoNotSortLeaveTheOrderAndTakeTheSelectionAway)
{
    clickHeader(column::kName);
    const auto before = tableNames();
    for (const std::string_view header : {column::kVersion, column::kRescan}) {
        view().selectColumn(view().columnWithIdentifier(header), false);
        EXPECT_EQ(clickHeader(header), before) << header;
        EXPECT_EQ(view().selectedColumn(), -1) << header;
    }
    view().selectColumn(0, false);
    clickHeader(column::kVersion);
    EXPECT_EQ(view().selectedColumn(), 0) << "the first column keeps its selection";
}

TEST_F(SortingTest, ChildrenKeepTheirOrderAndTheCacheKeepsItsArray)
{
    const plist::ArrayRef tableBefore = audioUnitTable();
    clickHeader(column::kName);
    EXPECT_EQ(audioUnitTable(), tableBefore);
    const auto children = entryAt(0).find(entry::kChildren)->asArray();
    EXPECT_EQ(namesOf(*children), (std::vector<std::string>{"z", "a"}));
}

TEST_F(SortingTest, AClickOnTheRealHeaderSortsAndSelectsTheColumn)
{
    clickOnHeader(shownHeader(), column::kName);
    EXPECT_EQ(tableNames(), (std::vector<std::string>{"Amp", "bass", "Crush", "Drive", "Echo", "Flange"}));
    EXPECT_EQ(view().selectedColumn(), view().columnWithIdentifier(column::kName));
}

// The arrow marks the column the rows are sorted by: a click on a column that does not sort
// leaves it where it was, and a second click on the sorted column does not turn it round (rows
// are only ever sorted ascending).
TEST_F(SortingTest, TheSortArrowStaysOnTheColumnTheRowsAreSortedBy)
{
    QHeaderView* header = shownHeader();
    const auto byResult = std::vector<std::string>{"Flange", "Echo", "bass", "Crush", "Drive", "Amp"};
    const struct {
        std::string_view clicked;
        std::string_view sortedBy;
    } steps[] = {{column::kValidation, column::kValidation}, {column::kVersion, column::kValidation},
        {column::kValidation, column::kValidation}, {column::kValidation, column::kValidation},
        {column::kRescan, column::kValidation}, {column::kName, column::kName},
        {column::kVersion, column::kName}};
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.clicked) + " clicked");
        clickOnHeader(header, step.clicked);
        if (step.sortedBy == column::kValidation) {
            EXPECT_EQ(tableNames(), byResult);
        }
        EXPECT_TRUE(header->isSortIndicatorShown());
        EXPECT_EQ(header->sortIndicatorSection(), section(step.sortedBy));
        EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    }
}
