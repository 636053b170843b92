// SPDX-License-Identifier: MIT
// What the window adds without touching the cache: the counts under the table, the filter over
// it, the reports of this session and the start-up notice.

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <cstdlib>

#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "Columns.h"
#include "ControllerFixture.h"
#include "ResultCode.h"

namespace {

// Top level in manufacturer order: Chorus, Flanger, Gone (Acme), Delay (Beta), Bundle (Delta)
// with its child Inner Reverb, Host Crash (Gamma).
void writeStudio(const TestHome& home)
{
    home.installComponentWithResource("Chorus", "aufx", "chor", "acme", 0x00010203);
    for (const char* code : {"dely", "flng", "hcrs", "bndl", "innr"})
        home.installComponent(code, "aufx", code, "acme");
    auto bundle = makeEntry({"Bundle", "Delta", compDesc("aufx", "bndl", "acme"), result::kPassed});
    auto children = plist::Array::make();
    children->append(makeEntry({"Inner Reverb", "Delta", compDesc("aufx", "innr", "acme"), result::kFailed}));
    bundle->set(entry::kChildren, children);
    home.writeCache(*makeCache({
        makeEntry({"Chorus", "Acme", compDesc("aufx", "chor", "acme"), result::kPassed,
            plist::Value::boolean(true), 0x00010203}),
        makeEntry({"Delay", "Beta", compDesc("aufx", "dely", "acme"), result::kFailed,
            plist::Value::boolean(true)}),
        makeEntry({"Flanger", "Acme", compDesc("aufx", "flng", "acme"), result::kCrashed,
            plist::Value::boolean(false)}),
        makeEntry({"Host Crash", "Gamma", compDesc("aufx", "hcrs", "acme"), result::kCrashedInHostScan}),
        makeEntry({"Gone", "Acme", compDesc("aufx", "gone", "acme"), result::kPassed}),
        bundle,
    }));
    home.writeMatchingChecksum();
}

}  // namespace

class SessionViewTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ::unsetenv("FAKE_TESMO_RESULT");
        writeStudio(home);
        startController();
    }
    ~SessionViewTest() override { ::unsetenv("FAKE_TESMO_RESULT"); }

    std::string statusLine() { return outlet<toolkit::TextField>("statusLine").stringValue(); }
    std::string logShown() { return outlet<toolkit::TextView>("textField").string(); }
    std::string toolTip(const char* name)
    {
        return controller().outlineViewToolTipForTableColumnByItem(
            view(), column(column::kValidation), itemNamed(name));
    }
    void filter(const char* text, bool problemsOnly)
    {
        qobject_cast<QLineEdit*>(widget("filterField"))->setText(QString::fromUtf8(text));
        auto* toggle = tree()->window()->findChild<QCheckBox*>("problemsOnlyToggle");
        if (toggle->isChecked() != problemsOnly)
            toggle->click();
    }
    // The names the view shows at the top level, and under the row named parent.
    std::vector<std::string> shownNames(const QModelIndex& parent = {})
    {
        std::vector<std::string> names;
        const int nameColumn = 0;  // the layout's first column is "name"
        for (int row = 0; row < tree()->model()->rowCount(parent); ++row)
            names.push_back(tree()->model()->index(row, nameColumn, parent).data().toString().toStdString());
        return names;
    }
    std::vector<std::string> cacheOrder() { return namesOf(*audioUnitTable()); }
};

TEST_F(SessionViewTest, CountsCoverEveryEntryAndFollowEachChange)
{
    EXPECT_EQ(
        statusLine(), "7 components \u00b7 5 on \u00b7 2 failed \u00b7 2 crashed \u00b7 1 not installed");
    edit(column::kEnabled, itemNamed("Chorus"), false);
    EXPECT_EQ(
        statusLine(), "7 components \u00b7 4 on \u00b7 2 failed \u00b7 2 crashed \u00b7 1 not installed");
    edit(column::kRescan, itemNamed("Delay"), true);  // passes now
    EXPECT_EQ(
        statusLine(), "7 components \u00b7 4 on \u00b7 1 failed \u00b7 2 crashed \u00b7 1 not installed");
    filter("acme", true);
    EXPECT_EQ(statusLine(),
        "7 components \u00b7 4 on \u00b7 1 failed \u00b7 2 crashed \u00b7 1 not installed \u00b7 2 shown")
        << "hidden rows still count";
    controller().deselectFailedAUs(nullptr);
    EXPECT_EQ(statusLine(),
        "7 components \u00b7 3 on \u00b7 1 failed \u00b7 2 crashed \u00b7 1 not installed \u00b7 2 shown")
        << "Host Crash unticked; the nested failure is not a top-level entry";
    filter("no such thing", false);
    EXPECT_EQ(statusLine(),
        "7 components \u00b7 3 on \u00b7 1 failed \u00b7 2 crashed \u00b7 1 not installed \u00b7 No "
        "component "
        "matches the filter");
    filter("", false);
    EXPECT_EQ(
        statusLine(), "7 components \u00b7 3 on \u00b7 1 failed \u00b7 2 crashed \u00b7 1 not installed");
}

