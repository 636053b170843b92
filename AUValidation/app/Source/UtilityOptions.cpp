// SPDX-License-Identifier: MIT
#include "UtilityOptions.h"

#include <charconv>
#include <string_view>

#include "Preferences.h"

namespace cli {
namespace {

using Result = bundle::Expected<Options, UsageError>;

// The whole text must be one decimal number in range. "8x" stops before the end, an empty text and
// "+8" do not parse, and a number too large for 64 bits gives an error rather than a wrapped
// value.
std::optional<std::int64_t> integerOf(std::string_view text, std::int64_t lowest, std::int64_t highest)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// Exact and case-sensitive: "JSON" is refused. None lets the caller name the rejected text in its
// message.
std::optional<ReportFormat> formatOf(std::string_view text)
{
    if (text == "json")
        return ReportFormat::Json;
    if (text == "junit")
        return ReportFormat::Junit;
    if (text == "csv")
        return ReportFormat::Csv;
    return std::nullopt;
}

// None means that the text is not a keyword, so parseSelection may take it as a component name.
// "off" does give a value, Selection::None, and so differs from an unknown word.
std::optional<Selection> keywordOf(std::string_view text)
{
    if (text == "all")
        return Selection::All;
    if (text == "problems")
        return Selection::Problems;
    if (text == "changed")
        return Selection::Changed;
    if (text == "off")
        return Selection::None;
    return std::nullopt;
}

// A lone "-" is an ordinary value, while "--" and "-5" count as options. So "--jobs -5" reports a
// missing value, whereas "--jobs=-5" gets as far as the range check. A component name that starts
// with a dash has to follow an equals sign.
bool isOption(std::string_view argument)
{
    return argument.size() > 1 && argument[0] == '-';
}

// Walks the arguments once; "--name=value" and "--name value" both give a value.
class Parser {
public:
    // Skips the program's name. With argc 0 both ends are argv itself, so the list is empty and
    // nothing past the array is touched.
    Parser(int argc, const char* const* argv) : mArgs(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0))
    { }

