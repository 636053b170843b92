// SPDX-License-Identifier: MIT
#pragma once
// Runs the built-in validation tool "tesmo" on one component at a time through the shell and
// turns its exit status into a result code. All buffers are fixed-size; nothing is allocated
// while a validation runs.

#include <cstdint>
#include <optional>
#include <string>

#include "ComponentDescription.h"

class ValidationRun;
#include "ResultCode.h"

class CAUValidation {
public:
    enum ETesmoResult {
        eTesmoCrashed = result::kCrashed,
        eTesmoFailed = result::kFailed,
        eTesmoNoneOrError = result::kNotValidated,
        eTesmoSuccessWarn = result::kWarned,
        eTesmoSuccessFull = result::kPassed
    };

    using LogFunc = void (*)(const char*);

    // Looks for the tool in the running application's bundle resources.
    CAUValidation(LogFunc logFuncPtr, bool fastAndQuiet);
    // Looks for the tool in the given resources folder; none means the application has no
    // bundle, and the tool counts as not located.
    CAUValidation(LogFunc logFuncPtr, bool fastAndQuiet, const std::optional<std::string>& inResourcesFolder);

    CAUValidation(const CAUValidation&) = delete;
    CAUValidation& operator=(const CAUValidation&) = delete;

    ETesmoResult ValidateAU(const ComponentDescription& inDesc) const;
    // The same validation with its own controls: its messages go to ioRun's log instead of the
    // log callback, the tool is ended when it stays silent for ioRun's limit, and ioRun.stop()
    // ends it from another thread. Several such runs may go on at once.
    ETesmoResult ValidateAU(const ComponentDescription& inDesc, ValidationRun& ioRun) const;

    // The tool's packed version: -1 when it was not located or its version query failed, 0 when
    // its answer was unusable.
    std::int32_t Version() const { return mVersion; }

    static void OSTypeToChar(OSType inOsType, char (&outString)[9]);

    // From any thread: ends the running tool with everything it started (its result is then
    // the one for a tool ended by a signal), and every run that starts until AllowToolRuns.
    static void StopRunningTool();
    static void AllowToolRuns();

private:
    friend struct CAUValidationTestAccess;

    static constexpr std::int32_t kTesmoStringSize = 1044;
    static constexpr std::uint32_t kVersionCommandSize = 1034;
    static constexpr std::uint32_t kVersionOutputSize = 300;
    static constexpr std::uint32_t kValidateCommandSize = 1064;
    static constexpr std::uint32_t kValidateOutputSize = 32768;
    static constexpr std::uint32_t kPathSize = 1024;

    // The platform's folder URL is modelled as a path text.
    bool GetTesmoFromURL(
        const std::string& inPathUrl, char* outTesmoString, std::int32_t inPathMaxSize) const;
    std::int32_t GetTesmoVersion(const char* inTesmoString) const;
    static std::int32_t FindNextInteger(const char*& ioBrowser);

    ETesmoResult Validate(const ComponentDescription& inDesc, ValidationRun* ioRun) const;
    std::int32_t Execute(
        const char* inCommandString, char* outResultString, std::uint32_t inResultSize) const;
    std::int32_t Execute(const char* inCommandString, char* outResultString, std::uint32_t inResultSize,
        ValidationRun* ioRun) const;
    void Log(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // To ioRun's log when there is a run, else as Log.
    void LogTo(ValidationRun* ioRun, const char* format, ...) const __attribute__((format(printf, 3, 4)));

    char mTesmoString[kTesmoStringSize];
    bool mFastAndQuiet;
    std::int32_t mVersion;
    LogFunc mLogFuncPtr;
};