TEST_F(SessionViewTest, AParentShownForAMatchingChildIsOpened)
{
    filter("reverb", false);
    ASSERT_EQ(shownNames(), std::vector<std::string>{"Bundle"});
    const QModelIndex bundle = tree()->model()->index(0, 0);
    // Without opening the parent, the user would see a row that does not itself match and no
    // reason for it.
    EXPECT_TRUE(tree()->isExpanded(bundle));
    EXPECT_NE(statusLine().find("\u00b7 2 shown"), std::string::npos) << statusLine();  // parent and child
}

TEST_F(SessionViewTest, TheFilterShowsMatchingRowsAndKeepsParentsOfMatchingChildren)
{
    // A problem is a bad result or a missing component, so Gone appears although its stored result
    // is 2. Bundle appears there because its child has failed, and "crashed" finds both -2 and -3.
    const struct {
        const char* text;
        bool problemsOnly;
        std::vector<std::string> shown;
    } cases[] = {
        {"", false, {"Chorus", "Flanger", "Gone", "Delay", "Bundle", "Host Crash"}},
        {"acme", false, {"Chorus", "Flanger", "Gone"}},
        {"ACmE", false, {"Chorus", "Flanger", "Gone"}},
        {"1.2.3", false, {"Chorus"}},  // the version text
        {"crashed", false, {"Flanger", "Host Crash"}},  // the result text
        {"notinstalled", false, {"Gone"}},
        {"reverb", false, {"Bundle"}},  // the child matches
        {"", true, {"Flanger", "Gone", "Delay", "Bundle", "Host Crash"}},
        {"acme", true, {"Flanger", "Gone"}},
        {"no such thing", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.problemsOnly ? " problems only" : ""));
        // Sets both the text and the box, so a case does not depend on the one before it.
        filter(c.text, c.problemsOnly);
        EXPECT_EQ(shownNames(), c.shown);
    }
    filter("reverb", false);
    EXPECT_EQ(shownNames(tree()->model()->index(0, 0)), std::vector<std::string>{"Inner Reverb"});
    // Here the parent matches and the child does not: a matching parent does not bring its
    // children into view.
    filter("bundle", false);
    EXPECT_TRUE(shownNames(tree()->model()->index(0, 0)).empty()) << "children are filtered too";
}

TEST_F(SessionViewTest, WithAFilterSortingAndDeselectingStillCoverEveryEntry)
{
    filter("e", true);  // Flanger, Gone, Delay, Bundle, Host Crash
    controller().outlineViewDidClickTableColumn(view(), column(column::kName));
    EXPECT_EQ(cacheOrder(),
        (std::vector<std::string>{"Bundle", "Chorus", "Delay", "Flanger", "Gone", "Host Crash"}));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Bundle", "Delay", "Flanger", "Gone", "Host Crash"}));
    filter("acme", false);  // Delay and Host Crash hidden
    controller().deselectFailedAUs(nullptr);
    for (const char* name : {"Delay", "Flanger", "Host Crash"})
        EXPECT_EQ(entryOfItem(itemNamed(name)).find(entry::kEnable)->asBoolean(), false) << name;
    EXPECT_EQ(entryOfItem(itemNamed("Chorus")).find(entry::kEnable)->asBoolean(), true);
    const std::string tip = widget("deselectFailedAUsButton")->toolTip().toStdString();
    EXPECT_NE(tip.find("hidden"), std::string::npos) << tip;
}

TEST_F(SessionViewTest, ReportsOfThisSessionExplainResultsAndOpenAgain)
{
    EXPECT_NE(toolTip("Delay").find("Kalto's scan"), std::string::npos) << "not revalidated yet";
    ::setenv("FAKE_TESMO_RESULT", "fail", 1);
    edit(column::kRescan, itemNamed("Delay"), true);
    ::setenv("FAKE_TESMO_RESULT", "pass", 1);
    edit(column::kRescan, itemNamed("Chorus"), true);

    const std::string failing = toolTip("Delay");
    EXPECT_NE(failing.find("FAIL: 100% of %s checks failed"), std::string::npos) << failing;
    EXPECT_EQ(failing.find("checked aufx"), std::string::npos) << "only the failing lines";
    EXPECT_NE(toolTip("Chorus").find("no failures"), std::string::npos) << toolTip("Chorus");
    const QModelIndex delayResult = tree()->model()->index(3, 5);  // the layout's "comp" column
    EXPECT_EQ(delayResult.data(Qt::ToolTipRole).toString().toStdString(), failing) << "shown by the view";

    // Double-clicking a row's text reopens its last report, a failed row's disabled cells too.
    const QRect delayName = tree()->visualRect(tree()->model()->index(3, 0));
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, delayName.center());
    EXPECT_NE(logShown().find("FAIL: 100% of %s checks failed"), std::string::npos) << logShown();

    // So does "Show Last Report" in the row's context menu; a row without one says why.
    for (const auto& [row, expected] :
        {std::pair{0, "checked aufx chor acme"}, {2, "No report in this session"}}) {
        const QRect rowRect = tree()->visualRect(tree()->model()->index(row, 0));
        emit tree()->customContextMenuRequested(rowRect.center());
        QMenu* menu = tree()->findChild<QMenu*>();
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            if (action->objectName() == "showLastReportAction")
                action->trigger();
        menu->close();
        delete menu;
        EXPECT_NE(logShown().find(expected), std::string::npos) << logShown();
    }
}

