// SPDX-License-Identifier: MIT
#pragma once
// Validates one registered component, step by step, into a report.

#include "CommandLine.h"
#include "Report.h"

namespace tesmo {

// True when every check passed. The component's executable is loaded into this process and
// its factory called here: a component that crashes ends this process, by design.
bool validateComponent(const ComponentDescription& wanted, Report& report);

}  // namespace tesmo
