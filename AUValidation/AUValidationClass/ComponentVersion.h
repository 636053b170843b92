// SPDX-License-Identifier: MIT
#pragma once
// The version a registered component declares in its own thng resource.

#include <cstdint>

#include "Components.h"

// 0 and *outVersion set on success; -50 for a null argument; -193 when the component has no
// resource file; -192 when no thng resource of 70 bytes or more matches the component's
// registered type, subtype and manufacturer; any other registry status as it came. On failure
// *outVersion is left unchanged.
OSErr GetComponentVersionFromResource(Component inComponent, std::int32_t* outVersion);
