// SPDX-License-Identifier: MIT
// The utility's own controller under applicationMain, with the user's input replayed from the
// command line: every step is queued in the event loop before the first one runs, as clicks are
// when the window is busy. Prints what was left in memory once the event loop has ended.
//   handoff_probe untick ok ok      (steps: untick, select, ok, cancel, rescanAll, rescanSelected,
//                                   quit, dontSave, confirmRescanAll)
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTreeView>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Globals.h"
#include "MyTableController.h"

namespace {

QWidget* widgetNamed(const QString& name)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == name)
            return top;
        if (auto* child = top->findChild<QWidget*>(name))
            return child;
    }
    return nullptr;
}

void click(QAbstractButton* button)
{
    if (button != nullptr)
        QTest::mouseClick(button, Qt::LeftButton);
    else
        std::printf("missing button\n");
}

// Selects every row, as Ctrl+A does.
void selectAllRows()
{
    if (auto* tree = qobject_cast<QTreeView*>(widgetNamed("outlineView")))
        tree->selectAll();
}

// Unticks the first row as the view does when its check box is clicked.
void untickFirstRow()
{
    auto* tree = qobject_cast<QTreeView*>(widgetNamed("outlineView"));
    QAbstractItemModel* model = tree != nullptr ? tree->model() : nullptr;
    for (int column = 0; model != nullptr && column < model->columnCount(); ++column) {
        const QModelIndex cell = model->index(0, column);
        if (model->flags(cell).testFlag(Qt::ItemIsUserCheckable)) {
            model->setData(cell, Qt::Unchecked, Qt::CheckStateRole);
            return;
        }
    }
}

void perform(const std::string& step)
{
    std::printf("step %s\n", step.c_str());
    if (step == "untick") {
        untickFirstRow();
    } else if (step == "select") {
        selectAllRows();
    } else if (step == "quit") {
        if (QWidget* window = widgetNamed("window"))
            window->close();
    } else if (step == "dontSave" || step == "confirmRescanAll") {
        // A button of the sheet that is up: the save prompt's Don't Save, Rescan All's question.
        const std::string title = step == "dontSave" ? "Don't Save" : "Rescan All";
        QAbstractButton* answer = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && box->isVisible())
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == QString::fromStdString(toolkit::localizedString(title)))
                        answer = button;
        click(answer);
    } else {
        click(qobject_cast<QAbstractButton*>(widgetNamed(QString::fromStdString(step) + "Button")));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> steps(argv + 1, argv + argc);
    int probeArgc = 1;
    const int status = toolkit::applicationMain(probeArgc, argv, [&steps] {
        // Runs once the layout is up and the event loop has started: queue every step at once.
        QMetaObject::invokeMethod(
            qApp,
            [&steps] {
                for (const std::string& step : steps)
                    QMetaObject::invokeMethod(
                        qApp, [step] { perform(step); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        return std::make_unique<MyTableController>();
    });
    std::printf("settingsChanged %d\nstatus %d\n", settingsChanged ? 1 : 0, status);
    return status;
}
