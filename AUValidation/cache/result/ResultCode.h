// SPDX-License-Identifier: MIT
#pragma once
// What a validation result code means, decided once: an entry stores the code under Compatible;
// the table's label and icon, the status counts, the filter, Deselect Failed, the stand-in host
// and the validation tool's exit all read it through this table.

#include <array>
#include <cstdint>

namespace result {

inline constexpr std::int32_t kCrashedInHostScan = -3;  // written by the host only
inline constexpr std::int32_t kCrashed = -2;
inline constexpr std::int32_t kFailed = -1;
inline constexpr std::int32_t kNotValidated = 0;  // also what an entry without a code counts as
inline constexpr std::int32_t kWarned = 1;  // never returned by the runner; found in caches
inline constexpr std::int32_t kPassed = 2;

// The validation tool's exit codes: passed, and failed. Any other exit or a signal is a crash.
inline constexpr int kToolExitPassed = 0;
inline constexpr int kToolExitFailed = 255;

enum class Kind { CrashedInHostScan, Crashed, Failed, NotValidated, Warned, Passed };

// Names a label key; the translation check finds keys written as literals in these calls.
constexpr const char* labelKey(const char* key)
{
    return key;
}

struct ResultCode {
    std::int32_t code;
    Kind kind;
    const char* labelKey;  // the localisation key of the label the table shows
    bool problem;  // failed or crashed: the filter's problems, unticked by Deselect Failed
};

// Every code with a meaning, rising.
inline constexpr std::array<ResultCode, 6> kResultCodes = {{
    {kCrashedInHostScan, Kind::CrashedInHostScan, labelKey("eKaltoCrashed"), true},
    {kCrashed, Kind::Crashed, labelKey("eTesmoCrashed"), true},
    {kFailed, Kind::Failed, labelKey("eTesmoFailed"), true},
    {kNotValidated, Kind::NotValidated, labelKey("eTesmoError"), false},
    {kWarned, Kind::Warned, labelKey("eTesmoSuccessFull"), false},  // no label of its own
    {kPassed, Kind::Passed, labelKey("eTesmoSuccessFull"), false},
}};

// The code's row; null for a code without a meaning (a cache may hold any integer).
constexpr const ResultCode* find(std::int32_t code)
{
    for (const ResultCode& row : kResultCodes) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

// Whether the code stands for a problem. A code without a row counts by its sign: a negative
// code means the component failed.
constexpr bool isProblem(std::int32_t code)
{
    const ResultCode* row = find(code);
    return row != nullptr ? row->problem : code < kNotValidated;
}

}  // namespace result
