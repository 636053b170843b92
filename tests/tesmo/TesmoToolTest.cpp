// SPDX-License-Identifier: MIT
// The built tool, run as a child process against component bundles in a temporary home.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <regex>
#include <sstream>

#include "ComponentBundleWriter.h"
#include "FourCharCode.h"
#include "ToolRun.h"

namespace fs = std::filesystem;

namespace {

// The exit status for a component that fails a check, as opposed to a command line that can't be
// understood.
constexpr int kFailed = 255;
constexpr int kMalformed = 1;

// A home folder of its own with the example bundles in its Components folder.
class TesmoTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, since mkdtemp fills in the X characters where they stand.
        char pattern[] = "/tmp/tesmo-home-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
        components = home / "Library/Audio/Plug-Ins/Components";
        fs::create_directories(components);
        // Works on a copy, so tests can add broken bundles without touching the built examples.
        fs::copy(EXAMPLE_COMPONENTS_DIR, components, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(home); }

    ToolRun run(const std::vector<std::string>& arguments) const
    {
        // Returns both the output and the wait status, so a test can tell a failing exit from a
        // crash.
        return runTool(TESMO_PATH, arguments, home.string());
    }

    // One bundle whose Info.plist entry and thng resource declare the given codes and version;
    // its executable is the given library, or the writer's placeholder when library is empty.
    registry::BundleSpec bundleSpec(
        const std::string& name, const std::string& subtype, const std::string& factory) const
    {
        // The plist entry and the resource get the same codes and version, so a spec is consistent
        // until a test changes one side. That way each broken bundle differs in a single respect.
        registry::BundleSpec described;
        described.name = name;
        registry::AudioComponentSpec entry;
        entry.type = "aufx";
        entry.subtype = subtype;
        entry.manufacturer = "Test";
        entry.version = 0x10000;
        entry.name = "Test: " + name;
        entry.factoryFunction = factory;
        described.audioComponents.push_back(entry);
        registry::ThngSpec thng;
        thng.type = *registry::fourCharCode("aufx");
        thng.subType = registry::fourCharCode(subtype).value();
        thng.manufacturer = *registry::fourCharCode("Test");
        thng.version = 0x10000;
        described.thngs.push_back(thng);
        return described;
    }

    // The library argument has three forms: empty keeps the executable that the bundle writer
    // made, "-" removes it, and anything else is a path whose file is copied over it.
    void install(const registry::BundleSpec& described, const std::string& library) const
    {
        ASSERT_TRUE(registry::writeComponentBundle(components.string(), described));
        // The executable carries the bundle's name, so "Fifo" is found at
        // Fifo.component/Contents/Pelto/Fifo.
        const fs::path executable
            = components / (described.name + ".component") / "Contents/Pelto" / described.name;
        if (library.empty())
            return;
        if (library == "-")
            fs::remove(executable);
        else
            fs::copy_file(library, executable, fs::copy_options::overwrite_existing);
    }

    fs::path home;
    fs::path components;
};

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

}  // namespace

// regex_match must cover the whole output, so extra text before or after the single version line
// fails the test. The three upper bounds are 10, 20 and 40, each checked separately.
TEST_F(TesmoTool, VersionQueryPrintsThreeNumbersWithinTheRunnersLimits)
{
    const ToolRun result = run({"-vers"});
    EXPECT_TRUE(result.exitedWith(0));
    std::smatch match;
    ASSERT_TRUE(
        std::regex_match(result.output, match, std::regex("tesmo version (\\d+)\\.(\\d+)\\.(\\d+)\n")))
        << result.output;
    EXPECT_LE(std::stoi(match[1]), 10);
    EXPECT_LE(std::stoi(match[2]), 20);
    EXPECT_LE(std::stoi(match[3]), 40);
}

TEST_F(TesmoTool, MalformedCommandLinesExitWithOneAndReportNothing)
{
    // Covers missing and surplus arguments, unknown options, options in the wrong order, and codes
    // of the wrong form. A code is either four printable characters or eight uppercase hexadecimal
    // digits, so "6175667g" fails on its last character and "6175667a" on its case.
    const std::vector<std::vector<std::string>> cases = {
        {}, {"-vers", "extra"}, {"-version"}, {"-v", "aufx", "gain"}, {"-v", "aufx", "gain", "Exmp", "-x"},
        {"-v", "aufx", "gain", "Exmp", "-q", "extra"}, {"-q", "aufx", "gain", "Exmp", "-v"},
        {"-v", "auf", "gain", "Exmp", "-qp"},  // three characters
        {"-v", "aufxx", "gain", "Exmp", "-qp"},  // five
        {"-v", "6175667g", "gain", "Exmp", "-qp"},  // not hexadecimal
        {"-v", "6175667a", "gain", "Exmp", "-qp"},  // lowercase hexadecimal
        {"-v", "au\tx", "gain", "Exmp", "-qp"},  // unprintable character
    };
    for (const auto& arguments : cases) {
        // The brackets in the failure text keep argument borders visible, including those of the
        // empty list and of arguments with a tab.
        std::string shown;
        for (const auto& argument : arguments)
            shown += "[" + argument + "] ";
        const ToolRun result = run(arguments);
        EXPECT_TRUE(result.exitedWith(kMalformed)) << shown << "status " << result.waitStatus;
        EXPECT_EQ(result.output, "") << shown;
    }
}

