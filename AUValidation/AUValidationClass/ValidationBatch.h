// SPDX-License-Identifier: MIT
#pragma once
// Validations of several components, up to a number at once, each run with its own controls
// (ValidationRun): its own process group, its own log, its own time-out and stop. run() works
// on the thread that calls it and on helpers of its own; the other members may be called from
// the main thread meanwhile, to show progress and to end runs.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CAUValidation.h"
#include "ValidationRun.h"

class ValidationBatch {
public:
    using Clock = std::chrono::steady_clock;

    // How one job ended.
    struct Outcome {
        bool ran = false;  // false: stopped before it began
        CAUValidation::ETesmoResult result = CAUValidation::eTesmoNoneOrError;
        bool ended = false;  // stopped or skipped while it ran
        bool timedOut = false;
        std::chrono::seconds silenceLimit{0};  // the limit it timed out at
        std::string log;  // what the run logged, as the runner's log callback would have received it
        Clock::duration took{};  // from the tool's start to its end
    };
    // Told of each job as it ends, on the thread that ran it, one job at a time.
    using Listener = std::function<void(std::size_t inJob, const Outcome& inOutcome)>;

    ValidationBatch(const CAUValidation& inRunner, std::vector<ComponentDescription> inJobs,
        std::size_t inParallel, std::chrono::seconds inSilenceLimit);

    // Before run().
    void setListener(Listener inListener) { mListener = std::move(inListener); }

    // Runs every job, at most inParallel at once, in the jobs' order of starting; returns when
    // every job has ended or was stopped before it began.
    void run();

    // A job under way: how long it has run, and how long its tool has written nothing.
    struct RunningJob {
        std::size_t job = 0;
        Clock::duration elapsed{};
        Clock::duration silence{};
    };

    // The jobs that have ended, and the running ones, by position.
    std::size_t finishedCount() const;
    std::vector<RunningJob> running() const;

    // Ends every running job; jobs that have not begun do not run.
    void stopAll();
    // Ends one running job; the others go on.
    void skip(std::size_t inJob);
    // Ends the running job whose tool has been silent longest (a hung one, rather than one
    // that works), the first of them on a tie; which one, or nothing when none runs.
    std::optional<std::size_t> skipSilentLongest();
    // For the running jobs and those still to come.
    void setSilenceLimit(std::chrono::seconds inLimit);

    std::size_t size() const { return mJobs.size(); }
    // After run().
    const Outcome& outcome(std::size_t inJob) const { return mOutcomes[inJob]; }

private:
    void work();

    const CAUValidation& mRunner;
    const std::vector<ComponentDescription> mJobs;
    const std::size_t mParallel;
    Listener mListener;

    mutable std::mutex mLock;  // guards everything below
    std::chrono::seconds mSilenceLimit;
    std::size_t mNext = 0;
    std::size_t mFinished = 0;
    bool mStopped = false;
    std::vector<Outcome> mOutcomes;
    struct Running {
        std::size_t job;
        Clock::time_point startedAt;
        ValidationRun* run;
    };
    std::vector<Running> mRunning;
};
