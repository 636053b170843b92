// SPDX-License-Identifier: MIT
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

#include <QTimer>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "Application.h"
#include "Controls.h"
#include "LayoutFixture.h"
#include "OutlineView.h"

using namespace toolkit;

// Loads layout files and checks what reaches the owner: outlets bound by name and kind, actions
// with their sender, close requests, and the outline view's columns and data. The fixture tests
// use the program's own layouts, while the ToolkitNib tests write small panels to a temporary
// folder to reach cases those layouts lack. FakeOwner records each call for the tests to compare.
// The nib has to stay alive as long as its outlets are used.
TEST_F(ToolkitLayoutTest, EveryOutletIsBoundByNameWithItsKindBeforeAwake)
{
    // Each test casts to the toolkit interface the owner will use. A null outlet fails too, since
    // dynamic_cast of null gives null.
    const std::vector<std::pair<std::string, std::function<bool(Object*)>>> expected{
        {"outlineView", [](Object* o) { return dynamic_cast<OutlineView*>(o) != nullptr; }},
        {"okButton", [](Object* o) { return dynamic_cast<Button*>(o) != nullptr; }},
        {"deselectFailedAUsButton", [](Object* o) { return dynamic_cast<Button*>(o) != nullptr; }},
        {"cancelButton", [](Object* o) { return dynamic_cast<Button*>(o) != nullptr; }},
        {"rescanAllButton", [](Object* o) { return dynamic_cast<Button*>(o) != nullptr; }},
        {"window", [](Object* o) { return dynamic_cast<Window*>(o) != nullptr; }},
        {"waitWindow", [](Object* o) { return dynamic_cast<Window*>(o) != nullptr; }},
        {"progressBar", [](Object* o) { return dynamic_cast<ProgressIndicator*>(o) != nullptr; }},
        {"textField", [](Object* o) { return dynamic_cast<TextView*>(o) != nullptr; }},
        {"textWindow", [](Object* o) { return dynamic_cast<Window*>(o) != nullptr; }},
        {"rescanSelectedButton", [](Object* o) { return dynamic_cast<Button*>(o) != nullptr; }},
        {"stopButton", [](Object* o) { return dynamic_cast<Button*>(o) != nullptr; }},
        {"waitLabel", [](Object* o) { return dynamic_cast<TextField*>(o) != nullptr; }},
        {"waitProgress", [](Object* o) { return dynamic_cast<TextField*>(o) != nullptr; }},
        {"waitElapsed", [](Object* o) { return dynamic_cast<TextField*>(o) != nullptr; }},
        {"timeoutField", [](Object* o) { return dynamic_cast<TextField*>(o) != nullptr; }},
        {"skipButton", [](Object* o) { return dynamic_cast<Button*>(o) != nullptr; }},
        {"statusLine", [](Object* o) { return dynamic_cast<TextField*>(o) != nullptr; }},
        {"startupNotice", [](Object* o) { return dynamic_cast<TextField*>(o) != nullptr; }},
        {"filterField", [](Object* o) { return dynamic_cast<TextField*>(o) != nullptr; }},
        {"notInListLine", [](Object* o) { return dynamic_cast<TextField*>(o) != nullptr; }},
        {"choicesNotice", [](Object* o) { return dynamic_cast<TextField*>(o) != nullptr; }},
        {"switchOffAgainButton", [](Object* o) { return dynamic_cast<Button*>(o) != nullptr; }},
        {"dismissChoicesButton", [](Object* o) { return dynamic_cast<Button*>(o) != nullptr; }},
        {"putClearedListBackButton", [](Object* o) { return dynamic_cast<Button*>(o) != nullptr; }},
        {"changedWhileOffNotice", [](Object* o) { return dynamic_cast<TextField*>(o) != nullptr; }},
        {"validateChangedButton", [](Object* o) { return dynamic_cast<Button*>(o) != nullptr; }},
        {"switchPassedOnButton", [](Object* o) { return dynamic_cast<Button*>(o) != nullptr; }},
        {"dismissChangedButton", [](Object* o) { return dynamic_cast<Button*>(o) != nullptr; }},
        {"logSummary", [](Object* o) { return dynamic_cast<TextField*>(o) != nullptr; }},
        {"copyLogButton", [](Object* o) { return dynamic_cast<Button*>(o) != nullptr; }},
        {"saveLogButton", [](Object* o) { return dynamic_cast<Button*>(o) != nullptr; }},
        {"closeLogButton", [](Object* o) { return dynamic_cast<Button*>(o) != nullptr; }},
    };
    // Equal sizes together with the lookups below mean that the two sets of names are the same:
    // none missing and none extra.
    EXPECT_EQ(owner.outlets.size(), expected.size());
    for (const auto& [name, isKind] : expected) {
        SCOPED_TRACE(name);
        // Checked with count() first, because operator[] would add a null entry for a missing
        // name.
        ASSERT_TRUE(owner.outlets.count(name));
        EXPECT_TRUE(isKind(owner.outlets[name]));
        EXPECT_EQ(nib->objectNamed(name), owner.outlets[name]);
    }
    EXPECT_EQ(owner.awakeCount, 1);
    // Taken at the time of awakeFromNib, this shows that the owner can use all its outlets there
    // and not merely after loading.
    EXPECT_EQ(owner.outletsAtAwake.size(), expected.size());
}

