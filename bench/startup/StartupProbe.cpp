// SPDX-License-Identifier: MIT
// The utility's start-up, to idle, then quits: the same application main as the utility, run
// from a bundle whose resources are the utility's. Once the event loop has nothing left to do
// after the windows were shown (load, verify, sort, first layout and paint), it ends at once:
// taking the tree down belongs to quitting, not to starting.

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Application.h"
#include "MyTableController.h"
#include "TreeHeap.h"

int main(int argc, char* argv[])
{
    // Before anything large is allocated: the cache's tree fills huge pages.
    plist::reserveTreeHeap();
    return toolkit::applicationMain(argc, argv, [] {
        // Runs once the loop is idle for the first time: everything start-up queued is done.
        QTimer::singleShot(0, [] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->isVisible())
                    window->repaint();
            std::fflush(nullptr);
            std::_Exit(0);
        });
        return std::make_unique<MyTableController>();
    });
}
