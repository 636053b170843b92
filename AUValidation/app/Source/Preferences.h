// SPDX-License-Identifier: MIT
#pragma once
// The utility's own settings, in its preferences file: how long a validation may stay silent
// before it is ended, and how many validations Rescan Selected runs at once. A file that is
// absent, cannot be read or holds a value of the wrong type or range gives the defaults; the
// file is written only when the user changes a value, through the store of the utility's own
// files: a link at its path is replaced, and a file that cannot be read is moved aside first.

#include <cstdint>
#include <functional>
#include <string>

#include "PlistValue.h"

inline constexpr char kPreferencesFolder[] = "~/Library/Preferences";
inline constexpr char kPreferencesFileName[] = "com.orvex.AUValidation.plist";
inline constexpr char kValidationTimeoutKey[] = "ValidationTimeout";
inline constexpr char kParallelValidationsKey[] = "ParallelValidations";
// A settings file is small; anything larger is not one.
inline constexpr std::uint64_t kMaxPreferencesFileSize = 1024 * 1024;

inline constexpr std::int64_t kDefaultValidationTimeout = 30;  // seconds
inline constexpr std::int64_t kLongestValidationTimeout = 24 * 60 * 60;
inline constexpr std::int64_t kMostParallelValidations = 8;

struct Preferences {
    std::int64_t validationTimeout = kDefaultValidationTimeout;  // seconds without output; 0: never
    std::int64_t parallelValidations = 1;
};

// Half the processor cores, at least one and at most kMostParallelValidations.
std::int64_t defaultParallelValidations();

std::string preferencesFilePath();
Preferences loadPreferences();
// Writes one value, keeping whatever else a readable file holds; true when the file is in place.
bool storePreference(const char* inKey, std::int64_t inValue);
// Changes the preferences file as change says, keeping whatever else a readable file holds; a
// file that cannot be read is moved aside, never written over. True when the file is in place.
bool changePreferencesFile(const std::function<void(plist::Dictionary&)>& change);
