// SPDX-License-Identifier: MIT
#pragma once
// The tool's two command lines:
//   tesmo -vers
//   tesmo -v TYPE SUBT MANU [-q | -qp]

#include <optional>
#include <variant>

#include "ComponentDescription.h"

namespace tesmo {

enum class Detail {
    Full,  // every step, with parameter and preset information
    NoParameters,  // -qp: every step, without parameter and preset information
    ProblemsOnly,  // -q: failures only
};

struct VersionRequest { };

struct ValidateRequest {
    ComponentDescription description;  // type, subtype and manufacturer; no flags
    Detail detail = Detail::Full;
};

using Request = std::variant<VersionRequest, ValidateRequest>;

// Nothing when the command line is malformed.
std::optional<Request> parseCommandLine(int argc, const char* const* argv);

}  // namespace tesmo
