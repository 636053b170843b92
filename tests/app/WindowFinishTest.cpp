// SPDX-License-Identifier: MIT
// The main window beyond the table's rows: Rescan All asking first, the window and its columns
// as the user left them, what an empty table says, who changed the list, and the row menu's
// entries that can act.

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTest>

#include "CacheBuilder.h"
#include "CacheStore.h"
#include "ControllerFixture.h"
#include "EmptyTable.h"
#include "PlistFile.h"
#include "Preferences.h"
#include "RunningCopies.h"
#include "WindowPreferences.h"

namespace {

class WindowFinishTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        home.installComponent("Amp", "aufx", "ampl", "acme");
        home.installComponent("Delay", "aufx", "dely", "acme");
        writeCacheOf({{"Amp", true}, {"Delay", true}, {"Gone", false}});
    }

    void writeCacheOf(const std::vector<std::pair<std::string, bool>>& entries)
    {
        std::vector<plist::DictionaryRef> table;
        for (const auto& [name, on] : entries) {
            const std::string code = name == "Amp" ? "ampl" : name == "Delay" ? "dely" : "gone";
            table.push_back(
                makeEntry({name, "Acme", compDesc("aufx", code, "acme"), 2, plist::Value::boolean(on)}));
        }
        home.writeCache(*makeCache(table));
        home.writeMatchingChecksum();
    }

    QString launchMark() const { return QString::fromStdString(home.path() + "/host-launched"); }
    bool hostLaunched(int waitMs) const
    {
        return QTest::qWaitFor([this] { return QFile::exists(launchMark()); }, waitMs);
    }
    static QMessageBox* question()
    {
        QMessageBox* box = openSheet();
        return box != nullptr && box->windowTitle().toStdString() == toolkit::localizedString("Rescan All")
            ? box
            : nullptr;
    }
    QString emptyText() { return tree()->viewport()->findChild<QLabel*>("emptyText")->text(); }
    bool emptyTextShown() { return tree()->viewport()->findChild<QLabel*>("emptyText")->isVisibleTo(tree()); }
};

}  // namespace

// Asked only while components are switched off (one is, in the cache); the count is said, and
// neither Cancel nor an unticked "Don't ask again" is kept.
TEST_F(WindowFinishTest, RescanAllAsksFirstWhileComponentsAreOff)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, bool>> entries;
        const char* expectedStatement;  // none: no question
        const char* answer;
        bool dontAskAgain;
        bool handsOff;
    };
    const Case cases[] = {
        {"all on", {{"Amp", true}, {"Delay", true}}, nullptr, nullptr, false, true},
        {"cancelled", {{"Amp", false}, {"Delay", true}, {"Gone", false}},
            "Rescan every component and switch the 2 that are off on again?", "Cancel", true, false},
        {"one off", {{"Amp", true}, {"Gone", false}},
            "Rescan every component and switch the one that is off on again?", "Rescan All", true, true},
        {"not asked again", {{"Amp", false}}, nullptr, nullptr, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(launchMark());
        writeCacheOf(c.entries);
        startController();
        controller().rescanAll(nullptr);
        QMessageBox* asked = question();
        ASSERT_EQ(asked != nullptr, c.expectedStatement != nullptr);
        if (asked != nullptr) {
            EXPECT_EQ(asked->text().toStdString(), c.expectedStatement);
            EXPECT_FALSE(toolkit::terminateWasRequested()) << "nothing happens before the answer";
            EXPECT_TRUE(home.cacheOnDisk()->find(cache::kAudioUnitTableKey) != nullptr);
            EXPECT_NE(asked->defaultButton()->text().toStdString(), toolkit::localizedString("Rescan All"))
                << "Return must not throw the choices away";
            ASSERT_NE(asked->checkBox(), nullptr);
            asked->checkBox()->setChecked(c.dontAskAgain);
            pressSheetButton(asked, QString::fromStdString(toolkit::localizedString(c.answer)));
        }
        EXPECT_EQ(toolkit::terminateWasRequested(), c.handsOff);
        EXPECT_EQ(home.cacheOnDisk()->find(cache::kAudioUnitTableKey) == nullptr, c.handsOff);
        if (c.handsOff) {
            EXPECT_TRUE(hostLaunched(5000));
        }
        // Only "Don't ask again" with Rescan All is kept; the last case runs without a question.
        EXPECT_EQ(loadWindowPreferences().rescanAllWithoutAsking,
            std::string(c.name) == "one off" || std::string(c.name) == "not asked again");
    }
}

