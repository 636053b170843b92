// SPDX-License-Identifier: MIT
#pragma once
// What reading a property list gives: a dictionary, or why there is none.

#include "Expected.h"
#include "PlistValue.h"

namespace plist {

enum class ReadFailure {
    Absent,  // no file at the path
    Unreadable,  // exists but cannot be read
    Malformed,  // empty, not a property list, a value not read exactly, too deep or too large
    NotADictionary,  // a property list whose top level is something else
};

// The dictionary (never null), or the failure.
using ReadResult = bundle::Expected<DictionaryRef, ReadFailure>;

// Deeper nesting than this is treated as a malformed file rather than risked on the stack.
inline constexpr int kMaxNesting = 512;

}  // namespace plist
