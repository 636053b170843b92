// SPDX-License-Identifier: MIT
#pragma once
// The description of a component, and the platform's status and reference types.

#include <array>
#include <cstddef>
#include <cstdint>

using OSType = std::uint32_t;
using OSErr = std::int16_t;

struct ComponentDescription {
    OSType componentType = 0;
    OSType componentSubType = 0;
    OSType componentManufacturer = 0;
    std::uint32_t componentFlags = 0;
    std::uint32_t componentFlagsMask = 0;
};

// Reads the five big-endian 32-bit fields of a 20-byte stored description. Bytes past
// byteCount count as zero, so a short value is never read past its end.
ComponentDescription componentDescriptionFromBytes(const std::uint8_t* bytes, std::size_t byteCount);

// The 20 stored bytes of a description, each field most significant byte first.
std::array<std::uint8_t, 20> componentDescriptionBytes(const ComponentDescription& description);

// A registered component; null is no component.
struct ComponentRecord;
using Component = ComponentRecord*;

inline constexpr OSErr noErr = 0;
inline constexpr OSErr paramErr = -50;
inline constexpr OSErr resNotFound = -192;
inline constexpr OSErr resFNotFound = -193;
