// SPDX-License-Identifier: MIT
#include "ValidationRun.h"

#include <cstring>

ValidationRun::ValidationRun(std::chrono::seconds inSilenceLimit)
    : mSilenceLimit(inSilenceLimit.count()),
      mLog(new char[kLogCapacity]()),
      mMessage(new char[kMessageCapacity]())
{ }

void ValidationRun::append(const char* inMessage)
{
    // Text beyond the capacity is cut; one byte stays free for the terminator.
    const std::size_t length = ::strnlen(inMessage, kLogCapacity - 1 - mLogLength);
    std::memcpy(mLog.get() + mLogLength, inMessage, length);
    mLogLength += length;
    mLog[mLogLength] = '\0';
}

void ValidationRun::noteOutput()
{
    mLastOutput = std::chrono::steady_clock::now().time_since_epoch().count();
}

std::chrono::steady_clock::duration ValidationRun::silence() const
{
    const std::chrono::steady_clock::rep last = mLastOutput;
    if (last == 0)
        return std::chrono::steady_clock::duration::zero();
    return std::chrono::steady_clock::now().time_since_epoch() - std::chrono::steady_clock::duration(last);
}