// Size, place and column widths come back at the next start, from the utility's preferences;
// a frame that no longer fits the screen is fitted into it.
TEST_F(WindowFinishTest, TheWindowAndItsColumnsAreAsTheUserLeftThem)
{
    startController();
    QWidget* main = widget("window");
    main->show();
    QApplication::processEvents();
    main->setGeometry(40, 30, 700, 420);
    const int manu = tree()->header()->logicalIndex(view().columnWithIdentifier("manu"));
    tree()->header()->resizeSection(manu, 123);
    QApplication::processEvents();
    controller().cancel(nullptr);
    ASSERT_TRUE(hostLaunched(5000));
    const WindowPreferences kept = loadWindowPreferences();
    EXPECT_EQ(kept.mainWindowFrame, "40 30 700 420");
    EXPECT_EQ(kept.columnWidths.at("manu"), 123);
    // The validation settings in the same file are left as they were (none written).
    const auto file = plist::readDictionaryFile(preferencesFilePath(), kMaxPreferencesFileSize);
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)->find(kValidationTimeoutKey), nullptr);

    startController();
    main = widget("window");
    EXPECT_EQ(main->geometry(), QRect(40, 30, 700, 420));
    EXPECT_EQ(tree()->header()->sectionSize(manu), 123);

    // A frame from a larger screen is fitted into this one.
    WindowPreferences huge = kept;
    huge.mainWindowFrame = "-5000 20 9000 9000";
    ASSERT_TRUE(storeWindowPreferences(huge, kept));
    startController();
    main = widget("window");
    const QRect available = main->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(main->geometry()))
        << main->geometry().width() << "x" << main->geometry().height();
}

TEST_F(WindowFinishTest, AnEmptyTableSaysWhy)
{
    // No list at all: what it is, what OK does and where the file will be.
    QFile::remove(QString::fromStdString(home.cachePath()));
    startController();
    EXPECT_TRUE(emptyTextShown());
    EXPECT_TRUE(emptyText().contains(QString::fromStdString(home.cachePath()))) << emptyText().toStdString();
    EXPECT_TRUE(emptyText().startsWith(
        QString::fromStdString(toolkit::localizedString("There is no component list yet."))));
    EXPECT_EQ(tree()->accessibleDescription(), emptyText()) << "a screen reader hears it too";

    writeCacheOf({{"Amp", true}, {"Delay", false}});
    startController();
    EXPECT_FALSE(emptyTextShown());
    auto* changed = qobject_cast<QAbstractButton*>(widget("changedOnlyToggle"));
    ASSERT_NE(changed, nullptr);
    changed->click();  // nothing has changed since the scan
    EXPECT_TRUE(emptyTextShown());
    EXPECT_EQ(
        emptyText().toStdString(), toolkit::localizedString("No component has changed since Kalto's scan."));
    changed->click();
    EXPECT_FALSE(emptyTextShown());
}

