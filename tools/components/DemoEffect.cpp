// SPDX-License-Identifier: MIT
// The executable behind the demo home's many components: it makes an instance for whatever
// description it is asked for, so each demo bundle passes or fails on its own merits.
#include "PluginABI.h"

namespace {

constexpr PluginParameter kParameters[] = {
    {"Mix", 0.0f, 1.0f, 0.5f},
};
constexpr PluginPreset kPresets[] = {
    {0, "Default"},
};
constexpr PluginInstance kInstance = {
    kPluginABIVersion,
    "Demo Effect",
    1,
    kParameters,
    1,
    kPresets,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PluginInstance* DemoEffectFactory(
    const ComponentDescription* inDesc)
{
    return inDesc != nullptr ? &kInstance : nullptr;
}
