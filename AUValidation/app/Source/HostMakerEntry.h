// SPDX-License-Identifier: MIT
#pragma once
// The host maker's own component is not the user's to switch: it is kept out of the table.

#include <vector>

#include "ComponentDescription.h"
#include "PlistValue.h"

// From the last element down, finds the first entry whose stored description names the host
// maker's component, removes it together with every element equal to it in all keys and
// values, and stops. Returns true when something was removed.
bool removeHostMakerEntry(std::vector<plist::Value>& elements);

// Whether the description names the host maker's own component.
bool isHostMakerComponent(const ComponentDescription& description);