TEST(EmptyTable, TheReasonNamesWhatIsEmpty)
{
    struct Case {
        bool fileExists;
        std::size_t entries;
        std::string text;  // "E" matches every row of the fixture, "zz" none
        bool problems;  // every row passed: "problems only" leaves none
        bool changed;  // no row changed: "changed" leaves none
        EmptyTable expected;
    };
    const Case cases[] = {
        {false, 0, "", false, false, EmptyTable::NoListYet},
        {true, 0, "zz", true, true, EmptyTable::NoComponents},
        {true, 3, "", false, false, EmptyTable::NotEmpty},
        {true, 3, "E", false, false, EmptyTable::NotEmpty},
        {true, 3, "zz", false, false, EmptyTable::NoMatch},
        {true, 3, "", true, false, EmptyTable::NoProblems},
        {true, 3, "", false, true, EmptyTable::NothingChanged},
        {true, 3, "", true, true, EmptyTable::NoMatch},
        {true, 3, "zz", false, true, EmptyTable::NoMatch},
    };
    auto table = plist::Array::make();
    for (int i = 0; i < 3; ++i)
        table->append(makeEntry(
            {"E" + std::to_string(i), "Acme", compDesc("aufx", "e" + std::to_string(i) + "xx", "acme"), 2}));
    RowFilter::Questions ask;
    ask.installed = [](const plist::Dictionary&) { return true; };
    ask.ending = [](const plist::Dictionary&) { return RunEnding::None; };
    ask.changed = [](const plist::Dictionary&) { return false; };
    for (const Case& c : cases) {
        RowFilter filter;
        filter.setText(c.text);
        filter.setProblemsOnly(c.problems);
        filter.setChangedOnly(c.changed);
        filter.apply(table.get(), ask);
        EXPECT_EQ(emptyTableReason(c.fileExists, c.entries, filter), c.expected)
            << c.fileExists << " " << c.entries << " '" << c.text << "' " << c.problems << c.changed;
    }
}

// Each open copy sees the others; one that has ended counts no more.
TEST(RunningCopies, EachCopySeesTheOthersWhileTheyAreOpen)
{
    TestHome home;
    const std::string folder = home.path() + "/support";
    RunningCopies first(folder);
    EXPECT_FALSE(first.othersOpen());
    {
        RunningCopies second(folder);
        EXPECT_TRUE(first.othersOpen());
        EXPECT_TRUE(second.othersOpen());
        EXPECT_TRUE(second.othersOpen()) << "asking keeps the copy's own lock";
    }
    EXPECT_FALSE(first.othersOpen());
}

// The changed-list question names another open copy when there is one, else Kalto.
TEST_F(WindowFinishTest, TheChangedListQuestionSaysWhoChangedIt)
{
    for (const bool otherCopy : {false, true}) {
        SCOPED_TRACE(otherCopy);
        writeCacheOf({{"Amp", true}, {"Delay", true}});
        startController();
        std::optional<RunningCopies> other;
        if (otherCopy)
            other.emplace(utilitySupportFolder());
        edit("checkbox", row(0), false);
        writeCacheOf({{"Amp", true}, {"Delay", false}});  // someone saved meanwhile
        controller().ok(nullptr);
        QMessageBox* asked = openSheet();
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(asked->windowTitle().toStdString(), toolkit::localizedString("Component List Changed"));
        EXPECT_EQ(asked->text().toStdString(),
            toolkit::localizedString(otherCopy
                    ? "Another AU Validation window saved the component list while "
                      "this window was open."
                    : "Kalto changed the component list while this window was open."));
        pressSheetButton(asked, QString::fromStdString(toolkit::localizedString("Cancel")));
    }
}

TEST_F(WindowFinishTest, RowEntriesOfTheMenuNeedARowThatCanAct)
{
    startController();
    selectRows({});
    for (const char* action : {"rescanSelected:", "showLastReport:", "showInFolder:", "copyPath:"})
        EXPECT_FALSE(controller().isActionEnabled(action)) << action << " without a row";
    for (const char* action : {"exportList:", "restoreChoices:"})
        EXPECT_TRUE(controller().isActionEnabled(action)) << action;
    const auto indexOf = [this](const char* name) {
        for (std::int32_t i = 0; i < rowCount(); ++i)
            if (*entryAt(i).find(entry::kAUName)->asString() == name)
                return static_cast<int>(i);
        return -1;
    };
    selectRows({indexOf("Gone")});
    EXPECT_TRUE(controller().isActionEnabled("rescanSelected:"));
    EXPECT_TRUE(controller().isActionEnabled("showLastReport:"));
    EXPECT_FALSE(controller().isActionEnabled("showInFolder:")) << "a gone component has no folder";
    EXPECT_FALSE(controller().isActionEnabled("copyPath:"));
    selectRows({indexOf("Amp")});
    EXPECT_TRUE(controller().isActionEnabled("showInFolder:"));
    EXPECT_TRUE(controller().isActionEnabled("copyPath:"));
}