// Runs three example components through the same command line to show the three ways a run can
// end: exit 0, exit 255 and death by signal.
TEST_F(TesmoTool, ExampleComponentsPassFailAndCrash)
{
    const ToolRun passing = run({"-v", "aufx", "gain", "Exmp", "-qp"});
    EXPECT_TRUE(passing.exitedWith(0)) << passing.output;
    // Two leading spaces, the verdict, two more spaces and the step name with its colon form the
    // report line. Searching for all of it keeps "executable" from matching "load executable", and
    // "Info.plist" from matching "Info.plist entry".
    for (const char* step : {"registration", "Info.plist", "executable", "Info.plist entry", "thng resource",
             "versions agree", "load executable", "factory function", "instance", "parameters", "presets"})
        EXPECT_TRUE(contains(passing.output, std::string("  PASS  ") + step + ":")) << step << "\n"
                                                                                    << passing.output;
    EXPECT_TRUE(contains(passing.output, "* * PASS * *"));
    EXPECT_FALSE(contains(passing.output, "FAIL"));

    // Here "null" is an ordinary four-character subtype. The factory is found and the failure
    // comes one step later, when it returns no instance.
    const ToolRun failing = run({"-v", "aufx", "null", "Exmp", "-qp"});
    EXPECT_TRUE(failing.exitedWith(kFailed)) << failing.output;
    EXPECT_TRUE(contains(failing.output, "  PASS  factory function: ExampleNullFactory found"));
    EXPECT_TRUE(contains(failing.output, "  FAIL  instance: the factory returned no instance"));

    // Output still held in the tool's own buffers would be lost when a signal ends it, so finding
    // the earlier step shows that it had already reached the pipe.
    const ToolRun crashing = run({"-v", "aufx", "crsh", "Exmp", "-qp"});
    EXPECT_TRUE(crashing.endedBySignal()) << "status " << crashing.waitStatus << "\n" << crashing.output;
    // What was checked before the crash is on record.
    EXPECT_TRUE(contains(crashing.output, "  PASS  factory function: ExampleCrashFactory found"))
        << crashing.output;
}

TEST_F(TesmoTool, CodesMayBeGivenInHexadecimal)
{
    // Each pair of digits is one character: 61 75 66 78 is a, u, f, x.
    const ToolRun hex = run({"-v", "61756678", "6761696E", "45786D70", "-qp"});  // aufx gain Exmp
    EXPECT_TRUE(hex.exitedWith(0)) << hex.output;

    // Well formed but not registered, so this exits with 255 and not 1. The message shows the code
    // in hexadecimal because its bytes can't be printed.
    const ToolRun unprintable = run({"-v", "00000001", "gain", "Exmp", "-qp"});
    EXPECT_TRUE(unprintable.exitedWith(kFailed));
    EXPECT_TRUE(contains(
        unprintable.output, "FAIL  registration: no component '00000001' 'gain' 'Exmp' is registered"))
        << unprintable.output;
}

