// SPDX-License-Identifier: MIT
#pragma once
// One validation's own controls, for runs side by side: a log of its own, a limit on how long
// the tool may write nothing, and a stop that ends this run alone. Made before the run, read
// after it; stop() and setSilenceLimit() may be called from any thread meanwhile.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>

#include "ShellProcess.h"

class ValidationRun {
public:
    // Room for everything one run logs: the clipped output (at most 32767 characters) and the
    // runner's messages around it.
    static constexpr std::size_t kLogCapacity = 65536;
    static constexpr std::size_t kMessageCapacity = 32768;

    // A limit of zero seconds sets none.
    explicit ValidationRun(std::chrono::seconds inSilenceLimit = std::chrono::seconds(0));
    ValidationRun(const ValidationRun&) = delete;
    ValidationRun& operator=(const ValidationRun&) = delete;

    // Ends the tool with everything it started, now or as soon as it starts.
    void stop() { mStop.stop(); }
    // Counted from the tool's last output; a running tool keeps the time it has had.
    void setSilenceLimit(std::chrono::seconds inLimit) { mSilenceLimit = inLimit.count(); }
    std::chrono::seconds silenceLimit() const { return std::chrono::seconds(mSilenceLimit.load()); }

    // Whether the tool was ended because it wrote nothing for the limit's length.
    bool timedOut() const { return mTimedOut; }
    // How long the tool has written nothing: since its last output, or since it started; zero
    // before it starts.
    std::chrono::steady_clock::duration silence() const;
    // What the run logged, in order, as the runner's log callback would have received it.
    const char* log() const { return mLog.get(); }

private:
    friend class CAUValidation;

    void append(const char* inMessage);
    void noteOutput();  // also at the tool's start

    ShellStop mStop;
    std::atomic<long long> mSilenceLimit;
    std::atomic<bool> mTimedOut{false};
    // steady_clock's count at the last output; 0 until the tool starts.
    std::atomic<std::chrono::steady_clock::rep> mLastOutput{0};
    std::unique_ptr<char[]> mLog;
    std::size_t mLogLength = 0;
    std::unique_ptr<char[]> mMessage;  // the run's own message buffer, as Log's shared one
};
