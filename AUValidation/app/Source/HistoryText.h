// SPDX-License-Identifier: MIT
#pragma once
// What a row says of its component's history: why and since when it is switched off, and when
// its shown result was obtained. Localised; dates in the user's time zone.

#include <string>

#include "ComponentHistory.h"

// "Switched off on 4 January: failed — <first failing line>".
std::string switchedOffDescription(const history::SwitchedOff& off);
// "Validated on 4 January at 14:03 (2.1 s)".
std::string runDescription(const history::Run& run);
// "4 January", the day of a date in the user's time zone.
std::string dayText(const plist::Date& date);
