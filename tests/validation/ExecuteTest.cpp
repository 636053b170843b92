// SPDX-License-Identifier: MIT
// Output capture: exact buffer layout around the capacity, dropped and kept bytes, statuses,
// and the log path.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CAUValidationTestAccess.h"
#include "TempTool.h"

namespace {

using Access = CAUValidationTestAccess;

// These 30 bytes and the final NUL make up the 31 in the layout arithmetic below.
const std::string kMarker = "\n\n[some output clipped here]\n\n";

// The bytes run from '0' to 'z' and repeat every 75, so they never contain a NUL or 0xFF, and a
// shift by anything but a multiple of 75 shows up as a mismatch.
std::string pattern(std::size_t inLength)
{
    std::string bytes(inLength, '\0');
    for (std::size_t index = 0; index < inLength; ++index)
        bytes[index] = static_cast<char>('0' + index % 75);
    return bytes;
}

// The capacity-sized buffer that a capture of inOutput must leave: the head, then, when the
// head filled the buffer, the marker and the tail text (the last 199 bytes up to their first
// NUL) placed just before the final NUL if they fit.
std::string expectedBuffer(const std::string& inOutput, std::uint32_t inCapacity)
{
    std::string kept;
    // The 0xFF bytes go first, so that none of the lengths below count them.
    std::copy_if(inOutput.begin(), inOutput.end(), std::back_inserter(kept),
        [](char c) { return static_cast<unsigned char>(c) != 0xFF; });
    std::string buffer(inCapacity, '\0');
    const std::size_t room = inCapacity - 1;
    // Output that leaves at least one place free gets no marker. The remaining bytes are expected
    // to be NUL, not whatever the buffer held before.
    if (kept.size() < room) {
        std::copy(kept.begin(), kept.end(), buffer.begin());
        return buffer;
    }
    // When the output is exactly as long as the room, this is empty, and the marker is still due.
    const std::string rest = kept.substr(room);
    const std::string window = rest.substr(rest.size() - std::min<std::size_t>(199, rest.size()));
    const std::string tail = window.substr(0, window.find('\0'));
    // The marker needs at least one byte of head before it. At capacity 31 with an empty tail, or
    // 32 with a one-byte tail, no place is left for one, so the plain head stays.
    if (inCapacity <= tail.size() + 31) {
        std::copy_n(kept.begin(), room, buffer.begin());
        return buffer;
    }
    // The marker and tail overwrite the end of the head. At capacity 300, a full tail of 199
    // leaves 70 bytes of head and an empty one leaves 269.
    const std::size_t headLength = inCapacity - tail.size() - 31;
    return kept.substr(0, headLength) + kMarker + tail + '\0';
}

class ExecuteTest : public ::testing::Test {
protected:
    ExecuteTest() : mRunner(&CollectedLog::collect, false, std::nullopt) { }
    // Constructing the runner without a folder logs that no tool was found. Clearing here, after
    // the constructor, keeps those messages out of the tests that expect silence.
    void SetUp() override { CollectedLog::messages.clear(); }

    // Runs cat on a file holding inOutput; returns the whole buffer of capacity inCapacity.
    std::string capture(const std::string& inOutput, std::uint32_t inCapacity)
    {
        // Going through a file lets NUL and 0xFF bytes reach the pipe without passing through the
        // shell's command line.
        writeFile(mFolder.file("output"), inOutput);
        const std::string command = "cat '" + mFolder.file("output") + "'";
        std::string buffer(inCapacity + 16, 'X');
        EXPECT_EQ(Access::execute(mRunner, command.c_str(), buffer.data(), inCapacity), 0);
        EXPECT_EQ(buffer.substr(inCapacity), std::string(16, 'X')) << "wrote past the capacity";
        return buffer.substr(0, inCapacity);
    }

