// SPDX-License-Identifier: MIT
// The wait window while validations run: which component, how far a batch has come, how long
// the running ones have taken; Stop, Skip and the time-out's field.

#include <chrono>
#include <cstdio>

#include "Globals.h"
#include "LocalizedFormat.h"
#include "MyTableController.h"
#include "Timer.h"

namespace {

constexpr std::chrono::milliseconds kWaitWindowRefresh{250};

std::string minutesAndSeconds(ValidationBatch::Clock::duration inTime)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(inTime).count();
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
        static_cast<long long>(seconds % 60));
    return text;
}

}  // namespace

void MyTableController::runUnderWaitWindow(
    ValidationBatch& batch, const std::vector<std::string>& names, bool several)
{
    // A stop pressed before these runs began was for the ones before.
    CAUValidation::AllowToolRuns();
    mBatch = &batch;
    mBatchNames = names;
    mBatchOfSeveral = several;
    if (skipButton != nullptr)
        skipButton->setHidden(!several);
    if (waitProgress != nullptr)
        waitProgress->setHidden(!several);
    if (timeoutField != nullptr)
        timeoutField->setStringValue(std::to_string(mPreferences.validationTimeout));
    if (progressBar != nullptr) {
        progressBar->setIndeterminate(!several);
        progressBar->setMaxValue(static_cast<double>(batch.size()));
        progressBar->setDoubleValue(0);
    }
    refreshWaitWindow();
    if (waitWindow != nullptr)
        waitWindow->makeKeyAndOrderFront(nullptr);
    if (progressBar != nullptr) {
        progressBar->setUsesThreadedAnimation(true);
        progressBar->startAnimation(nullptr);
    }
    {
        const toolkit::RepeatingTimer refresh(kWaitWindowRefresh, [this] { refreshWaitWindow(); });
        toolkit::runWhileAnimating([&batch] { batch.run(); });
    }
    mBatch = nullptr;
    closeWaitWindow();
}

void MyTableController::refreshWaitWindow()
{
    if (mBatch == nullptr || mBatchNames.empty())
        return;
    const std::vector<std::pair<std::size_t, ValidationBatch::Clock::duration>> running = mBatch->running();
    const std::size_t finished = mBatch->finishedCount();
    const std::size_t total = mBatch->size();
    // The window names the first running component of the selection; Skip ends that one.
    const std::size_t shown = running.empty() ? std::min(finished, total - 1) : running.front().first;
    if (waitLabel != nullptr)
        waitLabel->setStringValue(
            localizedFormat(toolkit::localizableKey("Validating %1\u2026"), {mBatchNames[shown]}));
    if (mBatchOfSeveral) {
        if (progressBar != nullptr)
            progressBar->setDoubleValue(static_cast<double>(finished));
        if (waitProgress != nullptr)
            waitProgress->setStringValue(localizedFormat(toolkit::localizableKey("%1 of %2"),
                {std::to_string(std::min(finished + 1, total)), std::to_string(total)}));
    }
    if (waitElapsed == nullptr)
        return;
    std::string elapsed;
    if (running.size() == 1) {
        elapsed = localizedFormat(
            toolkit::localizableKey("Running for %1"), {minutesAndSeconds(running.front().second)});
    }
    for (std::size_t i = 0; running.size() > 1 && i < running.size(); ++i)
        elapsed += (i > 0 ? " \u00b7 " : "") + mBatchNames[running[i].first] + " "
            + minutesAndSeconds(running[i].second);
    waitElapsed->setStringValue(elapsed);
}

void MyTableController::closeWaitWindow()
{
    if (waitWindow != nullptr)
        waitWindow->close();
}

void MyTableController::skipValidation(Sender)
{
    if (mBatch == nullptr)
        return;
    const auto running = mBatch->running();
    if (!running.empty())
        mBatch->skip(running.front().first);
}

void MyTableController::validationTimeoutChanged(Sender)
{
    if (timeoutField == nullptr)
        return;
    const std::string text = timeoutField->stringValue();
    char* end = nullptr;
    const long long seconds = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || end == nullptr || *end != '\0' || seconds < 0 || seconds > kLongestValidationTimeout)
        return;
    // Showing the window sets the field too; only a value the user changed is kept.
    if (seconds == mPreferences.validationTimeout)
        return;
    mPreferences.validationTimeout = seconds;
    storePreference(kValidationTimeoutKey, seconds);
    if (mBatch != nullptr)
        mBatch->setSilenceLimit(std::chrono::seconds(seconds));
}
