// SPDX-License-Identifier: MIT
// Locating the tool, quoting its path and reading its version.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "CAUValidationTestAccess.h"
#include "TempTool.h"

namespace {

using Messages = std::vector<std::string>;
using Access = CAUValidationTestAccess;

// Joined straight onto a resources folder's path, hence the leading slash. Its 31 characters count
// toward the path lengths that the tests below push to their limits.
constexpr char kToolPath[] = "/Tesmo.app/Contents/Pelto/tesmo";
const ComponentDescription kEffect{0x61756678, 0x64656c79, 0x41637465, 0, 0};  // aufx dely Acte

// Builds the expected quoting independently of the runner. A single quote cannot be escaped inside
// single quotes, so each one closes the string, adds an escaped quote and opens it again: a'b
// becomes 'a'\''b'. The result is two characters longer than the text, plus three for each quote
// in it.
std::string shellQuoted(const std::string& inText)
{
    std::string quoted = "'";
    for (const char c : inText)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The path is expected in its quoted form, and empty when no tool was located. The hex digits come
// as text because a version of -1 shows as FFFFFFFF, while a real one has six digits.
std::string versionLine(const char* inHex, const std::string& inQuotedPath)
{
    return "\nVAL: Built-in version of tesmo is 0x" + std::string(inHex) + " (" + inQuotedPath + ")\n";
}

class ConstructionTest : public ::testing::Test {
protected:
    // The collected messages are static and outlive a test, so each test has to start from an
    // empty list.
    void SetUp() override { CollectedLog::messages.clear(); }
};

// Each case breaks the search at another point: a folder without the tool, no folder at all, and
// an empty path. All three end with version -1, after which a validation returns at once and logs
// nothing.
TEST_F(ConstructionTest, ToolNotLocatedLogsWhyAndNeverRuns)
{
    ScratchFolder resources;
    // A neighbouring file makes the tool's directory exist, so that only the tool itself is
    // missing.
    writeFile(resources.file("Tesmo.app/Contents/Pelto/other"), "");
    struct Case {
        const char* name;
        std::optional<std::string> folder;
        Messages expected;
    };
    const std::string notFound = "\nVAL_ERROR: tesmo not found!\n";
    const Case cases[] = {
        {"absent", resources.path(),
            {"\nVAL_ERROR: file not found at URL!\n", versionLine("FFFFFFFF", ""), notFound}},
        {"no bundle", std::nullopt, {versionLine("FFFFFFFF", ""), notFound}},
        {"empty url", std::string(),
            {"\nVAL_ERROR: can't add executable to path\n", versionLine("FFFFFFFF", ""), notFound}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollectedLog::messages.clear();
        const CAUValidation runner(&CollectedLog::collect, false, c.folder);
        EXPECT_EQ(CollectedLog::messages, c.expected);
        EXPECT_EQ(Access::version(runner), -1);
        // Drops what the constructor logged, so that the check for silence below covers the
        // validation alone.
        CollectedLog::messages.clear();
        EXPECT_EQ(runner.ValidateAU(kEffect), CAUValidation::eTesmoNoneOrError);
        EXPECT_TRUE(CollectedLog::messages.empty());
    }
}

// Version 0 and version -1 mean different things here: 0 is a tool that answered with something
// unusable, -1 a query that failed. The outputs hold a backslash and an n, which reach the log as
// a real line break.
TEST_F(ConstructionTest, VersionOutputTable)
{
    struct Case {
        const char* output;
        int exitCode;
        std::int32_t version;
        const char* hex;
        const char* complaint;  // logged between the version query and the version line
    };
    // An accepted version packs one number into each byte: 10.20.40 gives 0x0A, 0x14 and 0x28, so
    // 0x0A1428. The text "1.2.3" is refused when nothing follows its last digit. An eleven-digit
    // number is reported as 2147483647 because reading it saturates. Exit code 1 appears as 256,
    // the wait status with the code in its second byte.
    const Case cases[] = {
        {"1.2.3\\n", 0, 0x010203, "010203", nullptr},
        {"tesmo version 10.20.40 (build)\\n", 0, 0x0A1428, "0A1428", nullptr},
        {"1.2.3", 0, 0, "000000", "\nVAL_ERROR:Version output was invalid (1.2.3)\n"},
        {"1.2\\n", 0, 0, "000000", "\nVAL_ERROR:Version output was invalid (1.2\n)\n"},
        {"12345678901.0.0\\n", 0, 0, "000000",
            "\nVAL_ERROR: Version number(s) are too large (2147483647.0.0)\n"},
        {"10.21.0\\n", 0, 0, "000000", "\nVAL_ERROR: Version number(s) are too large (10.21.0)\n"},
        {"11.0.0\\n", 0, 0, "000000", "\nVAL_ERROR: Version number(s) are too large (11.0.0)\n"},
        {"1.2.3\\n", 1, -1, "FFFFFFFF", "\nVAL_ERROR: error 256 from shell!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.output) + " exit " + std::to_string(c.exitCode));
        ScratchFolder resources;
        writeFakeTool(resources.path(), c.output, c.exitCode);
        CollectedLog::messages.clear();
        const CAUValidation runner(&CollectedLog::collect, false, resources.path());

        Messages expected;
        if (c.complaint != nullptr)
            expected.push_back(c.complaint);
        // The path is expected even when the query failed, since the tool had been located by
        // then; only the version tells the two apart.
        expected.push_back(versionLine(c.hex, shellQuoted(resources.path() + kToolPath)));
        if (c.version < 0)
            expected.push_back("\nVAL_ERROR: tesmo not found!\n");
        EXPECT_EQ(CollectedLog::messages, expected);
        EXPECT_EQ(Access::version(runner), c.version);

        // An unusable version still validates; a failed query never does.
        const auto expectedResult
            = c.version < 0 ? CAUValidation::eTesmoNoneOrError : CAUValidation::eTesmoSuccessFull;
        EXPECT_EQ(runner.ValidateAU(kEffect), expectedResult);
    }
}

// Follows a path with three quotes through both of its uses: the version query in the constructor
// and the validation.
TEST_F(ConstructionTest, SingleQuoteInResourcesPathReachesTheShellUnchanged)
{
    ScratchFolder resources("it's a 'quoted' folder");
    writeFakeTool(resources.path(), "1.2.3\\n");
    const CAUValidation runner(&CollectedLog::collect, false, resources.path());
    const std::string toolPath = resources.path() + kToolPath;

    EXPECT_EQ(std::string(Access::tesmoString(runner)), shellQuoted(toolPath));
    EXPECT_NE(std::strstr(Access::tesmoString(runner), "it'\\''s a '\\''quoted'\\'' folder"), nullptr);
    // This version can only be read if the shell resolved the quoted path to the fake tool.
    ASSERT_EQ(Access::version(runner), 0x010203);

    CollectedLog::messages.clear();
    ASSERT_EQ(runner.ValidateAU(kEffect), CAUValidation::eTesmoSuccessFull);
    ASSERT_FALSE(CollectedLog::messages.empty());
    // The fake tool prints the path it was started as, first.
    EXPECT_EQ(CollectedLog::messages[0].substr(0, toolPath.size() + 1), toolPath + "\n");
}

// For a path with one quote, the quoted text takes length + 5 characters and its NUL one more. A
// capacity of exactly length + 6 holds all of it and is still refused; length + 7 is accepted.
TEST_F(ConstructionTest, QuotedPathThatDoesNotFitCountsAsNotLocated)
{
    ScratchFolder resources("a'b");
    writeFakeTool(resources.path(), "1.2.3\\n");
    const CAUValidation runner(nullptr, false, resources.path());
    const std::string path = resources.path() + kToolPath;
    const auto length = static_cast<std::int32_t>(path.size());
    const std::size_t quote = path.find('\'');
    ASSERT_NE(quote, std::string::npos);
    const auto quoteAt = static_cast<std::int32_t>(quote);
    // The path up to and with its quote, and what follows it.
    const std::string upToQuote = path.substr(0, quote + 1);
    const std::string afterQuote = path.substr(quote + 1);

    struct Case {
        const char* name;
        std::int32_t size;
        bool fits;
        std::string buffer;
    };
    // With quoteAt + 7 places the text closes right after the path's own quote and leaves out the
    // rest of the escape. One place more lets in the escape, one further character, the closing
    // quote and the NUL, which together fill the buffer.
    const Case cases[] = {
        {"room to spare", length + 3 + 3 + 1, true, shellQuoted(path)},
        {"last place used exactly", length + 3 + 3, false, "'" + upToQuote + "\\''" + afterQuote + "'"},
        {"cut at the quote", quoteAt + 7, false, "'" + upToQuote + "'"},
        {"one more place than the cut", quoteAt + 8, false,
            "'" + upToQuote + "\\''" + afterQuote.front() + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The spare bytes keep their 'X' unless something writes past the stated capacity.
        std::vector<char> buffer(static_cast<std::size_t>(c.size) + 8, 'X');
        EXPECT_EQ(Access::getTesmoFromURL(runner, resources.path(), buffer.data(), c.size), c.fits);
        EXPECT_EQ(std::string(buffer.data()), c.buffer);
        // Never a byte beyond the capacity.
        EXPECT_EQ(buffer[static_cast<std::size_t>(c.size)], 'X');
    }
}

TEST_F(ConstructionTest, OverlongPathsLeaveTheToolNotLocated)
{
    // Quotes take four places each: the path fits 1024 bytes, its quoted form not 1044.
    const std::string quotes(200, '\'');
    ScratchFolder manyQuotes(quotes + "/" + quotes);
    writeFakeTool(manyQuotes.path(), "1.2.3\\n");
    // Over 1023 characters: no file-system path can be read from the URL.
    const std::string longName(200, 'n');
    // A single file name may have at most 255 bytes, so the length has to come from nesting. Five
    // names and four slashes make 1004 characters, and the tool's 31 take the path past 1023
    // whatever precedes them.
    ScratchFolder deep(longName + "/" + longName + "/" + longName + "/" + longName + "/" + longName);
    writeFakeTool(deep.path(), "1.2.3\\n");

    struct Case {
        const char* name;
        std::string folder;
        const char* complaint;
    };
    const Case cases[] = {
        {"quoted path too long", manyQuotes.path(), nullptr},
        {"path too long", deep.path(), "\nVAL_ERROR: reading path from URL!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollectedLog::messages.clear();
        const CAUValidation runner(&CollectedLog::collect, false, c.folder);
        EXPECT_EQ(Access::version(runner), -1);
        ASSERT_FALSE(CollectedLog::messages.empty());
        EXPECT_EQ(CollectedLog::messages.back(), "\nVAL_ERROR: tesmo not found!\n");
        if (c.complaint != nullptr) {
            EXPECT_EQ(CollectedLog::messages.front(), c.complaint);
        }
        // Even after a failure the stored text must end within its buffer.
        EXPECT_LT(std::strlen(Access::tesmoString(runner)), 1044u);
        EXPECT_EQ(runner.ValidateAU(kEffect), CAUValidation::eTesmoNoneOrError);
    }
}

// The probe passes no resources folder, so where its own executable lies decides whether a tool is
// found. It has to run as a separate program, because the test's executable is not in that bundle.
TEST_F(ConstructionTest, TwoArgumentRunnerFindsTheToolInItsOwnBundle)
{
    ScratchFolder bundles;
    const std::string bundle = bundles.file("Probe.app");
    const std::string probe = bundle + "/Contents/Pelto/probe";
    writeFile(probe, readFile(VALIDATION_PROBE_PATH), true);
    // Exit code 255 makes the validation fail, which the probe prints as -1. That differs from the
    // 0 it prints when no tool could be run.
    writeFakeTool(bundle + "/Contents/Resources", "1.2.3\\n", 0, "exit 255");
    // The same program outside any bundle finds no tool.
    const std::string loose = bundles.file("probe");
    writeFile(loose, readFile(VALIDATION_PROBE_PATH), true);

    const std::string toolPath = bundle + "/Contents/Resources" + kToolPath;
    struct Case {
        std::string program;
        std::string output;
    };
    const Case cases[] = {
        {probe,
            versionLine("010203", shellQuoted(toolPath)) + toolPath
                + "\n-v\naufx\ndely\nActe\n-qp\n\nresult -1\n"},
        {loose, versionLine("FFFFFFFF", "") + "\nVAL_ERROR: tesmo not found!\n\nresult 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        FILE* pipe = ::popen(("'" + c.program + "'").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char chunk[4096];
        // A pipe may deliver the output in several pieces; the loop ends when a read returns
        // nothing.
        for (std::size_t count; (count = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
            output.append(chunk, count);
        EXPECT_EQ(::pclose(pipe), 0);
        EXPECT_EQ(output, c.output);
    }
}

TEST(FindNextInteger, SkipsNonDigitsAndSaturates)
{
    struct Case {
        const char* text;
        std::int32_t value;
        const char* rest;
    };
    // The number ends at the first non-digit, and the pointer is left there. 2147483639 is
    // returned as it is, while 2147483640 already gives the maximum. Digits after that point are
    // still consumed, so the last case leaves only "x". A text without digits gives 0, the same as
    // a written zero.
    const Case cases[] = {
        {"", 0, ""},
        {"-12ab", 12, "ab"},
        {"\xC2\xB2 7.", 7, "."},
        {"2147483639", 2147483639, ""},
        {"2147483640", 2147483647, ""},
        {"99999999999999999999x", 2147483647, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const char* browser = c.text;
        EXPECT_EQ(CAUValidationTestAccess::findNextInteger(browser), c.value);
        EXPECT_STREQ(browser, c.rest);
    }
}

}  // namespace