    ScratchFolder mFolder;
    CAUValidation mRunner;
};

TEST_F(ExecuteTest, BufferLayoutAroundTheCapacity)
{
    for (const std::uint32_t capacity : {300u, 32768u}) {
        // The lengths sit on both sides of each change in layout: nothing, one byte short of full,
        // full, one byte left over, a tail of exactly 199, one byte more than the tail can hold,
        // and an output many times the buffer.
        for (const std::size_t length : {std::size_t{0}, capacity - 2ul, capacity - 1ul,
                 std::size_t{capacity}, capacity - 1ul + 199, capacity - 1ul + 200, capacity * 33ul + 7}) {
            SCOPED_TRACE("capacity " + std::to_string(capacity) + " length " + std::to_string(length));
            const std::string output = pattern(length);
            EXPECT_EQ(capture(output, capacity), expectedBuffer(output, capacity));
        }
    }
    EXPECT_TRUE(CollectedLog::messages.empty());
}

// Writes the offsets out as plain numbers, so that a mistake in expectedBuffer cannot hide the
// same mistake in the capture.
TEST_F(ExecuteTest, ExactOffsetsOfTheMarker)
{
    // Exactly capacity - 1 bytes: nothing is left over, yet the marker replaces the head's end.
    const std::string output = pattern(299);
    const std::string buffer = capture(output, 300);
    EXPECT_EQ(buffer.substr(0, 269), output.substr(0, 269));
    EXPECT_EQ(buffer.substr(269, 30), kMarker);
    EXPECT_EQ(buffer[299], '\0');

    // Far longer: the marker, the last 199 bytes and the NUL take the last 230 bytes.
    const std::string longOutput = pattern(100000);
    const std::string longBuffer = capture(longOutput, 300);
    EXPECT_EQ(longBuffer.substr(0, 70), longOutput.substr(0, 70));
    EXPECT_EQ(longBuffer.substr(70, 30), kMarker);
    EXPECT_EQ(longBuffer.substr(100, 199), longOutput.substr(100000 - 199));
}

TEST_F(ExecuteTest, DroppedAndKeptBytes)
{
    const std::string ff(1, '\xFF');
    // Built by count, because a string made from the literal "\0" would be empty.
    const std::string nul(1, '\0');
    auto spread = [](std::string inBytes, const std::string& inInsert, std::size_t inEvery) {
        // Each step also passes over the bytes just inserted, so the spacing counts original
        // bytes: "abcdef" with "X" every 2 becomes "abXcdXef".
        for (std::size_t at = inEvery; at < inBytes.size(); at += inEvery + inInsert.size())
            inBytes.insert(at, inInsert);
        return inBytes;
    };
    struct Case {
        const char* name;
        std::string output;
        std::uint32_t capacity;
    };
    // In the second case 99 dropped bytes bring the raw output to 397, yet the 298 that remain fit
    // without a marker. In "NUL in the tail" only "tt" survives of the tail, so the head keeps 300
    // - 2 - 31 = 267 bytes. Capacity 1 has room for the NUL alone.
    const Case cases[] = {
        {"0xFF bytes close up", "ab" + ff + "cd" + ff + ff + "e" + ff, 300},
        {"0xFF bytes do not count against the capacity", spread(pattern(298), ff, 3), 300},
        {"0xFF bytes in head and tail", spread(pattern(5000), ff, 7), 300},
        {"only 0xFF bytes", std::string(1000, '\xFF'), 300},
        {"NUL bytes are stored", "ab" + nul + "cd" + nul, 300},
        {"NUL in the tail cuts the tail text", pattern(299) + "tt" + nul + "uu", 300},
        {"NUL as the tail's first byte", pattern(299 + 150) + nul + pattern(10), 300},
        {"capacity 31 with an empty tail", pattern(30), 31},
        {"capacity 31 with a tail", pattern(100), 31},
        {"capacity 32 with a one-byte tail", pattern(32), 32},
        {"capacity 1", pattern(500), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(capture(c.output, c.capacity), expectedBuffer(c.output, c.capacity));
    }
}

TEST_F(ExecuteTest, ReturnsTheWaitStatusAndCapturesOnlyStandardOutput)
{
    struct Case {
        const char* command;
        std::int32_t status;
        const char* output;
    };
    // A wait status holds an exit code in its second byte and a fatal signal in its low bits: exit
    // 3 gives 768, and SIGKILL gives 9. The shell itself returns 127 for a command it cannot find.
    const Case cases[] = {
        {"echo out; echo err >&2", 0, "out\n"},
        {"printf partial; exit 3", 3 << 8, "partial"},
        {"kill -KILL $$", 9, ""},
        {"/nonexistent/command 2>/dev/null", 127 << 8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        char buffer[64];
        // Without this fill, a missing NUL after short or empty output could go unnoticed.
        std::memset(buffer, 'X', sizeof buffer);
        EXPECT_EQ(Access::execute(mRunner, c.command, buffer, sizeof buffer), c.status);
        EXPECT_STREQ(buffer, c.output);
    }
    EXPECT_TRUE(CollectedLog::messages.empty());
}

// The shell starts as popen starts it: the signals the utility ignores stay ignored (a tool
// writing into a closed pipe gets EPIPE, not SIGPIPE), and the signal mask is the caller's.
TEST_F(ExecuteTest, TheShellKeepsTheSignalsPopenLeavesIt)
{
    struct sigaction ignore { };
    ignore.sa_handler = SIG_IGN;
    struct sigaction oldPipe { };
    struct sigaction oldHangUp { };
    ::sigaction(SIGPIPE, &ignore, &oldPipe);
    ::sigaction(SIGHUP, &ignore, &oldHangUp);
    sigset_t blocked;
    sigset_t oldMask;
    sigemptyset(&blocked);
    // Blocking a signal gives the mask a bit to compare; two empty masks would match even if the
    // caller's were lost.
    sigaddset(&blocked, SIGUSR2);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &oldMask);

    // Ignored signals and the mask survive exec, so grep reads in its own status what the shell
    // was started with.
    const char* command = "exec grep -E '^Sig(Blk|Ign)' /proc/self/status";
    std::string underPopen;
    if (FILE* stream = ::popen(command, "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, stream) != nullptr)
            underPopen += line;
        ::pclose(stream);
    }
    char buffer[256];
    const std::int32_t status = Access::execute(mRunner, command, buffer, sizeof buffer);

    ::pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    ::sigaction(SIGPIPE, &oldPipe, nullptr);
    ::sigaction(SIGHUP, &oldHangUp, nullptr);
    // The checks wait until the signal settings are restored, since a failed assertion leaves the
    // test at once and would pass the changed settings on to later tests.
    EXPECT_EQ(status, 0);
    // Two empty texts would also compare equal, so the reference must first be shown to hold
    // something.
    ASSERT_NE(underPopen.find("SigIgn"), std::string::npos);
    EXPECT_EQ(std::string(buffer), underPopen);
}

TEST_F(ExecuteTest, NullLogCallbackCapturesTheSame)
{
    const CAUValidation silent(nullptr, false, std::nullopt);
    char buffer[300];
    // The numbers and the line breaks between them come to 691 bytes, so the comparison covers the
    // clipped layout too.
    EXPECT_EQ(Access::execute(silent, "printf '%s' \"$(seq 1 200)\"", buffer, sizeof buffer), 0);
    char expected[300];
    EXPECT_EQ(Access::execute(mRunner, "printf '%s' \"$(seq 1 200)\"", expected, sizeof expected), 0);
    EXPECT_EQ(std::memcmp(buffer, expected, sizeof buffer), 0);
    Access::log(silent, "%s", "never delivered");
    EXPECT_TRUE(CollectedLog::messages.empty());
}

TEST_F(ExecuteTest, LogFormatsAndCutsAt32767Characters)
{
    Access::log(mRunner, "\nVAL: %i %s %06X\n", 42, "text", 0x10203u);
    // Longer than a message may be: the first 32767 characters arrive and the rest is dropped,
    // still as one message.
    const std::string longText(40000, 'm');
    Access::log(mRunner, "%s", longText.c_str());
    ASSERT_EQ(CollectedLog::messages.size(), 2u);
    EXPECT_EQ(CollectedLog::messages[0], "\nVAL: 42 text 010203\n");
    EXPECT_EQ(CollectedLog::messages[1], longText.substr(0, 32767));
}

}  // namespace
