// SPDX-License-Identifier: MIT
#pragma once
// Builds a NUL-terminated text in a caller's fixed buffer and remembers whether anything had
// to be left out.

#include <cstddef>
#include <cstring>

class BoundedText {
public:
    // outBuffer must hold inSize bytes (at least 1); it is cleared.
    BoundedText(char* outBuffer, std::size_t inSize) : mBuffer(outBuffer), mSize(inSize)
    {
        std::memset(mBuffer, 0, mSize);
    }

    void append(const char* inText) { append(inText, std::strlen(inText)); }

    void append(const char* inText, std::size_t inLength)
    {
        const std::size_t room = mSize - 1 - mLength;
        if (inLength > room) {
            inLength = room;
            mOverflowed = true;
        }
        std::memcpy(mBuffer + mLength, inText, inLength);
        mLength += inLength;
    }

    // Every single quote becomes quote, backslash, quote, quote, so that inside single
    // quotes the text closes its quoting only to add a literal quote.
    void appendEscapedForSingleQuotes(const char* inText)
    {
        for (; *inText != '\0'; ++inText) {
            if (*inText == '\'')
                append("'\\''", 4);
            else
                append(inText, 1);
        }
    }

    bool overflowed() const { return mOverflowed; }

private:
    char* mBuffer;
    std::size_t mSize;
    std::size_t mLength = 0;
    bool mOverflowed = false;
};
