// SPDX-License-Identifier: MIT
// Answers lookups as one configuration of the registry does, one line per component looked for,
// for the differential test. HOME is the studio's home.
//   registry_probe utility|tool|bare [--full]    answers once; --full then reads every folder
//                                                 (which leaves the folders' indexes)
//   registry_probe serve                         the utility's configuration in one long-lived
//                                                 process: a line "look" on standard input
//                                                 answers again, "full" reads everything, "quit"
// utility: the utility's configuration (the defaults); tool: the validation tool's; bare: the
// same folders with no index.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "ComponentOrigin.h"
#include "Components.h"
#include "FourCharCode.h"
#include "Registry.h"
#include "RegistryProbeCodes.h"

namespace {

void answer()
{
    for (const std::string& subtype : probe::subtypes()) {
        ComponentDescription looking{registry::fourCharCode(probe::kType).value(),
            registry::fourCharCode(subtype).value(), registry::fourCharCode(probe::kManufacturer).value(), 0,
            0};
        const Component found = FindNextComponent(nullptr, &looking);
        std::printf("%s:", subtype.c_str());
        const auto origin = registry::originOf(found);
        if (!origin) {
            std::printf(found == nullptr ? " none\n" : " gone\n");
            continue;
        }
        std::printf(" %s", std::filesystem::path(origin->bundlePath).filename().c_str());
        if (origin->audioComponent)
            std::printf(" entry %lld", static_cast<long long>(origin->audioComponent->version));
        if (origin->thngVersion)
            std::printf(" thng %d", *origin->thngVersion);
        std::printf("\n");
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "tool") {
        registry::configure(registry::Options::forValidationTool());
    } else if (mode == "bare") {
        registry::configure(registry::Options(registry::Options::standard().componentFolders));
    } else if (mode != "utility" && mode != "serve") {
        std::fputs("usage: registry_probe utility|tool|bare [--full] | serve\n", stderr);
        return 2;
    }
    if (mode != "serve") {
        answer();
        if (argc > 2 && std::string(argv[2]) == "--full")
            registry::registeredComponentCount();
        return 0;
    }
    for (std::string line; std::getline(std::cin, line);) {
        if (line == "look")
            answer();
        else if (line == "full")
            std::printf("count %zu\n", registry::registeredComponentCount());
        else if (line == "quit")
            break;
        std::printf("done\n");
        std::fflush(stdout);
    }
    return 0;
}
