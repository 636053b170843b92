// SPDX-License-Identifier: MIT
#pragma once
// The utility's command line. Without options it opens the window; --help and --version print
// and end; --report and the options that go with it run without a window (HeadlessRun.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Expected.h"

namespace cli {

enum class ReportFormat { Json, Junit, Csv };

// Which components --validate names.
enum class Selection {
    None,  // "off", or no --validate
    All,  // every installed component
    Problems,  // installed and failed or crashed
    Changed,  // installed, and its bundle declares another version than the host recorded
    Named,  // the installed components with one of the names given
};

struct Options {
    enum class Action { Window, Help, Version, Report };
    Action action = Action::Window;
    ReportFormat format = ReportFormat::Json;
    std::optional<std::string> output;  // standard output without one
    Selection validate = Selection::None;
    std::vector<std::string> names;  // for Selection::Named
    std::optional<std::int64_t> jobs;  // the preferences' without one
    std::optional<std::int64_t> timeout;  // seconds; 0: never
    bool deselectFailed = false;
    bool save = false;
};

// The exit statuses of the headless run and of the command line itself.
inline constexpr int kExitNoProblem = 0;
inline constexpr int kExitProblem = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitEnvironment = 3;

inline constexpr std::int64_t kMostJobs = 64;

struct UsageError {
    std::string message;  // one line, without the program's name
};

// argv[0] is the program; each option's value follows it or comes after '='.
bundle::Expected<Options, UsageError> parseOptions(int argc, const char* const* argv);

// What --help prints.
std::string helpText();
// What --version prints.
std::string versionText();

}  // namespace cli
