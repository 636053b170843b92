// SPDX-License-Identifier: MIT
#pragma once
// Resource-file calls in the platform's manner. The process has one current resource file;
// the single-file calls (Count1Resources, Get1IndResource) act on it alone. Every call leaves
// its status for ResError. File references come from OpenAComponentResFile (Components.h).

#include <cstdint>

#include "ComponentDescription.h"

using ResType = OSType;
using ResFileRefNum = std::int16_t;
// The platform's relocatable block: a pointer to the pointer to the bytes. The inner pointer
// is null for an empty resource.
using Handle = char**;

// Statuses of the resource calls beyond those in ComponentDescription.h.
inline constexpr OSErr eofErr = -39;  // an area or a resource's data lies past the file's end
inline constexpr OSErr mapReadErr = -199;  // the map is inconsistent (a list runs out of the map)
inline constexpr OSErr ioErr = -36;  // the file could not be read
inline constexpr OSErr tmfoErr = -42;  // too many open resource files

// No resource file is current until one is made current; CurResFile then answers 0, which
// holds no resources.
ResFileRefNum CurResFile();
void UseResFile(ResFileRefNum refNum);  // an unknown reference leaves the current file, sets resFNotFound

std::int16_t Count1Resources(ResType type);
// Index counted from 1, in the order of the type's reference list. Null when there is none or
// its data is damaged (ResError tells which).
Handle Get1IndResource(ResType type, std::int16_t index);
OSErr ResError();

void HLock(Handle handle);
void HUnlock(Handle handle);
std::int32_t GetHandleSize(Handle handle);  // 0 for a null or unknown handle
void ReleaseResource(Handle handle);  // the handle is invalid afterwards
