// SPDX-License-Identifier: MIT
#pragma once
// Process-wide state shared by the controller (and the table it reads, CacheTable.h) and the
// validator's log sink; the cache library below sees none of it.
// All of it but the runner is constant-initialised; the runner is built at its first use and
// logs into logBuffer meanwhile.

#include <cstddef>

#include "CAUValidation.h"
#include "PlistValue.h"

inline constexpr std::size_t kLogBufferSize = 100100;  // holds at most 100099 characters

extern plist::DictionaryRef xmlData;  // the loaded component cache, or none
extern bool settingsChanged;  // unsaved changes to the cache
extern char logBuffer[kLogBufferSize];
// Runs the built-in tool; built at its first use, which the controller makes while the cache
// loads (awakeFromNib), and waits for, so the tool's version query has run before any window
// shows.
CAUValidation& auValidation();

// Appends msg to logBuffer as far as it fits; the rest is dropped silently.
void myLogFunc(const char* msg);
