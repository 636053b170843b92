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
// How long a typed time-out must stay before it counts.
constexpr std::chrono::milliseconds kTypingPause{500};

// Fractions are cut off and minutes never roll over into hours: 125 s gives "2:05", 3725 s gives
// "62:05".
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
    mValidations.begin(batch, names, several);
    mTypedTimeout.reset();
    if (skipButton != nullptr)
        skipButton->setHidden(!several);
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
        const toolkit::RepeatingTimer refresh(kWaitWindowRefresh, [this] {
            applyTypedTimeout();
            refreshWaitWindow();
        });
        toolkit::runWhileAnimating([&batch] { batch.run(); });
    }
    // A time-out typed just before the end is kept all the same.
    mTypedAt = {};
    applyTypedTimeout();
    mValidations.end();
    closeWaitWindow();
}

// The headline says what is validated; the line under it how far a batch has come; the list
// holds one line per running component, with how long it has run and how long it has been
// silent, the one Skip would end marked. The window keeps its width: long texts are cut or
// scroll in the list, never widen it.
void MyTableController::refreshWaitWindow()
{
    ValidationBatch* batch = mValidations.batch();
    if (batch == nullptr)
        return;
    const std::vector<ValidationBatch::RunningJob> running = batch->running();
    const std::size_t finished = batch->finishedCount();
    const std::size_t total = batch->size();
    const bool several = mValidations.several();
    if (waitLabel != nullptr)
        waitLabel->setStringValue(several
                ? localizedFormat(
                    toolkit::localizableKey("Validating %1 components\u2026"), {std::to_string(total)})
                : localizedFormat(toolkit::localizableKey("Validating %1\u2026"), {mValidations.nameOf(0)}));
    if (progressBar != nullptr && several)
        progressBar->setDoubleValue(static_cast<double>(finished));
    if (waitProgress != nullptr)
        waitProgress->setStringValue(several
                ? localizedFormat(toolkit::localizableKey("%1 running \u00b7 %2 of %3 done"),
                    {std::to_string(running.size()), std::to_string(finished), std::to_string(total)})
                : std::string());
    if (waitElapsed == nullptr)
        return;
    // The run Skip ends: the one silent longest, the first of them on a tie.
    const ValidationBatch::RunningJob* silentLongest = nullptr;
    for (const ValidationBatch::RunningJob& job : running)
        if (silentLongest == nullptr || job.silence > silentLongest->silence)
            silentLongest = &job;
    std::string lines;
    for (const ValidationBatch::RunningJob& job : running) {
        if (!lines.empty())
            lines += '\n';
        const bool skipped = several && running.size() > 1 && &job == silentLongest;
        lines += (skipped ? "\u25b8 " : "")
            + localizedFormat(toolkit::localizableKey("%1 \u2013 running %2, silent %3"),
                {mValidations.nameOf(job.job), minutesAndSeconds(job.elapsed),
                    minutesAndSeconds(job.silence)});
    }
    waitElapsed->setStringValue(lines);
}

void MyTableController::closeWaitWindow()
{
    if (waitWindow != nullptr)
        waitWindow->close();
}

void MyTableController::skipValidation(Sender)
{
    static_cast<void>(mValidations.skip());
    refreshWaitWindow();
}

// Taken as it is typed: a value that stays for a moment is applied, so that typing "45" over
// "30" never ends a run at 4 s on the way.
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
    if (!mTypedTimeout && seconds == mPreferences.validationTimeout)
        return;
    mTypedTimeout = seconds;
    mTypedAt = std::chrono::steady_clock::now();
    // Outside a validation there is nothing to end early.
    if (mValidations.batch() == nullptr) {
        mTypedAt = {};
        applyTypedTimeout();
    }
}

void MyTableController::applyTypedTimeout()
{
    if (!mTypedTimeout || std::chrono::steady_clock::now() - mTypedAt < kTypingPause)
        return;
    const long long seconds = *mTypedTimeout;
    mTypedTimeout.reset();
    if (seconds == mPreferences.validationTimeout)
        return;
    mPreferences.validationTimeout = seconds;
    storePreference(kValidationTimeoutKey, seconds);
    if (ValidationBatch* batch = mValidations.batch())
        batch->setSilenceLimit(std::chrono::seconds(seconds));
}
