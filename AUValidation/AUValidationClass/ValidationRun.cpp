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
    const std::size_t length = ::strnlen(inMessage, kLogCapacity - 1 - mLogLength);
    std::memcpy(mLog.get() + mLogLength, inMessage, length);
    mLogLength += length;
    mLog[mLogLength] = '\0';
}