TEST_F(ControllerFixture, TheWindowSaysWhenStartUpClearedAnUntrustedCache)
{
    const struct {
        const char* name;
        bool writeCache;
        bool matching;
        bool noticeShown;
    } cases[] = {
        {"matching checksum", true, true, false},
        {"checksum does not match", true, false, true},
        {"no cache at all", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a home of its own, filled before startController, so that nothing from
        // the previous case decides whether the notice appears.
        TestHome caseHome;
        if (c.writeCache)
            writeStudio(caseHome);
        // Written after writeStudio, so it replaces the matching checksum. In the last case it is
        // a checksum without any cache, which must not bring up the notice.
        if (!c.matching)
            caseHome.writeChecksumBytes(plist::Data(16, 0xAB));
        startController();
        const auto& notice = outlet<toolkit::TextField>("startupNotice");
        EXPECT_EQ(!notice.isHidden(), c.noticeShown);
        if (c.noticeShown) {
            EXPECT_NE(notice.stringValue().find("checksum"), std::string::npos);
        }
        EXPECT_EQ(openSheet(), nullptr) << "no alert";
    }
}

// The same edits, once plainly and once with every view of this issue in use, save the same
// bytes.
TEST_F(ControllerFixture, TheCacheOnDiskIsTheSameWithOrWithoutTheViews)
{
    std::optional<plist::Data> plain[2];
    for (const bool withViews : {false, true}) {
        SCOPED_TRACE(withViews);
        TestHome runHome;
        writeStudio(runHome);
        startController();
        QLineEdit* field = qobject_cast<QLineEdit*>(widget("filterField"));
        if (withViews) {
            field->setText("a");
            tree()->window()->findChild<QCheckBox*>("problemsOnlyToggle")->click();
            selectRows({0, 1});
        }
        edit(column::kEnabled, itemNamed("Chorus"), false);
        ::setenv("FAKE_TESMO_RESULT", "fail", 1);
        edit(column::kRescan, itemNamed("Delay"), true);
        ::unsetenv("FAKE_TESMO_RESULT");
        if (withViews) {
            for (int row = 0; row < tree()->model()->rowCount(); ++row)
                tree()->model()->index(row, 5).data(Qt::ToolTipRole);
            emit tree()->customContextMenuRequested(
                tree()->visualRect(tree()->model()->index(0, 0)).center());
            for (QAction* action : tree()->findChild<QMenu*>()->actions())
                if (action->objectName() == "showLastReportAction")
                    action->trigger();
            field->setText("lay");
        }
        controller().outlineViewDidClickTableColumn(view(), column(column::kName));
        controller().deselectFailedAUs(nullptr);
        controller().save(nullptr);
        plain[withViews] = bundle::readFileBytes(runHome.cachePath());
        ASSERT_TRUE(plain[withViews].has_value());
        if (withViews) {
            EXPECT_EQ(*plain[1], *plain[0]);
        }
    }
}

// Rescan Selected or the Rescan key with nothing to validate says so where the counts are,
// and validates nothing; a gone component's result says what can be done instead.
TEST_F(SessionViewTest, NothingToRescanIsSaidInTheStatusLine)
{
    // Row of the component that is not installed, in manufacturer order; the assertion below
    // confirms it.
    const int gone = 2;  // Chorus, Flanger, Gone
    ASSERT_EQ(shownNames()[gone], "Gone");
    EXPECT_NE(toolTip("Gone").find("not installed"), std::string::npos) << toolTip("Gone");
    // A rescan cannot help a component that is missing, so the tip must not suggest one.
    EXPECT_EQ(toolTip("Gone").find("Rescan"), std::string::npos) << "advice it cannot follow";

    const struct {
        // An empty selection and a selection with nothing installed get different messages, as the
        // user has to do something different in each case.
        std::vector<int> selected;
        const char* said;
    } cases[] = {
        {{}, "Select the components to rescan first."},
        {{gone}, "None of the selected components is installed: there is nothing to validate."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        selectRows(c.selected);
        // Must return at once without starting a batch, because no timer or Stop button is there
        // to end one.
        controller().rescanSelected(nullptr);
        EXPECT_EQ(statusLine(), c.said);
        EXPECT_FALSE(widget("textWindow")->isVisible()) << "a log was shown";
    }
    tree()->setCurrentIndex(tree()->model()->index(gone, 0));
    QTest::keySequence(tree(), QKeySequence(Qt::CTRL | Qt::Key_R));
    // The key's message names the single component, where the batch speaks of the selected ones.
    EXPECT_EQ(statusLine(), "Gone is not installed: there is nothing to validate.");
    EXPECT_FALSE(widget("textWindow")->isVisible());
}
