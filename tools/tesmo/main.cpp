// SPDX-License-Identifier: MIT
// The validation tool: "tesmo -vers" prints the version; "tesmo -v TYPE SUBT MANU [-q|-qp]"
// validates one registered component and exits with the tool's passed or failed exit code.
// Installs no signal handlers: a component that crashes must end the tool by its signal, so
// that the caller can tell a crash from a failure.

#include <cstdio>
#include <string_view>
#include <variant>

#include "CommandLine.h"
#include "Registry.h"
#include "Report.h"
#include "ResultCode.h"
#include "Validation.h"
#include "Version.h"

namespace {

constexpr int kExitMalformed = 1;

void printUsage(std::FILE* to)
{
    std::fputs("usage: tesmo -vers\n"
               "       tesmo -v TYPE SUBT MANU [-q | -qp]\n"
               "  codes: four printable characters, or eight uppercase hexadecimal digits\n"
               "  -q   report problems only\n"
               "  -qp  leave out parameter and preset information\n",
        to);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string_view(argv[1]) == "-h" || std::string_view(argv[1]) == "--help")) {
        printUsage(stdout);
        return 0;
    }
    const auto request = tesmo::parseCommandLine(argc, argv);
    if (!request) {
        printUsage(stderr);
        return kExitMalformed;
    }
    if (std::holds_alternative<tesmo::VersionRequest>(*request)) {
        std::printf(
            "tesmo version %d.%d.%d\n", tesmo::kVersionMajor, tesmo::kVersionMinor, tesmo::kVersionRevision);
        return result::kToolExitPassed;
    }
    // One lookup and the process ends: watching every listed bundle would only cost time.
    registry::configure(registry::Options::forValidationTool());
    const auto& validate = std::get<tesmo::ValidateRequest>(*request);
    tesmo::Report report(stdout, validate.detail);
    const bool passed = tesmo::validateComponent(validate.description, report);
    report.flush();
    return passed ? result::kToolExitPassed : result::kToolExitFailed;
}
