// An effect that does everything right: it makes an instance for its own description only,
// with two parameters and two factory presets.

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

constexpr OSType fourCC(const char (&text)[5])
{
    return (OSType(std::uint8_t(text[0])) << 24) | (OSType(std::uint8_t(text[1])) << 16)
        | (OSType(std::uint8_t(text[2])) << 8) | OSType(std::uint8_t(text[3]));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const PluginInstance* ExampleGainFactory(
    const ComponentDescription* inDesc)
{
    if (inDesc == nullptr || inDesc->componentType != fourCC("aufx")
        || inDesc->componentSubType != fourCC("gain") || inDesc->componentManufacturer != fourCC("Exmp"))
        return nullptr;
    return &kInstance;
}
