// SPDX-License-Identifier: MIT
#pragma once
// A callback run on the main thread at a fixed interval while the event loop runs, the wait
// of runWhileAnimating included; it stops when the timer is destroyed.

#include <chrono>
#include <functional>
#include <memory>

namespace toolkit {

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

}  // namespace toolkit