TEST_F(ToolkitLayoutTest, ColumnsComeFromTheTreeViewsProperties)
{
    const std::vector<std::pair<std::string, std::string>> expected{
        {"name", "Name"},
        {"manu", "Manufacturer"},
        {"checkbox", "On"},
        {"vers", "Version"},
        {"rescan", "Rescan"},
        {"comp", "Validation"},
    };
    // Also keeps the loop inside the expected list, which is in the order of the columns.
    ASSERT_EQ(view->numberOfColumns(), static_cast<int>(expected.size()));
    for (int i = 0; i < view->numberOfColumns(); ++i) {
        EXPECT_EQ(view->tableColumnAt(i)->identifier(), expected[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(view->tableColumnAt(i)->title(), expected[static_cast<std::size_t>(i)].second);
        // The title must also arrive through the Qt model, which is where the header view reads
        // it.
        EXPECT_EQ(model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(),
            expected[static_cast<std::size_t>(i)].second);
    }
}

TEST_F(ToolkitLayoutTest, ButtonsSendTheirActionsWithThemselvesAsSender)
{
    const std::vector<std::pair<std::string, std::string>> expected{
        {"okButton", "ok:"},
        {"cancelButton", "cancel:"},
        {"deselectFailedAUsButton", "deselectFailedAUs:"},
        {"rescanAllButton", "rescanAll:"},
    };
    for (const auto& [name, action] : expected) {
        SCOPED_TRACE(name);
        owner.actions.clear();
        auto* button = qobject_cast<QPushButton*>(widgetOf(owner.outlets[name]));
        ASSERT_NE(button, nullptr);
        button->click();
        ASSERT_EQ(owner.actions.size(), 1u);
        EXPECT_EQ(owner.actions[0].first, action);
        // The sender is the toolkit object that was bound as the outlet, not the QPushButton
        // behind it.
        EXPECT_EQ(owner.actions[0].second, owner.outlets[name]);
    }
}

TEST_F(ToolkitLayoutTest, OnlyTheMainWindowIsShownAndClosingItAsksTheOwner)
{
    auto* main = owner.outlet<Window>("window");
    auto* log = owner.outlet<Window>("textWindow");
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(owner.outlet<Window>("waitWindow")->isVisible());
    EXPECT_FALSE(log->isVisible());

    widgetOf(main)->close();  // as the user's close button does
    ASSERT_EQ(owner.actions.size(), 1u);
    EXPECT_EQ(owner.actions[0].first, "quit:");
    EXPECT_EQ(owner.actions[0].second, main);
    // A close action turns closing into a question: the owner is told, and the window stays until
    // the owner acts on it.
    EXPECT_TRUE(main->isVisible());

    log->makeKeyAndOrderFront(nullptr);
    widgetOf(log)->close();  // no close action: it simply goes
    EXPECT_FALSE(log->isVisible());
    EXPECT_EQ(owner.actions.size(), 1u);
}

TEST_F(ToolkitLayoutTest, ClosingTheMainWindowDuringWorkIsHeldBack)
{
    QWidget* main = widgetOf(owner.outlets["window"]);
    bool closedDuringWork = false;
    // Set to 0 ms, the timer fires as soon as runWhileAnimating handles events, in the middle of
    // the 50 ms of work. With main as its context, the callback cannot run after the window is
    // gone.
    QTimer::singleShot(0, main, [&] { closedDuringWork = !main->close(); });
    runWhileAnimating([] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
    EXPECT_TRUE(closedDuringWork);  // the close was refused...
    // This is the check that tells the two refusals apart, because close() also leaves the window
    // open when the owner is asked.
    EXPECT_TRUE(owner.actions.empty());  // ...and the owner was not asked in the middle of the work
    EXPECT_TRUE(main->isVisible());
    main->close();
    // Once the work is over the same call reaches the owner again; the single entry also shows
    // that the earlier request was not kept and sent later.
    EXPECT_EQ(owner.actions.size(), 1u);
}

TEST_F(ToolkitLayoutTest, OwnerIsDataSourceAndDelegateOfTheOutlineView)
{
    // The row count comes from the owner's roots, which shows that it is the data source.
    EXPECT_EQ(model->rowCount(), static_cast<int>(owner.roots.size()));
    // Emits the header's own signal in place of a mouse click. The delegate is told the column's
    // identifier, "name", not its index.
    tree->header()->sectionClicked(0);
    EXPECT_EQ(owner.clickedColumns, std::vector<std::string>{"name"});
}

// Writes Panel.ui: one window with the given properties and layout items.
static std::string writePanel(
    const QTemporaryDir& dir, const std::string& properties, const std::string& items)
{
    const std::string path = dir.filePath("Panel.ui").toStdString();
    // Both strings go in as raw XML: the properties into the window's element, the items into its
    // layout. The unnamed stream is destroyed at the end of the statement, which closes the file
    // before a caller loads it.
    std::ofstream(path) << R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0"><class>Panel</class>
 <widget class="QWidget" name="panel">)"
                        << properties << R"(<layout class="QVBoxLayout" name="layout">)" << items
                        << "</layout></widget></ui>";
    return path;
}

// An owner that knows neither the outlet "stray" nor the action "nothing:".
class PickyOwner : public FakeOwner {
public:
    bool connectOutlet(std::string_view name, Object* object) override
    {
        // For "stray" the base is not called, so the refused outlet is not recorded either.
        return name != "stray" && FakeOwner::connectOutlet(name, object);
    }
    bool respondsToAction(std::string_view action) const override { return action != "nothing:"; }
};

TEST(ToolkitNib, NamesTheOwnerDoesNotKnowAreSaidWithTheirFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Three names here are unknown to PickyOwner: the window's close action, the outlet "stray"
    // and the action of "known". The action "ok:" on "stray" is accepted, so that button is
    // reported for its name alone.
    const std::string path
        = writePanel(dir, R"(<property name="closeAction" stdset="0"><string>nothing:</string></property>)",
            R"(<item><widget class="QPushButton" name="stray">
    <property name="action" stdset="0"><string>ok:</string></property></widget></item>
   <item><widget class="QPushButton" name="known">
    <property name="action" stdset="0"><string>nothing:</string></property></widget></item>)");
    PickyOwner owner;
    // The capture has to begin before loadNib, which writes its messages while loading.
    testing::internal::CaptureStderr();
    auto nib = loadNib({path}, owner);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(nib);
    // The comparison includes the order: the unknown actions come before the outlet, and the same
    // action used in two places is listed twice.
    const std::vector<std::string> expected{
        path + ": the owner has no action named \"nothing:\"",
        path + ": the owner has no action named \"nothing:\"",
        path + ": the owner has no outlet named \"stray\"",
    };
    EXPECT_EQ(nib->unknownNames(), expected);
    // Each line is searched for with its newline anywhere in the output, so other messages on
    // standard error do not disturb the test.
    for (const std::string& line : expected)
        EXPECT_NE(said.find(line + "\n"), std::string::npos) << said;
    // An unknown name does not stop the load: "known" is bound although its action is refused.
    EXPECT_NE(owner.outlet<Button>("known"), nullptr);
}

TEST(ToolkitNib, OtherWidgetKindsAndBrokenFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // With no properties the panel has neither a close action nor a wish to be shown at launch.
    const std::string path = writePanel(dir, "", R"(<item><widget class="QTextEdit" name="notes"/></item>
   <item><widget class="QCheckBox" name="option">
    <property name="action" stdset="0"><string>toggle:</string></property></widget></item>)");
    FakeOwner owner;
    auto nib = loadNib({path}, owner);
    ASSERT_TRUE(nib);
    EXPECT_NE(owner.outlet<Window>("panel"), nullptr);
    EXPECT_NE(owner.outlet<TextView>("notes"), nullptr);
    EXPECT_EQ(owner.outlets.count("option"), 0u);  // sends its action but is no button outlet
    // The nib still knows the check box by name, although the owner was not given it as an outlet.
    qobject_cast<QCheckBox*>(widgetOf(nib->objectNamed("option")))->click();
    ASSERT_EQ(owner.actions.size(), 1u);
    EXPECT_EQ(owner.actions[0].first, "toggle:");
    EXPECT_FALSE(owner.outlet<Window>("panel")->isVisible());  // not visible at launch

    const std::string broken = dir.filePath("Broken.ui").toStdString();
    std::ofstream(broken) << "<ui version=\"4.0\"><widget class=";
    // The first list puts a good file before a missing one. Nothing from the good file may reach
    // the owner, so a load succeeds as a whole or leaves the owner untouched.
    for (const std::vector<std::string>& files :
        {std::vector<std::string>{path, dir.filePath("Missing.ui").toStdString()},
            std::vector<std::string>{broken}}) {
        // A new owner for each list keeps the empty checks free of what the earlier load
        // connected.
        FakeOwner other;
        EXPECT_EQ(loadNib(files, other), nullptr);
        EXPECT_EQ(other.awakeCount, 0);
        EXPECT_TRUE(other.outlets.empty());
    }
}
