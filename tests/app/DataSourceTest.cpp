// SPDX-License-Identifier: MIT
#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "Columns.h"
#include "ControllerFixture.h"
#include "ResultCode.h"

// Checks what the controller hands to the table for each row and column: the value, whether the
// cell is enabled, the status image and the children. SetUp puts the components, the cache and its
// checksum in place before the controller starts, so the rows come from that cache and the
// installed state from the component folder. The tests then change an entry or the folder and ask
// for the cell again. Each column has one data cell shared by its rows, so cell() must be called
// for a row before isEnabled() says anything about that row.
class DataSourceTest : public ControllerFixture {
protected:
    // Installed: Acme's compressor (no result yet) and its failed limiter; gone: Beta's gate.
    void SetUp() override
    {
        home.installComponent("Comp", "aufx", "comp", "acme");
        home.installComponent("Limit", "aufx", "limt", "acme");
        home.writeCache(*makeCache({
            makeEntry({"Comp", "Acme", compDesc("aufx", "comp", "acme")}),
            makeEntry({"Gate", "Beta", compDesc("aufx", "gate", "beta"), result::kPassed,
                plist::Value::boolean(true)}),
            makeEntry({"Limit", "Acme", compDesc("aufx", "limt", "acme"), result::kFailed}),
        }));
        home.writeMatchingChecksum();
        startController();
        // The cache lists Gate second, but the table starts with it last. The tests address rows
        // by number, 0 for Comp, 1 for Limit and 2 for Gate, so this order has to hold before any
        // of them runs.
        ASSERT_EQ(tableNames(), (std::vector<std::string>{"Comp", "Limit", "Gate"}));
    }
};

TEST_F(DataSourceTest, CellValuesAndEnabledStatesFollowInstallationAndResult)
{
    using V = toolkit::ObjectValue;
    // Expected labels go through the same lookup as the cells, so the cases do not depend on the
    // language in use.
    const auto label = [](const char* key) { return V(toolkit::localizedString(key)); };
    const struct {
        int row;
        std::string_view column;
        V value;
        bool enabled;
    } cases[] = {
        // installed, no result: everything enabled, label of code 0
        {0, column::kEnabled, V(true), true},
        {0, column::kName, V(std::string("Comp")), true},
        {0, column::kManufacturer, V(std::string("Acme")), true},
        {0, column::kValidation, label("eTesmoError"), true},
        {0, column::kVersion, label("Not Available"), true},
        {0, column::kRescan, V(true), true},
        // installed, failed: text cells disabled, buttons enabled
        {1, column::kEnabled, V(true), true},
        {1, column::kName, V(std::string("Limit")), false},
        {1, column::kValidation, label("eTesmoFailed"), false},
        {1, column::kRescan, V(true), true},
        // not installed though ticked and passed: unticked, active box, no Rescan
        {2, column::kEnabled, V(false), true},
        {2, column::kName, V(std::string("Gate")), false},
        {2, column::kValidation, label("NotInstalled"), false},
        {2, column::kRescan, V(false), false},
    };
    for (const auto& c : cases) {
        // This call comes first because it also sets the enabled state of the column's shared
        // cell, which the next line reads.
        EXPECT_EQ(cell(c.column, row(c.row)), c.value) << "row " << c.row << " " << c.column;
        EXPECT_EQ(column(c.column).dataCell().isEnabled(), c.enabled) << "row " << c.row << " " << c.column;
    }
}

TEST_F(DataSourceTest, EnableStateVersionTextAndLabels)
{
    // This is the table's own dictionary and not a copy, so a value set here shows up in the next
    // cell() call without a reload.
    plist::Dictionary& comp = entryAt(0);
    // A missing value counts as ticked, but a value that is present ticks the box only if it is
    // the boolean true: the integer 1 and the string "YES" leave it unticked.
    const struct {
        std::optional<plist::Value> enable;
        bool ticked;
    } enables[]
        = {{std::nullopt, true}, {plist::Value::boolean(true), true}, {plist::Value::boolean(false), false},
            {plist::Value::integer(1), false}, {plist::Value::string("YES"), false}};
    for (const auto& e : enables) {
        // Clears the value from the previous case, so that the case without a value really tests a
        // missing key.
        comp.remove(entry::kEnable);
        if (e.enable)
            comp.set(entry::kEnable, *e.enable);
        EXPECT_EQ(cell(column::kEnabled, row(0)), toolkit::ObjectValue(e.ticked));
    }

    const std::string notAvailable = toolkit::localizedString("Not Available");
    // The lowest three bytes are the three parts and the top byte is ignored: 0x07010203 gives
    // 1.2.3, and -1, with all bits set, gives 255.255.255. Only a value that is 0 as a whole reads
    // as not available, so 0x7F000000 gives 0.0.0 instead.
    const struct {
        std::int64_t vers;
        std::string text;
    } versions[] = {{0, notAvailable}, {0x00010203, "1.2.3"}, {0x07010203, "1.2.3"}, {0x7F000000, "0.0.0"},
        {-1, "255.255.255"}};
    for (const auto& v : versions) {
        comp.set(entry::kVers, plist::Value::integer(v.vers));
        EXPECT_EQ(cell(column::kVersion, row(0)), toolkit::ObjectValue(v.text)) << v.vers;
    }

    // Codes 1 and 2 share one label, and 3 and -4 lie just outside the labelled range of -3 to 2.
    const struct {
        std::int32_t code;
        const char* key;
    } labels[] = {{-3, "eKaltoCrashed"}, {-2, "eTesmoCrashed"}, {-1, "eTesmoFailed"}, {0, "eTesmoError"},
        {1, "eTesmoSuccessFull"}, {2, "eTesmoSuccessFull"}, {3, ""}, {-4, ""}};
    for (const auto& l : labels)
        EXPECT_EQ(controller().numberToValidationResult(l.code), toolkit::localizedString(l.key)) << l.code;
    EXPECT_EQ(controller().numberToValidationResult(3), "");

    // The cell shows a code that no label names by its number, not as an empty text.
    for (const std::int64_t code : {3, -4}) {
        // For example, 3 is shown as "Unknown result (3)".
        comp.set(entry::kCompatible, plist::Value::integer(code));
        EXPECT_EQ(cell(column::kValidation, row(0)),
            toolkit::ObjectValue("Unknown result (" + std::to_string(code) + ")"));
    }
}

