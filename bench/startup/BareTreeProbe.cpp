// SPDX-License-Identifier: MIT
// The fixed cost any Qt Widgets program pays: an application that shows an empty tree view in
// a window and ends once its event loop is first idle, as the start-up probe does.

#include <QApplication>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QStandardItemModel model(0, 6);
    QTreeView view;
    view.setModel(&model);
    view.resize(820, 480);
    view.show();
    QTimer::singleShot(0, [&view] {
        view.repaint();
        std::fflush(nullptr);
        std::_Exit(0);
    });
    return QApplication::exec();
}
