// SPDX-License-Identifier: MIT
#pragma once
// What a validation leaves in its AU entry, for the window and the headless report alike: the
// result code under Compatible, no IOList, and the version the component declares now.

#include "CAUValidation.h"
#include "ComponentDescription.h"
#include "PlistValue.h"

// Stores the result; Vers is 0 when no version can be read. False when the component was found
// but its version could not be read.
bool storeValidationResult(
    plist::Dictionary& auEntry, const ComponentDescription& description, CAUValidation::ETesmoResult result);