TEST_F(DataSourceTest, TreeShapeAndOutOfRangeChildren)
{
    // With three rows, 3 is the first index past the end and -1 the first below the start; both
    // give null.
    EXPECT_EQ(row(3), nullptr);
    EXPECT_EQ(row(-1), nullptr);
    EXPECT_FALSE(controller().outlineViewIsItemExpandable(view(), row(0)));

    auto children = plist::Array::make();
    children->append(makeEntry({"Child", "Acme"}));
    entryAt(0).set(entry::kChildren, children);
    EXPECT_TRUE(controller().outlineViewIsItemExpandable(view(), row(0)));
    EXPECT_EQ(controller().outlineViewNumberOfChildrenOfItem(view(), row(0)), 1);
    // Compares addresses: the item handed to the view is the child dictionary itself.
    EXPECT_EQ(controller().outlineViewChildOfItem(view(), 0, row(0)), children->at(0).asDictionary().get());
}

TEST_F(DataSourceTest, ARowThatIsNoEntryIsDisabledInEveryCell)
{
    // An integer in place of a dictionary still takes up a row, and the view counts it only after
    // reloadData.
    audioUnitTable()->append(plist::Value::integer(7));
    view().reloadData();
    ASSERT_EQ(rowCount(), 4);
    for (const std::string_view identifier : {column::kEnabled, column::kName, column::kManufacturer,
             column::kVersion, column::kValidation, column::kRescan}) {
        cell(identifier, row(3));
        EXPECT_FALSE(column(identifier).dataCell().isEnabled()) << identifier;
        // Going back to a real entry after each odd one shows that the disabled state does not
        // stick to the shared cell.
        cell(identifier, row(0));
        EXPECT_TRUE(column(identifier).dataCell().isEnabled()) << identifier << " of a real entry";
    }
}

TEST_F(DataSourceTest, AComponentRemovedWhileRunningShowsAsNotInstalled)
{
    // Establishes that Comp counts as installed first, so the change below can only come from
    // removing its folder.
    EXPECT_EQ(cell(column::kRescan, row(0)), toolkit::ObjectValue(true));
    home.removeComponent("Comp");
    // Neither the table nor the view is reloaded in between: the installed state is looked up when
    // the cell is asked for.
    EXPECT_EQ(
        cell(column::kValidation, row(0)), toolkit::ObjectValue(toolkit::localizedString("NotInstalled")));
    EXPECT_FALSE(column(column::kValidation).dataCell().isEnabled());
}

TEST_F(DataSourceTest, TheResultColumnShowsAnImageOfEachState)
{
    using I = toolkit::StatusImage;
    // A missing result looks the same as 0, and 1 looks the same as 2. A number outside the known
    // codes, here 7, gets no image.
    const std::vector<std::pair<std::optional<std::int64_t>, I>> results{{std::nullopt, I::Unknown},
        {0, I::Unknown}, {1, I::Passed}, {2, I::Passed}, {-1, I::Failed}, {-2, I::Warning}, {-3, I::Stopped},
        {7, I::None}};
    plist::Dictionary& comp = entryAt(0);
    for (const auto& [code, image] : results) {
        SCOPED_TRACE(code ? std::to_string(*code) : "none");
        if (code)
            comp.set(entry::kCompatible, plist::Value::integer(*code));
        else
            comp.remove(entry::kCompatible);
        EXPECT_EQ(
            controller().outlineViewImageForTableColumnByItem(view(), column(column::kValidation), row(0)),
            image);
    }
    // Gate has a passed result, but not being installed takes precedence over it.
    EXPECT_EQ(controller().outlineViewImageForTableColumnByItem(view(), column(column::kValidation), row(2)),
        I::Unavailable);
    // Limit has failed, yet its name cell has no image: the image belongs to the result column.
    EXPECT_EQ(
        controller().outlineViewImageForTableColumnByItem(view(), column(column::kName), row(1)), I::None);
}
