// SPDX-License-Identifier: MIT
#include "ValidationBatch.h"

#include <algorithm>
#include <thread>

ValidationBatch::ValidationBatch(const CAUValidation& inRunner, std::vector<ComponentDescription> inJobs,
    std::size_t inParallel, std::chrono::seconds inSilenceLimit)
    : mRunner(inRunner),
      mJobs(std::move(inJobs)),
      mParallel(inParallel < 1 ? 1 : inParallel),
      mSilenceLimit(inSilenceLimit),
      mOutcomes(mJobs.size())
{ }

void ValidationBatch::run()
{
    const std::size_t helpers = std::min(mParallel, mJobs.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < helpers; ++i)
        threads.emplace_back([this] { work(); });
    work();
    for (std::thread& thread : threads)
        thread.join();
}

void ValidationBatch::work()
{
    for (;;) {
        std::size_t job = 0;
        auto run = std::make_unique<ValidationRun>();
        Clock::time_point startedAt;
        {
            const std::lock_guard<std::mutex> hold(mLock);
            if (mStopped || mNext >= mJobs.size())
                return;
            job = mNext++;
            run->setSilenceLimit(mSilenceLimit);
            startedAt = Clock::now();
            mRunning.push_back({job, startedAt, run.get()});
        }
        const CAUValidation::ETesmoResult result = mRunner.ValidateAU(mJobs[job], *run);
        const std::lock_guard<std::mutex> hold(mLock);
        mRunning.erase(
            std::find_if(mRunning.begin(), mRunning.end(), [job](const Running& r) { return r.job == job; }));
        Outcome& outcome = mOutcomes[job];
        outcome.ran = true;
        outcome.result = result;
        outcome.timedOut = run->timedOut();
        outcome.silenceLimit = run->silenceLimit();
        outcome.log = run->log();
        outcome.took = Clock::now() - startedAt;
        ++mFinished;
        if (mListener)
            mListener(job, outcome);
    }
}

std::size_t ValidationBatch::finishedCount() const
{
    const std::lock_guard<std::mutex> hold(mLock);
    return mFinished;
}

std::vector<ValidationBatch::RunningJob> ValidationBatch::running() const
{
    const std::lock_guard<std::mutex> hold(mLock);
    std::vector<RunningJob> jobs;
    const Clock::time_point now = Clock::now();
    for (const Running& running : mRunning)
        jobs.push_back({running.job, now - running.startedAt, running.run->silence()});
    std::sort(
        jobs.begin(), jobs.end(), [](const RunningJob& a, const RunningJob& b) { return a.job < b.job; });
    return jobs;
}

void ValidationBatch::stopAll()
{
    const std::lock_guard<std::mutex> hold(mLock);
    mStopped = true;
    for (const Running& running : mRunning) {
        mOutcomes[running.job].ended = true;
        running.run->stop();
    }
}

void ValidationBatch::skip(std::size_t inJob)
{
    const std::lock_guard<std::mutex> hold(mLock);
    for (const Running& running : mRunning)
        if (running.job == inJob) {
            mOutcomes[inJob].ended = true;
            running.run->stop();
        }
}

std::optional<std::size_t> ValidationBatch::skipSilentLongest()
{
    const std::lock_guard<std::mutex> hold(mLock);
    const Running* silentLongest = nullptr;
    Clock::duration longest{};
    for (const Running& running : mRunning) {
        const Clock::duration silence = running.run->silence();
        if (silentLongest == nullptr || silence > longest
            || (silence == longest && running.job < silentLongest->job)) {
            silentLongest = &running;
            longest = silence;
        }
    }
    if (silentLongest == nullptr)
        return std::nullopt;
    mOutcomes[silentLongest->job].ended = true;
    silentLongest->run->stop();
    return silentLongest->job;
}

void ValidationBatch::setSilenceLimit(std::chrono::seconds inLimit)
{
    const std::lock_guard<std::mutex> hold(mLock);
    mSilenceLimit = inLimit;
    for (const Running& running : mRunning)
        running.run->setSilenceLimit(inLimit);
}
