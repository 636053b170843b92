// SPDX-License-Identifier: MIT
#pragma once
// Captures a command's output into a fixed-size text buffer. Output that does not fit keeps
// its beginning and its last 199 bytes, joined by a marker; 0xFF bytes are never kept.

#include <cstddef>
#include <cstdint>

class OutputClipper {
public:
    static constexpr std::size_t kTailSize = 199;
    static constexpr char kClipText[] = "\n\n[some output clipped here]\n\n";
    static constexpr std::size_t kClipTextLength = sizeof(kClipText) - 1;

    // outBuffer must hold inBufferSize bytes, all zero.
    OutputClipper(char* outBuffer, std::uint32_t inBufferSize);

    void append(const unsigned char* inBytes, std::size_t inCount);
    // Places the marker and the tail when the head filled the buffer.
    void finish();

private:
    void appendKept(const unsigned char* inBytes, std::size_t inCount);
    void appendToTail(const unsigned char* inBytes, std::size_t inCount);

    char* mBuffer;
    std::uint32_t mBufferSize;
    std::uint32_t mHeadLength = 0;
    std::uint32_t mHeadFree;
    // The tail is a ring, so each byte costs the same however long the output runs.
    unsigned char mTail[kTailSize] = {};
    std::size_t mTailNext = 0;
    std::size_t mTailCount = 0;
};
