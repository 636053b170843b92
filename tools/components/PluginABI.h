// SPDX-License-Identifier: MIT
#pragma once
// What a component executable offers a host. The executable is a shared library; the
// AudioComponents entry of its bundle's Info.plist names, under "factoryFunction", a C function
// that the host looks up after loading the library and calls with the description it wants an
// instance for. The instance is plain data, so a host can inspect it without further calls.

#include <cstdint>

#include "ComponentDescription.h"

extern "C" {

// Bumped whenever the layout of PluginInstance changes; a host refuses other versions.
inline constexpr std::uint32_t kPluginABIVersion = 1;

struct PluginParameter {
    const char* name;
    float minValue;
    float maxValue;
    float defaultValue;  // must lie within [minValue, maxValue]
};

struct PluginPreset {
    std::int32_t number;
    const char* name;
};

struct PluginInstance {
    std::uint32_t abiVersion;  // kPluginABIVersion
    const char* name;
    std::uint32_t parameterCount;
    const PluginParameter* parameters;  // parameterCount entries
    std::uint32_t presetCount;
    const PluginPreset* presets;  // presetCount entries
};

// Returns an instance for inDesc, or null when the library cannot make one. The instance stays
// valid until the library is unloaded; the host never frees it.
typedef const PluginInstance* (*PluginFactoryFunction)(const ComponentDescription* inDesc);

}  // extern "C"
