// SPDX-License-Identifier: MIT
// Validation runs: the command line the tool receives, and the status mapping.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "CAUValidationTestAccess.h"
#include "FourCharCode.h"
#include "TempTool.h"

namespace {

using Messages = std::vector<std::string>;

// Validates with a scripted tool that prints its path and arguments and then runs a body chosen by
// the test, so a single log message shows what reached the tool. The fixture's runnerWith writes
// the script, builds the runner and clears the log, which leaves only the messages of the
// validation to compare. The tests cover how a wait status becomes a result, how component codes
// are shown and quoted, and what happens when no pipe opens or the command is too long for its
// buffer.
constexpr char kToolPath[] = "/Tesmo.app/Contents/Pelto/tesmo";
const char kShellFailed[] = "\nVAL_ERROR:: shell appears to have failed!\n";

OSType codeOf(std::string_view text)
{
    return registry::fourCharCode(text).value();
}

class ValidateAUTest : public ::testing::Test {
protected:
    void SetUp() override { CollectedLog::messages.clear(); }

    // A runner on a fake tool whose validation run executes inBody.
    std::unique_ptr<CAUValidation> runnerWith(const std::string& inBody, bool inFastAndQuiet = false)
    {
        // The script must exist before the runner is built, because construction already runs it
        // for the version. That query exits with 0 whatever the body does, so a failing body
        // affects the validation alone.
        writeFakeTool(mResources.path(), "1.2.3\\n", 0, inBody);
        auto runner
            = std::make_unique<CAUValidation>(&CollectedLog::collect, inFastAndQuiet, mResources.path());
        CollectedLog::messages.clear();
        return runner;
    }

    std::string toolPath() const { return mResources.path() + kToolPath; }