    // Two passes look for --help and then --version before the real walk, so a mistake elsewhere
    // on the line cannot hide them. The walk then fills options and returns at the first error.
    Result parse()
    {
        // --help and --version win over everything else, so that they never start work.
        for (const std::string_view argument : mArgs) {
            // What follows "--" is not an option, so a --help there does not count. Before it,
            // position does not matter: "--output --help" prints the help.
            if (argument == "--")
                break;
            if (argument == "--help" || argument == "-h")
                return withAction(Options::Action::Help);
        }
        // A separate pass, run once no help was found, so that help wins even where --version
        // comes first.
        for (const std::string_view argument : mArgs) {
            if (argument == "--")
                break;
            if (argument == "--version")
                return withAction(Options::Action::Version);
        }
        Options options;
        bool headless = false;
        bool validateGiven = false;
        // The position is a member because valueOf and parseSelection move it over the values they
        // take; the loop's own step then lands on the next option.
        for (mAt = 0; mAt < mArgs.size(); ++mAt) {
            std::string_view argument = mArgs[mAt];
            std::optional<std::string_view> inlineValue;
            // Splits at the first equals sign only: "--output=a=b" gives the value "a=b". An
            // argument without a leading dash stays whole.
            if (const std::size_t equals = argument.find('=');
                isOption(argument) && equals != std::string_view::npos) {
                inlineValue = argument.substr(equals + 1);
                argument = argument.substr(0, equals);
            }
            if (argument == "--report") {
                const auto value = valueOf(argument, inlineValue);
                if (!value)
                    return value.error();
                const auto format = formatOf(*value);
                if (!format)
                    return UsageError{
                        "unknown report format \"" + std::string(*value) + "\" (json, junit or csv)"};
                // Given twice, the last format stands; the same holds for --output, --jobs and
                // --timeout.
                options.action = Options::Action::Report;
                options.format = *format;
            } else if (argument == "--output") {
                const auto value = valueOf(argument, inlineValue);
                if (!value)
                    return value.error();
                // An empty value can come from "--output=" or from a quoted empty argument, and
                // valueOf lets both through.
                if (value->empty())
                    return UsageError{"--output needs a file name"};
                options.output = std::string(*value);
            } else if (argument == "--validate") {
                // parseSelection appends to the names, so a second list would mix with the first,
                // or a keyword would stand beside names.
                if (validateGiven)
                    return UsageError{"--validate given twice"};
                validateGiven = true;
                if (auto failure = parseSelection(argument, inlineValue, options))
                    return *failure;
            } else if (argument == "--jobs") {
                const auto value = valueOf(argument, inlineValue);
                if (!value)
                    return value.error();
                // An empty jobs means that the option was not given. A bad number gives the same
                // empty state, so it must end the parse here or it would pass for the default.
                options.jobs = integerOf(*value, 1, kMostJobs);
                if (!options.jobs)
                    return UsageError{"--jobs takes a whole number from 1 to " + std::to_string(kMostJobs)};
            } else if (argument == "--timeout") {
                const auto value = valueOf(argument, inlineValue);
                if (!value)
                    return value.error();
                // Unlike --jobs this accepts 0, which stands for no limit. A negative number is
                // below the range and is refused.
                options.timeout = integerOf(*value, 0, kLongestValidationTimeout);
                if (!options.timeout)
                    return UsageError{"--timeout takes whole seconds from 0 (never) to "
                        + std::to_string(kLongestValidationTimeout)};
            } else if (argument == "--deselect-failed" || argument == "--save") {
                // Without this, "--save=no" would switch saving on.
                if (inlineValue)
                    return UsageError{std::string(argument) + " takes no value"};
                (argument == "--save" ? options.save : options.deselectFailed) = true;
            } else if (argument == "--") {
                // No positional arguments exist, so whatever follows "--" is an error. The break
                // skips the line that sets headless, so "--" alone still opens the window.
                if (mAt + 1 < mArgs.size())
                    return UsageError{"unexpected argument \"" + std::string(mArgs[mAt + 1]) + "\""};
                break;
            } else if (isOption(argument)) {
                // Quotes the argument as typed; the local one has already lost its "=value" part.
                return UsageError{"unknown option \"" + std::string(mArgs[mAt]) + "\""};
            } else {
                return UsageError{"unexpected argument \"" + std::string(argument) + "\""};
            }
            headless = true;
        }
        // Checked after the walk, so --report may stand anywhere: "--save --report csv" is
        // accepted, "--save" alone is not.
        if (headless && options.action != Options::Action::Report)
            return UsageError{"these options need --report json|junit|csv"};
        return options;
    }

private:
    // Starts from fresh options, so help and version carry nothing from the rest of the line.
    static Result withAction(Options::Action action)
    {
        Options options;
        options.action = action;
        return options;
    }

    // An inline value wins, even an empty one, and takes no further argument. Otherwise the next
    // argument is used up, unless it looks like an option: "--output --save" reports a missing
    // file name instead of writing to a file called "--save".
    bundle::Expected<std::string_view, UsageError> valueOf(
        std::string_view option, std::optional<std::string_view> inlineValue)
    {
        if (inlineValue)
            return *inlineValue;
        if (mAt + 1 >= mArgs.size() || isOption(mArgs[mAt + 1]))
            return UsageError{std::string(option) + " needs a value"};
        return std::string_view(mArgs[++mAt]);
    }

