// SPDX-License-Identifier: MIT
// A component for the tests whose instance declares a parameter default outside its range.

#include "PluginABI.h"

namespace {

constexpr PluginParameter kParameters[] = {{"Drive", 0.0f, 1.0f, 5.0f}};
constexpr PluginInstance kInstance = {kPluginABIVersion, "Bad Parameter", 1, kParameters, 0, nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PluginInstance* BadParameterFactory(
    const ComponentDescription*)
{
    return &kInstance;
}
