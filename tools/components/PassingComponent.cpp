// SPDX-License-Identifier: MIT
// An effect that does everything right: it makes an instance for its own description only,
// with two parameters and two factory presets.

#include "FourCharCode.h"
#include "PluginABI.h"

namespace {

constexpr PluginParameter kParameters[] = {
    {"Gain", 0.0f, 2.0f, 1.0f},
    {"Pan", -1.0f, 1.0f, 0.0f},
};

constexpr PluginPreset kPresets[] = {
    {0, "Unity"},
    {1, "Boost"},
};

constexpr PluginInstance kInstance = {
    kPluginABIVersion,
    "Example Gain",
    2,
    kParameters,
    2,
    kPresets,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PluginInstance* ExampleGainFactory(
    const ComponentDescription* inDesc)
{
    if (inDesc == nullptr || inDesc->componentType != *registry::fourCharCode("aufx")
        || inDesc->componentSubType != *registry::fourCharCode("gain")
        || inDesc->componentManufacturer != *registry::fourCharCode("Exmp"))
        return nullptr;
    return &kInstance;
}
