// SPDX-License-Identifier: MIT
// Without options the utility opens its window; --help and --version print and end before
// anything is read or shown; --report runs without a window system.

#include <cstdio>
#include <memory>

#include "Application.h"
#include "HeadlessRun.h"
#include "MyTableController.h"
#include "TreeHeap.h"
#include "UtilityOptions.h"

int main(int argc, char* argv[])
{
    // Before anything large is allocated: the cache's tree fills huge pages.
    plist::reserveTreeHeap();
    const auto options = cli::parseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "AUValidation: %s\nTry \"AUValidation --help\" for the options.\n",
            options.error().message.c_str());
        return cli::kExitUsage;
    }
    switch (options->action) {
    case cli::Options::Action::Help:
        std::fputs(cli::helpText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : cli::kExitEnvironment;
    case cli::Options::Action::Version:
        std::fputs(cli::versionText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : cli::kExitEnvironment;
    case cli::Options::Action::Report:
        return toolkit::commandLineMain(argc, argv, [&options] { return cli::runHeadless(*options); });
    case cli::Options::Action::Window:
        break;
    }
    return toolkit::applicationMain(argc, argv, [] { return std::make_unique<MyTableController>(); });
}
