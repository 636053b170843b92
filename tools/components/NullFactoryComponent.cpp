// SPDX-License-Identifier: MIT
// A component whose factory never makes an instance: the host must report the failure.

#include "PluginABI.h"

extern "C" __attribute__((visibility("default"))) const PluginInstance* ExampleNullFactory(
    const ComponentDescription*)
{
    return nullptr;
}
