// SPDX-License-Identifier: MIT
// The command line: what each form asks for, and each way of getting it wrong.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UtilityOptions.h"

namespace {

// Feeds argument lists to the command line parser and checks either the options it returns or the
// text of its usage error. The tests that parse go through parse(), which builds the argc and argv
// a program would get and hands back the parser's result or error unchanged. Good and bad forms
// stand in tables, one row per command line, so a new form usually needs only a new row. The last
// test reads the help and version texts directly. The tests share no state and can run in any
// order.
bundle::Expected<cli::Options, cli::UsageError> parse(std::vector<std::string> arguments)
{
    // Rows list only what a user types; with the program name in front, an empty row reaches the
    // parser as argc 1.
    arguments.insert(arguments.begin(), "AUValidation");
    std::vector<const char*> argv;
    // The pointers refer to the strings inside arguments, so they are taken after the insert,
    // which can move those strings, and by reference, since a loop copy would leave them dangling.
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    return cli::parseOptions(static_cast<int>(argv.size()), argv.data());
}

using Action = cli::Options::Action;

TEST(UtilityOptionsTest, EachFormGivesWhatItAsksFor)
{
    // The last three fields count only for Action::Report; in other rows they merely fill the
    // initializer.
    struct Case {
        std::vector<std::string> arguments;
        Action action;
        cli::ReportFormat format;
        cli::Selection validate;
        std::vector<std::string> names;
    };
    // Values come as "--report=csv" or "--report csv". "--validate" gathers names up to the next
    // option, so "--save" ends the list after "Tape Delay"; "off" gives the same None as leaving
    // the option out.
    const Case cases[] = {
        {{}, Action::Window, cli::ReportFormat::Json, cli::Selection::None, {}},
        {{"--help"}, Action::Help, cli::ReportFormat::Json, cli::Selection::None, {}},
        {{"-h"}, Action::Help, cli::ReportFormat::Json, cli::Selection::None, {}},
        // Help and version win over everything, also over a mistake, and start no work.
        {{"--report", "xml", "--help"}, Action::Help, cli::ReportFormat::Json, cli::Selection::None, {}},
        {{"--bogus", "--version"}, Action::Version, cli::ReportFormat::Json, cli::Selection::None, {}},
        {{"--report", "junit"}, Action::Report, cli::ReportFormat::Junit, cli::Selection::None, {}},
        {{"--report=csv", "--validate=problems"}, Action::Report, cli::ReportFormat::Csv,
            cli::Selection::Problems, {}},
        {{"--validate", "changed", "--report", "json"}, Action::Report, cli::ReportFormat::Json,
            cli::Selection::Changed, {}},
        {{"--report", "json", "--validate", "off"}, Action::Report, cli::ReportFormat::Json,
            cli::Selection::None, {}},
        {{"--report", "json", "--validate", "Room Reverb", "Tape Delay", "--save"}, Action::Report,
            cli::ReportFormat::Json, cli::Selection::Named, {"Room Reverb", "Tape Delay"}},
    };
    for (const Case& c : cases) {
        const auto parsed = parse(c.arguments);
        // Stops at the first row that fails to parse, because the lines below read the options.
        ASSERT_TRUE(parsed) << parsed.error().message;
        EXPECT_EQ(parsed->action, c.action);
        if (c.action != Action::Report)
            continue;
        EXPECT_EQ(parsed->format, c.format);
        EXPECT_EQ(parsed->validate, c.validate);
        EXPECT_EQ(parsed->names, c.names);
    }
}

TEST(UtilityOptionsTest, ValuesAndSwitches)
{
    const auto parsed = parse({"--report", "json", "--output", "out.json", "--jobs=4", "--timeout", "0",
        "--deselect-failed", "--save"});
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ(parsed->output, "out.json");
    EXPECT_EQ(parsed->jobs, 4);
    // Zero is an accepted time-out, while -1 is refused in the table of mistakes.
    EXPECT_EQ(parsed->timeout, 0);
    EXPECT_TRUE(parsed->deselectFailed);
    EXPECT_TRUE(parsed->save);

    const auto plain = parse({"--report", "csv"});
    ASSERT_TRUE(plain);
    // Joined with ||, a failure here does not tell which of the five was set.
    EXPECT_FALSE(plain->output || plain->jobs || plain->timeout || plain->deselectFailed || plain->save);
}

TEST(UtilityOptionsTest, MistakesAreUsageErrorsThatSayWhat)
{
    struct Case {
        std::vector<std::string> arguments;
        // A fragment looked for anywhere in the message, so the wording around it may change.
        const char* says;
    };
    // The numeric rows probe the edges: 0 and 65 jobs are refused, as are time-outs of -1 and
    // 86401. An option is not taken as another's value, so "--report --save" lacks one.
    const Case cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"-platform", "offscreen"}, "unknown option \"-platform\""},
        {{"file.plist"}, "unexpected argument \"file.plist\""},
        {{"--report"}, "--report needs a value"},
        {{"--report", "xml"}, "unknown report format \"xml\""},
        {{"--report", "--save"}, "--report needs a value"},
        {{"--validate", "all"}, "need --report"},
        {{"--save"}, "need --report"},
        {{"--report", "json", "--output="}, "--output needs a file name"},
        {{"--report", "json", "--jobs", "0"}, "--jobs takes"},
        {{"--report", "json", "--jobs", "65"}, "--jobs takes"},
        {{"--report", "json", "--jobs", "2x"}, "--jobs takes"},
        {{"--report", "json", "--timeout", "-1"}, "--timeout"},
        {{"--report", "json", "--timeout", "86401"}, "--timeout takes"},
        {{"--report", "json", "--validate"}, "--validate needs"},
        {{"--report", "json", "--validate", "all", "Tape Delay"}, "alone"},
        {{"--report", "json", "--validate", "a", "--validate", "b"}, "--validate given twice"},
        {{"--report", "json", "--save=1"}, "--save takes no value"},
        {{"--report", "json", "--", "extra"}, "unexpected argument \"extra\""},
    };
    for (const Case& c : cases) {
        const auto parsed = parse(c.arguments);
        ASSERT_FALSE(parsed) << c.arguments.front();
        EXPECT_NE(parsed.error().message.find(c.says), std::string::npos) << parsed.error().message;
    }
}

TEST(UtilityOptionsTest, HelpNamesEveryOption)
{
    const std::string help = cli::helpText();
    // The last four words are values of "--validate"; a new option must be added here by hand to
    // be covered.
    for (const char* option : {"--report", "--output", "--validate", "--jobs", "--timeout",
             "--deselect-failed", "--save", "--help", "--version", "all", "problems", "changed", "off"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(cli::versionText().rfind("AUValidation ", 0), 0u);
}

}  // namespace
