#pragma once
// Whether an AU entry's component is registered now.

#include "PlistValue.h"

// True exactly when the entry has a CompDesc data value and the registry finds a component
// for it. A value shorter than 20 bytes counts its missing bytes as zero.
bool isInstalled(const plist::Dictionary& entry);
