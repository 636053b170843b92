// SPDX-License-Identifier: MIT
#pragma once
// Callbacks run on the main thread by the event loop.

#include <chrono>
#include <functional>
#include <memory>

namespace toolkit {

// Run at a fixed interval while the event loop runs, the wait of runWhileAnimating included;
// it stops when the timer is destroyed.
class RepeatingTimer {
public:
    RepeatingTimer(std::chrono::milliseconds interval, std::function<void()> onTick);
    ~RepeatingTimer();
    RepeatingTimer(const RepeatingTimer&) = delete;
    RepeatingTimer& operator=(const RepeatingTimer&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

// Work that can wait until the user sees the window: run once on the main thread, after the
// first paint of the windows shown by then (at the event loop's first turn when none is shown),
// or at once through runNow() for a caller that needs its result. Never after destruction.
class AfterFirstPaint {
public:
    explicit AfterFirstPaint(std::function<void()> work);
    ~AfterFirstPaint();
    AfterFirstPaint(const AfterFirstPaint&) = delete;
    AfterFirstPaint& operator=(const AfterFirstPaint&) = delete;

    bool pending() const;
    // Runs the work now unless it has run.
    void runNow();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace toolkit
