// SPDX-License-Identifier: MIT
#pragma once
// Reaches the runner's private operations for tests.

#include <cstdint>
#include <string>

#include "CAUValidation.h"

// Forwards to members of CAUValidation that tests could not otherwise reach, and keeps no state of
// its own. Each function takes the runner to act on, except findNextInteger, which calls a static
// member.
struct CAUValidationTestAccess {
    static const char* tesmoString(const CAUValidation& inRunner) { return inRunner.mTesmoString; }
    static std::int32_t version(const CAUValidation& inRunner) { return inRunner.mVersion; }

    static bool getTesmoFromURL(
        const CAUValidation& inRunner, const std::string& inUrl, char* outTesmoString, std::int32_t inSize)
    {
        return inRunner.GetTesmoFromURL(inUrl, outTesmoString, inSize);
    }

    // The pointer is passed on by reference, so any move the parser makes is seen by the caller.
    static std::int32_t findNextInteger(const char*& ioBrowser)
    {
        return CAUValidation::FindNextInteger(ioBrowser);
    }

    static std::int32_t execute(
        const CAUValidation& inRunner, const char* inCommand, char* outResult, std::uint32_t inSize)
    {
        return inRunner.Execute(inCommand, outResult, inSize);
    }

    template <typename... Arguments>
    static void log(const CAUValidation& inRunner, const char* inFormat, Arguments... inArguments)
    {
        inRunner.Log(inFormat, inArguments...);
    }
};