    ScratchFolder mResources;
};

TEST_F(ValidateAUTest, ExitStatusTable)
{
    struct Case {
        const char* body;
        CAUValidation::ETesmoResult result;
    };
    // Only 0 and 255 are verdicts of the tool. Any other code in the table, and death by a signal,
    // counts as a crash: exit 1 arrives as status 256 and the kill as 9.
    const Case cases[] = {
        {"exit 0", CAUValidation::eTesmoSuccessFull},
        {"exit 255", CAUValidation::eTesmoFailed},
        {"exit 1", CAUValidation::eTesmoCrashed},
        {"kill -KILL $$", CAUValidation::eTesmoCrashed},
        // Exit code 127 is wait status 32512, not the 127 of a missing pipe.
        {"exit 127", CAUValidation::eTesmoCrashed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const auto runner = runnerWith(c.body);
        EXPECT_EQ(runner->ValidateAU({}), c.result);
        // Only the captured output is logged.
        ASSERT_EQ(CollectedLog::messages.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(CollectedLog::messages[0].rfind(toolPath() + "\n", 0), 0u);
    }
}

TEST_F(ValidateAUTest, NoPipeFromTheShellCountsAsNotValidated)
{
    // The runner is built while descriptors are still available, since writing the tool and
    // querying its version need them.
    const auto runner = runnerWith("exit 0");
    const auto runWithoutDescriptors = [&runner] {
        // With every descriptor taken no pipe can be opened.
        const rlimit limit{32, 32};
        ::setrlimit(RLIMIT_NOFILE, &limit);
        while (::open("/dev/null", O_RDONLY) >= 0) { }
        char output[16];
        std::memset(output, 'X', sizeof output);
        CollectedLog::messages.clear();
        const bool executeFailed
            = CAUValidationTestAccess::execute(*runner, "true", output, sizeof output) == 127
            && output[0] == '\0' && CollectedLog::messages == Messages{"\nVAL_ERROR: no stream from shell!"};
        CollectedLog::messages.clear();
        const auto result = runner->ValidateAU({});
        // The empty message in the middle is the captured output, which is logged even though
        // nothing could be captured.
        const Messages expected{"\nVAL_ERROR: no stream from shell!", "", kShellFailed};
        return executeFailed && result == CAUValidation::eTesmoNoneOrError
            && CollectedLog::messages == expected;
    };
    // The lambda runs in the child process of the death test, so the lost descriptors do not
    // affect other tests. Failed expectations in the child would not reach this process, hence one
    // bool that becomes the exit code.
    EXPECT_EXIT(std::_Exit(runWithoutDescriptors() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(ValidateAUTest, ToolReceivesPathCodesAndLastOption)
{
    struct Case {
        ComponentDescription desc;
        bool fastAndQuiet;
        const char* arguments;
    };
    // The 7 and 9 of the first case appear nowhere in the arguments: only the three codes are
    // passed. One unprintable byte, such as 7F or the line end 0A, turns its whole code into hex
    // digits, while the spaces around ~ must survive the shell. The fast and quiet setting chooses
    // -q instead of -qp.
    const Case cases[] = {
        {{codeOf("aufx"), codeOf("dely"), codeOf("Acte"), 7, 9}, false, "-v\naufx\ndely\nActe\n-qp\n"},
        {{1, 0x7F414243, codeOf("  ~ ")}, true, "-v\n00000001\n7F414243\n  ~ \n-q\n"},
        {{0xC3A96162, 0x61620A63, 0}, false, "-v\nC3A96162\n61620A63\n00000000\n-qp\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const auto runner = runnerWith("exit 0", c.fastAndQuiet);
        EXPECT_EQ(runner->ValidateAU(c.desc), CAUValidation::eTesmoSuccessFull);
        EXPECT_EQ(CollectedLog::messages, Messages{toolPath() + "\n" + c.arguments});
    }
}

TEST_F(ValidateAUTest, CodesCannotRunCommandsOfTheirOwn)
{
    ScratchFolder bin;
    const std::string canary = bin.file("canary");
    writeFile(bin.file("x"), "#!/bin/sh\ntouch '" + canary + "'\n", true);
    const std::string oldPath = std::getenv("PATH");
    ::setenv("PATH", (bin.path() + ":" + oldPath).c_str(), 1);

    const char* const codes[] = {"';x;", "'|x'", "$(x)", "`x` ", ";x;'", "'\\''", "x'&'", "\\';x"};
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        char text[5] = {};
        std::memcpy(text, code, 4);
        const auto runner = runnerWith("exit 0");
        EXPECT_EQ(
            runner->ValidateAU({codeOf(text), codeOf(text), codeOf(text)}), CAUValidation::eTesmoSuccessFull);
        const std::string arguments = "-v\n" + std::string(text) + "\n" + text + "\n" + text + "\n-qp\n";
        EXPECT_EQ(CollectedLog::messages, Messages{toolPath() + "\n" + arguments});
    }
    // Check the canary itself works, so that its absence above means something.
    EXPECT_FALSE(exists(canary));
    EXPECT_EQ(std::system("x"), 0);
    EXPECT_TRUE(exists(canary));
    ::setenv("PATH", oldPath.c_str(), 1);
}

TEST_F(ValidateAUTest, OutputWithPercentSignsReachesTheLogUnchanged)
{
    // The script's printf halves the percent signs, so the tool prints 100% %s %n %d%. Used as a
    // format for the log, that text would ask for arguments that nobody passed.
    const auto runner = runnerWith("printf '100%% %%s %%n %%d%%\\n'");
    runner->ValidateAU({});
    ASSERT_EQ(CollectedLog::messages.size(), 1u);
    const std::string& output = CollectedLog::messages[0];
    EXPECT_NE(output.find("\n-qp\n100% %s %n %d%\n"), std::string::npos) << output;
}

TEST_F(ValidateAUTest, NullLogCallbackStillValidates)
{
    // The script is written directly because runnerWith always installs the collecting callback.
    writeFakeTool(mResources.path(), "1.2.3\\n", 0, "exit 255");
    const CAUValidation runner(nullptr, false, mResources.path());
    EXPECT_EQ(CAUValidationTestAccess::version(runner), 0x010203);
    EXPECT_EQ(runner.ValidateAU({}), CAUValidation::eTesmoFailed);
}

// Codes shown as eight hex digits take the most room: past a 1,021-character tool path the
// command does not fit. It is then not run, and the log says why.
TEST_F(ValidateAUTest, ACommandThatDoesNotFitIsRefusedWithAReason)
{
    // Three codes of eight digits take 24 places, where printable ones would take 12.
    const ComponentDescription unprintable{1, 2, 3, 0, 0};
    for (const std::size_t toolLength : {1021u, 1022u, 1023u}) {
        SCOPED_TRACE(toolLength);
        // Folders of at most 200 characters, padded so that the tool's path has toolLength.
        std::string resources = mResources.path() + "/" + std::to_string(toolLength);
        // The tool's fixed part has 31 characters, so a tool path of 1021 needs a folder path of
        // 990.
        const std::size_t wanted = toolLength - std::strlen(kToolPath);
        // A slash at each multiple of 200 splits the padding into names short enough for the file
        // system.
        while (resources.size() < wanted)
            resources += (resources.size() % 200 == 0 ? "/" : "p");
        std::filesystem::create_directories(resources);
        writeFakeTool(resources, "1.2.3\\n");
        CollectedLog::messages.clear();
        const CAUValidation runner(&CollectedLog::collect, false, resources);
        // The version was read, so the tool's own path still fits and a later refusal concerns the
        // validation command alone.
        ASSERT_EQ(CAUValidationTestAccess::version(runner), 0x010203) << CollectedLog::joined();
        CollectedLog::messages.clear();

        const CAUValidation::ETesmoResult result = runner.ValidateAU(unprintable);
        // 1021 is the last length that runs; from 1022 on the result is the same as for a missing
        // tool, and only the log tells them apart.
        if (toolLength == 1021u) {
            EXPECT_EQ(result, CAUValidation::eTesmoSuccessFull);
            EXPECT_NE(CollectedLog::joined().find("00000001"), std::string::npos) << "the tool ran";
        } else {
            EXPECT_EQ(result, CAUValidation::eTesmoNoneOrError);
            EXPECT_EQ(CollectedLog::messages,
                Messages{"\nVAL_ERROR: validation command too long for its buffer (1064 bytes)!\n"});
        }
    }
}

TEST(OSTypeToChar, PrintableBytesOrEightHexDigits)
{
    struct Case {
        OSType code;
        const char* text;
    };
    // The printable range is tested from both sides: space and ~ are its ends, 1F and 7F lie just
    // outside. The odd byte stands first, third or last, and each time the whole code becomes hex,
    // with leading zeros up to eight digits.
    const Case cases[] = {
        {0x61756678, "aufx"},
        {0x20207E20, "  ~ "},
        {1, "00000001"},
        {0x1F414243, "1F414243"},
        {0x41427F43, "41427F43"},
        {0x414243FF, "414243FF"},
        {0x80000000, "80000000"},
        {0, "00000000"},
    };
    for (const Case& c : cases) {
        // Eight digits and the NUL need nine places, the least a caller must provide.
        char text[9];
        std::memset(text, 'X', sizeof text);
        CAUValidation::OSTypeToChar(c.code, text);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(text[strlen(c.text)], '\0');
    }
}

}  // namespace
