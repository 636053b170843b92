// SPDX-License-Identifier: MIT
#include "OutputClipper.h"

#include <algorithm>
#include <cstring>

OutputClipper::OutputClipper(char* outBuffer, std::uint32_t inBufferSize)
    : mBuffer(outBuffer), mBufferSize(inBufferSize), mHeadFree(inBufferSize > 0 ? inBufferSize - 1 : 0)
{ }

void OutputClipper::append(const unsigned char* inBytes, std::size_t inCount)
{
    const unsigned char* end = inBytes + inCount;
    while (inBytes < end) {
        // Copies the stretches between 0xFF bytes whole, which is faster than testing and storing
        // byte by byte.
        const void* dropped = std::memchr(inBytes, 0xFF, static_cast<std::size_t>(end - inBytes));
        const unsigned char* stop = dropped != nullptr ? static_cast<const unsigned char*>(dropped) : end;
        appendKept(inBytes, static_cast<std::size_t>(stop - inBytes));
        inBytes = stop == end ? end : stop + 1;
    }
}

void OutputClipper::appendKept(const unsigned char* inBytes, std::size_t inCount)
{
    const std::size_t toHead = std::min<std::size_t>(inCount, mHeadFree);
    if (toHead > 0) {
        std::memcpy(mBuffer + mHeadLength, inBytes, toHead);
        mHeadLength += static_cast<std::uint32_t>(toHead);
        mHeadFree -= static_cast<std::uint32_t>(toHead);
    }
    appendToTail(inBytes + toHead, inCount - toHead);
}

void OutputClipper::appendToTail(const unsigned char* inBytes, std::size_t inCount)
{
    // Only the last 199 bytes of a large block can survive, so the rest is skipped.
    if (inCount > kTailSize) {
        inBytes += inCount - kTailSize;
        inCount = kTailSize;
    }
    // The copy wraps at the ring's end: 20 bytes arriving at position 190 put 9 there and 11 at
    // the start, leaving the next position at 11.
    const std::size_t firstPart = std::min(inCount, kTailSize - mTailNext);
    std::memcpy(mTail + mTailNext, inBytes, firstPart);
    std::memcpy(mTail, inBytes + firstPart, inCount - firstPart);
    mTailNext = (mTailNext + inCount) % kTailSize;
    mTailCount = std::min(kTailSize, mTailCount + inCount);
}

void OutputClipper::finish()
{
    if (mBufferSize == 0)
        return;
    mBuffer[mHeadLength] = '\0';
    // Free places left over mean the whole output fitted; a full head clips even when
    // nothing followed it.
    if (mHeadFree != 0)
        return;

    char leftOver[kTailSize + 1] = {};
    // Steps back from the next write position to the oldest byte, adding the ring size first so
    // the unsigned subtraction cannot go below zero.
    const std::size_t oldest = (mTailNext + kTailSize - mTailCount) % kTailSize;
    const std::size_t firstPart = std::min(mTailCount, kTailSize - oldest);
    std::memcpy(leftOver, mTail + oldest, firstPart);
    std::memcpy(leftOver + firstPart, mTail, mTailCount - firstPart);

    // Text consumers stop at a NUL, so only the tail's text before its first NUL is placed.
    const std::uint32_t tailLength = static_cast<std::uint32_t>(std::strlen(leftOver));
    const std::uint32_t sizeAdded = tailLength + static_cast<std::uint32_t>(kClipTextLength) + 1;
    // With a full tail, sizeAdded is 199 + 30 + 1 = 230, so in a 32768-byte buffer the marker
    // starts at 32538 and the tail at 32568, leaving the last byte as NUL. A buffer too small for
    // both keeps just the head.
    if (mBufferSize > sizeAdded) {
        std::memcpy(mBuffer + (mBufferSize - sizeAdded), kClipText, kClipTextLength);
        std::memcpy(mBuffer + (mBufferSize - tailLength - 1), leftOver, tailLength);
    }
}
