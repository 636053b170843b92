// SPDX-License-Identifier: MIT
// One validation: the command line, the tool run and the status mapping.

#include <cstdio>
#include <cstring>

#include "BoundedText.h"
#include "CAUValidation.h"
#include "FourCharCode.h"
#include "TesmoTool.h"

namespace {

// Execute's own answer when the shell could not be started.
constexpr std::int32_t kShellFailedStatus = 127;

}  // namespace

CAUValidation::ETesmoResult CAUValidation::ValidateAU(const ComponentDescription& inDesc) const
{
    return Validate(inDesc, nullptr);
}

CAUValidation::ETesmoResult CAUValidation::ValidateAU(
    const ComponentDescription& inDesc, ValidationRun& ioRun) const
{
    return Validate(inDesc, &ioRun);
}

// Both public overloads end here; a null ioRun sends messages to the log callback and runs the
// tool without a silence limit.
CAUValidation::ETesmoResult CAUValidation::Validate(
    const ComponentDescription& inDesc, ValidationRun* ioRun) const
{
    if (mVersion < 0)
        return eTesmoNoneOrError;

    char typeText[9];
    char subTypeText[9];
    char manufacturerText[9];
    OSTypeToChar(inDesc.componentType, typeText);
    OSTypeToChar(inDesc.componentSubType, subTypeText);
    OSTypeToChar(inDesc.componentManufacturer, manufacturerText);

    char commandString[kValidateCommandSize];
    BoundedText command(commandString, sizeof commandString);
    command.append(mTesmoString);
    command.append(" -v '");
    // The codes may hold any character, a quote included, so each is escaped inside the quotes
    // that the surrounding pieces open and close.
    command.appendEscapedForSingleQuotes(typeText);
    command.append("' '");
    command.appendEscapedForSingleQuotes(subTypeText);
    command.append("' '");
    command.appendEscapedForSingleQuotes(manufacturerText);
    command.append(mFastAndQuiet ? "' -q" : "' -qp");
    // A cut command line could leave a quote open; it is not run at all.
    if (command.overflowed()) {
        LogTo(ioRun, "\nVAL_ERROR: validation command too long for its buffer (%i bytes)!\n",
            static_cast<int>(sizeof commandString));
        return eTesmoNoneOrError;
    }

    char outputString[kValidateOutputSize];
    const std::int32_t status = Execute(commandString, outputString, sizeof outputString, ioRun);
    // Logged before the status is examined, so the output of a failed run is reported too. It goes
    // through "%s" because a percent sign in it must not be read as a format.
    LogTo(ioRun, "%s", outputString);

    // Execute otherwise returns a wait status, where an exit code of 127 appears as 127 << 8 =
    // 32512, so the bare 127 cannot be confused with the tool's own exit.
    if (status == kShellFailedStatus) {
        LogTo(ioRun, "\nVAL_ERROR:: shell appears to have failed!\n");
        return eTesmoNoneOrError;
    }
    return tesmoResultOfWaitStatus(status);
}

void CAUValidation::OSTypeToChar(OSType inOsType, char (&outString)[9])
{
    registry::fourCharCodeText(inOsType, outString);
}
