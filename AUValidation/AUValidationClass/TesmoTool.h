// SPDX-License-Identifier: MIT
#pragma once
// The built-in validation tool as its callers see it: where it sits in a resources folder and
// what its exit means. The runner and the stand-in host both read a run this way.

#include "CAUValidation.h"
#include "ResultCode.h"

// Inside the resources folder of the utility's bundle.
inline constexpr char kTesmoRelativePath[] = "Tesmo.app/Contents/Pelto/tesmo";

// Wait statuses (as waitpid and pclose give them) of the two exits the tool means.
inline constexpr int kTesmoPassedStatus = result::kToolExitPassed << 8;
inline constexpr int kTesmoFailedStatus = result::kToolExitFailed << 8;

// The tool's exit code for passed or failed; any other exit or a signal counts as a crash.
constexpr CAUValidation::ETesmoResult tesmoResultOfWaitStatus(int waitStatus)
{
    switch (waitStatus) {
    case kTesmoPassedStatus:
        return CAUValidation::eTesmoSuccessFull;
    case kTesmoFailedStatus:
        return CAUValidation::eTesmoFailed;
    default:
        return CAUValidation::eTesmoCrashed;
    }
}