// Installs one bundle per defect, all in the same home, then validates each by its subtype. The
// expected text names the step as well, so a bundle that fails for some other reason doesn't pass
// the test.
TEST_F(TesmoTool, BrokenBundlesFailAtTheirStep)
{
    // Codes in the Info.plist that no thng resource declares (the resource names other codes).
    registry::BundleSpec disagreeing = bundleSpec("Disagree", "dis1", "ExampleGainFactory");
    disagreeing.thngs[0].subType = *registry::fourCharCode("dis2");
    registry::BundleSpec olderThng = bundleSpec("OlderThng", "oldr", "ExampleGainFactory");
    // Lower than the 0x00010000 in the plist entry. The upper 16 bits are the major number and the
    // next two bytes the minor and the patch, so 0x0000FF00 reads as 0.255.0.
    olderThng.thngs[0].version = 0x00FF00;

    install(bundleSpec("NoExecutable", "noex", "ExampleGainFactory"), "-");
    install(bundleSpec("Placeholder", "plhd", "ExampleGainFactory"), "");
    install(bundleSpec("NoSymbol", "nosy", "NoSuchFactory"), GAIN_LIBRARY);
    install(bundleSpec("NoFactoryKey", "nofk", ""), GAIN_LIBRARY);
    install(bundleSpec("BadParameter", "badp", "BadParameterFactory"), BAD_PARAMETER_LIBRARY);
    // This one bundle serves two cases: asking for dis1 finds the plist entry but no matching
    // resource, and asking for dis2 finds the resource but no matching entry.
    install(disagreeing, GAIN_LIBRARY);
    install(olderThng, GAIN_LIBRARY);

    struct Case {
        const char* subtype;
        const char* failure;
    };
    // The first case has no bundle at all. Entries that end after the colon leave the rest of the
    // message open.
    const Case cases[] = {
        {"nope", "FAIL  registration: no component 'aufx' 'nope' 'Test' is registered"},
        {"noex", "FAIL  executable: "},
        {"plhd", "FAIL  load executable: "},
        {"nosy", "FAIL  factory function: NoSuchFactory is not exported"},
        {"nofk", "FAIL  factory function: the Info.plist entry names no factoryFunction"},
        {"badp", "FAIL  parameters: parameter 0: default outside its range"},
        {"dis1",
            "FAIL  thng resource: no thng resource for 'aufx' 'dis1' 'Test'; the file has 'aufx' 'dis2' "
            "'Test'"},
        {"dis2", "FAIL  Info.plist entry: no AudioComponents entry for 'aufx' 'dis2' 'Test'"},
        {"oldr",
            "FAIL  versions agree: Info.plist says 0x00010000 (1.0.0), thng resource says 0x0000FF00 "
            "(0.255.0)"},
    };
    for (const auto& c : cases) {
        const ToolRun result = run({"-v", "aufx", c.subtype, "Test", "-qp"});
        EXPECT_TRUE(result.exitedWith(kFailed)) << c.subtype << " status " << result.waitStatus;
        EXPECT_TRUE(contains(result.output, c.failure)) << c.subtype << "\n" << result.output;
        EXPECT_TRUE(contains(result.output, "* * FAIL * *")) << c.subtype;
    }
}

// Opening a FIFO for reading blocks until a writer appears, so a tool that opened the executable
// before checking its type would hang here.
TEST_F(TesmoTool, AnExecutableThatIsNotARegularFileIsRefusedUnopened)
{
    // "-" removes the executable, since mkfifo fails when the path already exists.
    install(bundleSpec("Fifo", "fifo", "ExampleGainFactory"), "-");
    const fs::path executable = components / "Fifo.component/Contents/Pelto/Fifo";
    ASSERT_EQ(::mkfifo(executable.c_str(), 0755), 0);

    // Run on another thread, so that this one can notice a hang and end it. The subtype is "fifo",
    // which the bundle above declares.
    auto running = std::async(std::launch::async, [&] { return run({"-v", "aufx", "fifo", "Test", "-qp"}); });
    if (running.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "tesmo still waits on the FIFO after 20 seconds";
        // Opening the other end lets its open return, so that the test ends.
        const int writer = ::open(executable.c_str(), O_WRONLY);
        if (writer >= 0)
            ::close(writer);
    }
    // get waits for the child to end, which is why a blocked tool has to be released first.
    const ToolRun result = running.get();
    EXPECT_TRUE(result.exitedWith(kFailed)) << "status " << result.waitStatus;
    EXPECT_TRUE(
        contains(result.output, "FAIL  executable: " + executable.string() + " is not a regular file"))
        << result.output;
}

// Compares three levels of detail: no option lists each parameter and preset, -qp keeps the step
// verdicts but leaves those listings out, and -q prints failures alone.
TEST_F(TesmoTool, DetailOptionsChooseWhatIsReported)
{
    const ToolRun full = run({"-v", "aufx", "gain", "Exmp"});
    EXPECT_TRUE(full.exitedWith(0));
    EXPECT_TRUE(contains(full.output, "parameter 0 \"Gain\": 0 to 2, default 1")) << full.output;
    EXPECT_TRUE(contains(full.output, "preset 1 \"Boost\"")) << full.output;

    const ToolRun withoutParameters = run({"-v", "aufx", "gain", "Exmp", "-qp"});
    // The step still counts the parameters, so -qp shortens the report without skipping the check.
    EXPECT_TRUE(contains(withoutParameters.output, "  PASS  parameters: 2 well formed"));
    EXPECT_FALSE(contains(withoutParameters.output, "\"Gain\""));
    EXPECT_FALSE(contains(withoutParameters.output, "\"Boost\""));

    const ToolRun quietPass = run({"-v", "aufx", "gain", "Exmp", "-q"});
    EXPECT_TRUE(quietPass.exitedWith(0));
    // With -q, success is told by the exit status only.
    EXPECT_EQ(quietPass.output, "");

    const ToolRun quietFail = run({"-v", "aufx", "null", "Exmp", "-q"});
    EXPECT_TRUE(quietFail.exitedWith(kFailed));
    // Comparing the whole list shows that -q drops the passed steps and the closing verdict too.
    ASSERT_EQ(lines(quietFail.output),
        std::vector<std::string>{"  FAIL  instance: the factory returned no instance"});
}
