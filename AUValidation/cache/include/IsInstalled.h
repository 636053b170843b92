// SPDX-License-Identifier: MIT
#pragma once
// Whether an AU entry's component is registered now.

#include "PlistValue.h"

// True exactly when the entry has a whole 20-byte CompDesc data value and the registry finds a
// component for it. A shorter value describes nothing (its missing codes would otherwise match
// any component).
bool isInstalled(const plist::Dictionary& entry);