    // A keyword alone, or one or more component names, up to the next option.
    std::optional<UsageError> parseSelection(
        std::string_view option, std::optional<std::string_view> inlineValue, Options& options)
    {
        // An inline value is only the first of the list: "--validate=A B" selects both A and B.
        std::vector<std::string_view> values;
        if (inlineValue)
            values.push_back(*inlineValue);
        while (mAt + 1 < mArgs.size() && !isOption(mArgs[mAt + 1]))
            values.push_back(mArgs[++mAt]);
        if (values.empty() || (values.size() == 1 && values[0].empty()))
            return UsageError{std::string(option) + " needs all, problems, changed, off or component names"};
        // A keyword counts only when it stands alone; with company it falls through to the loop,
        // which refuses it.
        if (const auto keyword = keywordOf(values[0]); keyword && values.size() == 1) {
            options.validate = *keyword;
            return std::nullopt;
        }
        // Refuses a keyword in any place, so "all Reverb" and "Reverb all" both fail instead of
        // looking for a component called "all". Names added before a failure do no harm, since
        // parse then returns the error and drops the options.
        for (const std::string_view value : values) {
            if (keywordOf(value) || value.empty())
                return UsageError{std::string(option)
                    + " takes one of all, problems, changed and off alone, or "
                      "component names"};
            options.names.emplace_back(value);
        }
        options.validate = Selection::Named;
        return std::nullopt;
    }

    // Views into argv, which must outlive the parser. What goes into Options or an error is copied
    // into strings.
    std::vector<std::string_view> mArgs;
    std::size_t mAt = 0;
};

}  // namespace

// The parser is a temporary; the result owns its texts and outlives it.
Result parseOptions(int argc, const char* const* argv)
{
    return Parser(argc, argv).parse();
}

std::string helpText()
{
    // The formats, keywords and exit statuses are spelled out by hand here, so a change to
    // formatOf, keywordOf or the kExit constants has to be repeated in this text.
    return "Usage: AUValidation\n"
           "       AUValidation --report json|junit|csv [--output FILE] [--validate WHAT]\n"
           "                    [--jobs N] [--timeout SECONDS] [--deselect-failed] [--save]\n"
           "       AUValidation --help | --version\n"
           "\n"
           "Without options, opens the window on Kalto's component list.\n"
           "\n"
           "With --report, runs without a window (no display is needed) and writes a report of\n"
           "the component cache as it stands:\n"
           "  --report FORMAT       json, junit or csv\n"
           "  --output FILE         write the report to FILE (atomically) instead of standard output\n"
           "  --validate WHAT       first validate with the built-in tool: all (every installed\n"
           "                        component), problems (those that failed or crashed), changed\n"
           "                        (those whose bundle declares another version than the scan\n"
           "                        recorded), off (none, the default), or one or more component\n"
           "                        names; a line per component goes to standard error\n"
           "  --jobs N              validations at once (default: the preferences', ParallelValidations)\n"
           "  --timeout SECONDS     end a validation silent this long; 0 never (default: the\n"
           "                        preferences', ValidationTimeout, else 30)\n"
           "  --deselect-failed     untick every component that failed or crashed, as the button does\n"
           "  --save                write the cache and a fresh checksum back, as OK does; never over a\n"
           "                        cache that Kalto changed meanwhile; Kalto is not started\n"
           "Without --save no file of Kalto's is written.\n"
           "\n"
           "Exit status:\n"
           "  0  no installed component failed or crashed\n"
           "  1  at least one installed component failed or crashed\n"
           "  2  usage error (an unknown option, format or value)\n"
           "  3  the environment: no cache, unreadable, checksum mismatch, the tool missing, the\n"
           "     cache changed on disk before --save, or the report could not be written\n"
           "\n"
           "Files: ~/Library/Caches/Kalto/com.orvex.KaltoAudioUnits.plist and its checksum file\n"
           "~/Library/Caches/Kalto/.com.orvex.KaltoAudioUnitsCS; see auvalidation(1).\n";
}

std::string versionText()
{
    // Starting from a std::string makes the plus signs join text; two bare literals cannot be
    // added.
    return std::string("AUValidation ") + AUV_VERSION_TEXT + "\n";
}

}  // namespace cli
