// SPDX-License-Identifier: MIT
#pragma once
// The component registry's calls in the platform's manner. Registrations come from the
// component bundles in the configured folders (Registry.h); a bundle added or removed is
// noticed at a later lookup (see Registry.h for how soon).

#include "ComponentDescription.h"
#include "Resources.h"

inline constexpr OSErr invalidComponentID = -3000;

// The first registered component after aComponent (null: from the first) that matches
// looking: a 0 type, subtype or manufacturer matches any; flags match when
// ((registered ^ looking->componentFlags) & looking->componentFlagsMask) == 0. A null
// description matches every component. Null when none matches.
Component FindNextComponent(Component aComponent, ComponentDescription* looking);

// The number of registered components that FindNextComponent would visit for looking.
std::int32_t CountComponents(ComponentDescription* looking);

// The registered description (its flags mask is 0). Name, information and icon handles are
// not filled; pass null. invalidComponentID for a component that is no longer registered.
OSErr GetComponentInfo(Component aComponent, ComponentDescription* cd, Handle componentName,
    Handle componentInfo, Handle componentIcon);

// Opens Contents/Resources/<CFBundleExecutable>.rsrc of the component's bundle. Status 0 and
// *resRef = -1 when the bundle has no resource file; a damaged file gives its status.
OSErr OpenAComponentResFile(Component aComponent, ResFileRefNum* resRef);
OSErr CloseComponentResFile(ResFileRefNum refNum);
