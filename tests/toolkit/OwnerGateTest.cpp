// SPDX-License-Identifier: MIT
// While work is awaited, the owner hears only from the modal wait window. What is no input
// event (an assistive tool's action, a call from code, a queued call) is held back too: a press
// is dropped, and a control that already shows its new value is told once the work is done.

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

#include "AlertSheet.h"
#include "Application.h"
#include "LayoutFixture.h"

using namespace toolkit;

namespace {

class ToolkitOwnerGateTest : public ToolkitLayoutTest {
protected:
    void SetUp() override
    {
        ToolkitLayoutTest::SetUp();
        showWithButtonCells();
    }

    template <typename T> T* child(const char* name) const
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = top->findChild<T*>(name))
                return found;
        return nullptr;
    }
    QAccessibleInterface* cellOf(int row, const char* identifier) const
    {
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(tree);
        return table->tableInterface()->cellAt(row, cell(row, identifier).column());
    }
    std::vector<std::string> actionNames() const
    {
        std::vector<std::string> names;
        for (const auto& [name, sender] : owner.actions)
            names.push_back(name);
        return names;
    }
};

}  // namespace

TEST_F(ToolkitOwnerGateTest, DuringTheWaitOnlyTheWaitWindowReachesTheOwner)
{
    int answers = 0;
    AlertSheet sheet;
    sheet.title = "A question";
    sheet.didEnd = [&answers](Window*, int, void*) { ++answers; };
    beginAlertSheet(sheet, owner.outlet<Window>("window"));
    QMessageBox* box = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QMessageBox*>(top); found != nullptr && found->isVisible())
            box = found;
    ASSERT_NE(box, nullptr);
    owner.outlet<Window>("waitWindow")->makeKeyAndOrderFront(nullptr);

    std::vector<std::string> heardDuringWork;
    std::atomic<bool> done{false};
    QTimer::singleShot(0, [&] {
        cellOf(0, "rescan")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        cellOf(0, "checkbox")->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        tree->header()->sectionClicked(0);
        child<QPushButton>("okButton")->click();
        child<QLineEdit>("filterField")->setText("beta");
        child<QCheckBox>("problemsOnlyToggle")->click();
        box->buttons().front()->click();
        child<QPushButton>("stopButton")->click();  // in the modal wait window
        heardDuringWork = actionNames();
        done = true;
    });
    runWhileAnimating([&done] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    EXPECT_EQ(heardDuringWork, std::vector<std::string>{"stopValidation:"});
    EXPECT_TRUE(owner.setValues.empty()) << "a cell was edited during the wait";
    EXPECT_TRUE(owner.clickedColumns.empty()) << "a header click arrived during the wait";
    EXPECT_EQ(answers, 0);

    // Once the work is done: the text, the toggle and the sheet's answer, each once; the press
    // on OK never.
    owner.outlet<Window>("waitWindow")->close();
    QApplication::processEvents();
    EXPECT_EQ(actionNames(),
        (std::vector<std::string>{"stopValidation:", "filterTextChanged:", "problemsOnlyChanged:"}));
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(owner.setValues.empty());
    EXPECT_TRUE(owner.clickedColumns.empty());
}
