// SPDX-License-Identifier: MIT
// The utility's start-up, then its first look at the history (read a moment after the window
// is up), then quits: as the start-up probe, but it stays a little past that first look.

#include <QApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Application.h"
#include "MyTableController.h"

namespace {

// Past the window's first look at the history (two seconds after it is up). The main thread
// reads the history there, so this ends only once that read is done.
constexpr std::chrono::milliseconds kPastTheFirstLook{2300};

}  // namespace

int main(int argc, char* argv[])
{
    return toolkit::applicationMain(argc, argv, [] {
        QTimer::singleShot(0, [] {
            QTimer::singleShot(kPastTheFirstLook, [] {
                std::fflush(nullptr);
                std::_Exit(0);
            });
        });
        return std::make_unique<MyTableController>();
    });
}
