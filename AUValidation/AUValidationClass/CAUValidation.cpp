// SPDX-License-Identifier: MIT
// Construction: locating the built-in tool, quoting its path and asking for its version.

#include "CAUValidation.h"

#include <cstring>

#include "BoundedText.h"
#include "Bundle.h"
#include "FileSystemPath.h"
#include "Paths.h"
#include "TesmoTool.h"

namespace {

// Ceiling for the numbers read from the version output; a longer run of digits stops here instead
// of overflowing a signed integer.
constexpr std::int32_t kLargestInt32 = 2147483647;

std::optional<std::string> mainResourcesFolder()
{
    const std::optional<std::string> bundlePath = bundle::mainBundlePath();
    if (!bundlePath)
        return std::nullopt;
    return bundle::resourcesFolderOf(*bundlePath);
}

// Plain comparisons take a negative char and ignore the locale, which isdigit does not promise.
bool isDecimalDigit(char inChar)
{
    return inChar >= '0' && inChar <= '9';
}

}  // namespace

CAUValidation::CAUValidation(LogFunc logFuncPtr, bool fastAndQuiet)
    : CAUValidation(logFuncPtr, fastAndQuiet, mainResourcesFolder())
{ }

// Leaves mVersion at -1 unless a path was built and the version command ended with status 0.
// Validate later tests that sign alone to decide whether the tool can be run.
CAUValidation::CAUValidation(
    LogFunc logFuncPtr, bool fastAndQuiet, const std::optional<std::string>& inResourcesFolder)
    : mFastAndQuiet(fastAndQuiet), mVersion(-1), mLogFuncPtr(logFuncPtr)
{
    // Cleared first because the log line below prints this text even when there is no folder to
    // search.
    std::memset(mTesmoString, 0, sizeof mTesmoString);

    if (inResourcesFolder && GetTesmoFromURL(*inResourcesFolder, mTesmoString, kTesmoStringSize))
        mVersion = GetTesmoVersion(mTesmoString);

    Log("\nVAL: Built-in version of tesmo is 0x%06X (%s)\n", static_cast<unsigned>(mVersion), mTesmoString);
    if (mVersion < 0)
        Log("\nVAL_ERROR: tesmo not found!\n");
}

// Leaves the path in outTesmoString as one single-quoted shell word, ready to start a command
// line. On false the text may be empty or cut short, so it must not be run.
bool CAUValidation::GetTesmoFromURL(
    const std::string& inPathUrl, char* outTesmoString, std::int32_t inPathMaxSize) const
{
    std::memset(outTesmoString, 0, static_cast<std::size_t>(inPathMaxSize));

    // An empty text is no URL, so nothing can be appended to it.
    if (inPathUrl.empty()) {
        Log("\nVAL_ERROR: can't add executable to path\n");
        return false;
    }
    const std::string tesmoUrl = bundle::appendPathComponent(inPathUrl, kTesmoRelativePath);
    if (!bundle::fileExists(tesmoUrl)) {
        Log("\nVAL_ERROR: file not found at URL!\n");
        return false;
    }
    char tempString[kPathSize];
    if (!fileSystemPathOf(tesmoUrl, tempString, sizeof tempString)) {
        Log("\nVAL_ERROR: reading path from URL!\n");
        return false;
    }

    // The two enclosing quotes and the NUL are set aside.
    std::int32_t nCount = inPathMaxSize - 3;
    char* write = outTesmoString;
    *write++ = '\'';
    for (const char* read = tempString; *read != '\0' && nCount > 0; ++read) {
        *write++ = *read;
        --nCount;
        // The quote just copied closes the quoting; the three bytes added here give a literal
        // quote and reopen it, so a'b becomes 'a'\''b'. The sequence is written whole or the path
        // is refused, since half of it would leave the shell's quoting unbalanced.
        if (*read == '\'') {
            if (nCount <= 3) {
                nCount = 0;
                break;
            }
            std::memcpy(write, "\\''", 3);
            write += 3;
            nCount -= 3;
        }
    }
    *write++ = '\'';
    *write = '\0';
    // Zero means the space ran out, so a path that fills the buffer to the last byte is refused
    // along with one that was cut.
    return nCount > 0;
}

// Returns -1 when the command could not be run or ended with a nonzero status, but 0 when it ran
// and its numbers were unusable. Zero is not negative, so validation still goes ahead in that
// case.
std::int32_t CAUValidation::GetTesmoVersion(const char* inTesmoString) const
{
    char commandString[kVersionCommandSize];
    BoundedText command(commandString, sizeof commandString);
    command.append(inTesmoString);
    command.append(" -vers");
    // A cut command line would run something else than the tool.
    if (command.overflowed()) {
        Log("\nVAL_ERROR: version command too long for its buffer (%i bytes)!\n",
            static_cast<int>(sizeof commandString));
        return -1;
    }

    char outputString[kVersionOutputSize];
    const std::int32_t status = Execute(commandString, outputString, sizeof outputString);
    if (status != 0) {
        Log("\nVAL_ERROR: error %i from shell!", status);
        return -1;
    }

    const char* browser = outputString;
    const std::int32_t lMainVers = FindNextInteger(browser);
    const std::int32_t lSubVers = FindNextInteger(browser);
    const std::int32_t lRevVers = FindNextInteger(browser);
    // Some character must follow the third number: "1.2.3" with a newline passes, while the same
    // text ending right after the 3 is rejected, as is output with fewer than three numbers.
    if (*browser == '\0') {
        Log("\nVAL_ERROR:Version output was invalid (%s)\n", outputString);
        return 0;
    }
    if (lMainVers > 10 || lSubVers > 20 || lRevVers > 40) {
        Log("\nVAL_ERROR: Version number(s) are too large (%i.%i.%i)\n", lMainVers, lSubVers, lRevVers);
        return 0;
    }
    // The limits above keep each part within its own byte, so versions compare in order as plain
    // integers; 1.2.3 gives 0x010203.
    return (lMainVers << 16) + (lSubVers << 8) + lRevVers;
}

// Moves the caller's pointer past the number, so successive calls read successive numbers. Without
// a digit left it returns 0 and rests on the NUL.
std::int32_t CAUValidation::FindNextInteger(const char*& ioBrowser)
{
    std::int32_t value = 0;
    while (*ioBrowser != '\0' && !isDecimalDigit(*ioBrowser))
        ++ioBrowser;
    while (isDecimalDigit(*ioBrowser)) {
        const std::int32_t digit = *ioBrowser - '0';
        value = value > 214748363 ? kLargestInt32 : value * 10;
        value = value < kLargestInt32 - digit ? value + digit : kLargestInt32;
        ++ioBrowser;
    }
    return value;
}
