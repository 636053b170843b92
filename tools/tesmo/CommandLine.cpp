// SPDX-License-Identifier: MIT
#include "CommandLine.h"

#include <string_view>

#include "FourCharCodeText.h"

namespace tesmo {

std::optional<Request> parseCommandLine(int argc, const char* const* argv)
{
    if (argc == 2 && std::string_view(argv[1]) == "-vers")
        return VersionRequest{};
    // The count includes the program name: 5 is -v with three codes, 6 adds one option.
    if ((argc != 5 && argc != 6) || std::string_view(argv[1]) != "-v")
        return std::nullopt;

    const auto type = parseFourCharCode(argv[2]);
    const auto subType = parseFourCharCode(argv[3]);
    const auto manufacturer = parseFourCharCode(argv[4]);
    if (!type || !subType || !manufacturer)
        return std::nullopt;

    ValidateRequest request;
    request.description.componentType = *type;
    request.description.componentSubType = *subType;
    request.description.componentManufacturer = *manufacturer;
    if (argc == 6) {
        const std::string_view option(argv[5]);
        if (option == "-q")
            request.detail = Detail::ProblemsOnly;
        else if (option == "-qp")
            request.detail = Detail::NoParameters;
        else
            return std::nullopt;
    }
    return request;
}

}  // namespace tesmo
