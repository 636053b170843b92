// SPDX-License-Identifier: MIT
// The utility's start-up until it has read its history (a moment after the window is up, on
// a thread of its own), then quits: as the start-up probe, but it ends only once the window's
// look at the history has taken the whole read.

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Application.h"
#include "MyTableController.h"
#include "TreeHeap.h"

namespace {

constexpr std::chrono::milliseconds kPoll{20};

void quitOnceRead(const MyTableController* controller)
{
    if (!controller->historyLoaded()) {
        QTimer::singleShot(kPoll, [controller] { quitOnceRead(controller); });
        return;
    }
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace

int main(int argc, char* argv[])
{
    // As the utility's main does, before anything large is allocated.
    plist::reserveTreeHeap();
    return toolkit::applicationMain(argc, argv, [] {
        auto controller = std::make_unique<MyTableController>();
        const MyTableController* watched = controller.get();
        QTimer::singleShot(0, [watched] { quitOnceRead(watched); });
        return controller;
    });
}
