// SPDX-License-Identifier: MIT
// Writes a studio's home folder for the benchmarks (or for trying the utility on a big cache):
//   make-bench-home HOME ENTRIES [INSTALLED [COMPONENTS_PER_BUNDLE]] [--mismatch]
// HOME gets the host's cache with ENTRIES entries and its checksum file (one that does not
// match with --mismatch), and bundles registering the first INSTALLED entries' components.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchHome.h"

int main(int argc, char** argv)
{
    std::vector<std::string> positional;
    bench::StudioShape shape;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--mismatch")
            shape.matchingChecksum = false;
        else
            positional.push_back(argument);
    }
    if (positional.size() < 2 || positional.size() > 4) {
        std::fputs(
            "usage: make-bench-home HOME ENTRIES [INSTALLED [COMPONENTS_PER_BUNDLE]] [--mismatch]\n", stderr);
        return 1;
    }
    shape.entries = std::strtoul(positional[1].c_str(), nullptr, 10);
    if (positional.size() > 2)
        shape.installed = std::strtoul(positional[2].c_str(), nullptr, 10);
    if (positional.size() > 3)
        shape.componentsPerBundle = std::strtoul(positional[3].c_str(), nullptr, 10);
    if (!bench::makeStudioHome(positional[0], shape)) {
        std::fprintf(stderr, "make-bench-home: could not write %s\n", positional[0].c_str());
        return 1;
    }
    return 0;
}
