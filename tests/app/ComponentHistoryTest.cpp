// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ComponentHistory.h"
#include "HistoryText.h"
#include "PlistFile.h"
#include "ResultCode.h"

namespace {

// Tests the per-component history of validation runs: how runs are recorded and found again, how
// they are written to and read from a property list, and how they turn into row texts. The tests
// build their data with keyOf and runWith, whose fixed fields let a run read back from disk be
// compared with a freshly made one. Tests that touch the disk work inside a ScratchFolder, which
// is made empty and removed when it goes out of scope. Reading has a side effect that the tests
// depend on: a damaged file is moved away, so a later read of the same path finds nothing.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string and not a
        // literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "history-XXXXXX").string();
        mPath = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder()
    {
        // The overload taking an error code does not throw for a file system error; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
    }
    // A copy would hold the same path, and whichever object died first would delete the folder
    // under the other.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string file(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};

// The code is one byte repeated 20 times, so keys made with different numbers differ in code,
// while the maker is the same throughout. That leaves the code, the name and codeShared as the
// things a lookup can turn on.
history::Match keyOf(std::uint8_t code, std::string name, bool codeShared = false)
{
    return history::Match{cache::EntryKey{plist::Data(20, code), std::move(name), "Acme"}, codeShared};
}

// Only the result and the time vary, so two calls with the same arguments give equal runs. Failing
// lines are set just for problem results, so both a filled and an empty list go through the file.
history::Run runWith(std::int32_t result, std::int64_t at)
{
    history::Run run;
    run.time = plist::Date{at, 0};
    run.result = result;
    run.seconds = 1.5;
    run.toolVersion = "1.0";
    run.declaredVersion = 0x10203;
    run.filesStamp = "1:2:3.000000004:5.000000006 - -";
    if (result::isProblem(result))
        run.failingLines = {"FAIL: render"};
    return run;
}

void writeText(const std::string& path, const std::string& text)
{
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // text is on disk before the caller reads or stamps the file. An existing file is emptied
    // first but stays the same file.
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(ComponentHistory, KeepsTheNewestRunsAndWhyItWasSwitchedOffThroughItsFile)
{
    ScratchFolder folder;
    const std::string path = folder.file("AUValidation/History.plist");  // the folder is made
    history::ComponentHistory written;
    // Runs 0 to 24 alternate, even ones passed and odd ones failed. With the oldest five dropped,
    // 5 to 24 remain: the front is run 5, failed, and the back is run 24, passed.
    for (int run = 0; run < 25; ++run)
        written.addRun(keyOf(1, "Reverb"), runWith(run % 2 == 0 ? result::kPassed : result::kFailed, run));
    written.addRun(keyOf(2, "Delay"), runWith(result::kCrashed, 7));
    written.recordSwitchedOff(keyOf(2, "Delay"),
        history::SwitchedOff{plist::Date{8, 0}, history::kWhyCrashed, "crashed in render", 3, "a b c"});
    // A true result stands for an error here, so success is asserted with ASSERT_FALSE.
    ASSERT_FALSE(history::writeHistory(written, path));
    // A link put at its path is replaced, never written through.
    const std::string elsewhere = folder.file("elsewhere.txt");
    writeText(elsewhere, "not the history's");
    std::filesystem::remove(path);
    // create_symlink fails when the path exists, which is why the file just written is removed
    // first.
    std::filesystem::create_symlink(elsewhere, path);
    ASSERT_FALSE(history::writeHistory(written, path));
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(std::filesystem::file_size(elsewhere), std::string("not the history's").size());

    const history::HistoryRead read = history::readHistory(path);
    ASSERT_FALSE(read.damaged);
    const history::Record* reverb = read.history.find(keyOf(1, "Reverb"));
    ASSERT_NE(reverb, nullptr);
    ASSERT_EQ(reverb->runs.size(), history::kKeptRuns);
    EXPECT_EQ(reverb->runs.front(), runWith(result::kFailed, 5));  // the oldest five went
    EXPECT_EQ(reverb->runs.back(), runWith(result::kPassed, 24));
    EXPECT_FALSE(reverb->switchedOff);
    const history::Record* delay = read.history.find(keyOf(2, "Delay"));
    ASSERT_NE(delay, nullptr);
    ASSERT_TRUE(delay->switchedOff);
    EXPECT_EQ(delay->switchedOff->why, history::kWhyCrashed);
    EXPECT_EQ(delay->switchedOff->declaredVersion, 3);
}

TEST(ComponentHistory, FindsAComponentAsTheChoicesDo)
{
    history::ComponentHistory history;
    history.addRun(keyOf(1, "Reverb"), runWith(result::kPassed, 1));
    // Both twins carry the same 20 bytes; marking the code as shared is what keeps them as two
    // records.
    history.addRun(keyOf(3, "Twin A", true), runWith(result::kPassed, 1));
    history.addRun(keyOf(3, "Twin B", true), runWith(result::kFailed, 1));

    EXPECT_NE(history.find(keyOf(1, "Reverb")), nullptr);
    // Renamed by its update, its code its own: still itself.
    ASSERT_NE(history.find(keyOf(1, "Reverb 2")), nullptr);
    // Finding a record under a new name does not rename it: the stored key still says "Reverb".
    EXPECT_EQ(history.find(keyOf(1, "Reverb 2"))->key.name, "Reverb");
    // A shared code is told apart by name and maker only.
    EXPECT_EQ(history.find(keyOf(3, "Twin B", true))->runs.back().result, result::kFailed);
    // An unknown name with a shared code finds nothing, so one twin's result is never shown for
    // another component.
    EXPECT_EQ(history.find(keyOf(3, "Twin C", true)), nullptr);
    // Recorded while shared, now alone: the name still decides.
    EXPECT_EQ(history.find(keyOf(3, "Twin C")), nullptr);
    // The name alone is not enough: no record has code 9, although one is called "Reverb".
    EXPECT_EQ(history.find(keyOf(9, "Reverb")), nullptr);

    // A run under the new name follows the record instead of starting another.
    history.addRun(keyOf(1, "Reverb 2"), runWith(result::kFailed, 2));
    EXPECT_EQ(history.find(keyOf(1, "Reverb 2"))->runs.size(), 2U);
    // Reverb, Twin A and Twin B: the renamed component added no fourth record.
    EXPECT_EQ(history.records().size(), 3U);
}

TEST(ComponentHistory, SwitchOffReasonsAndBoundedLines)
{
    EXPECT_EQ(history::switchOffReason(result::kFailed, false), history::kWhyFailed);
    EXPECT_EQ(history::switchOffReason(result::kCrashed, false), history::kWhyCrashed);
    EXPECT_EQ(history::switchOffReason(result::kCrashedInHostScan, false), history::kWhyCrashed);
    // The second argument says that the run timed out, and it wins over the result code, which
    // alone would give the crash reason.
    EXPECT_EQ(history::switchOffReason(result::kCrashed, true), history::kWhyTimedOut);
    // A negative code without a name of its own counts as a crash.
    EXPECT_EQ(history::switchOffReason(-7, false), history::kWhyCrashed);
    EXPECT_FALSE(history::switchOffReason(result::kPassed, false));
    EXPECT_FALSE(history::switchOffReason(result::kNotValidated, false));

    // "é" is two bytes: a cut never splits it.
    const std::string longLine = std::string(history::kMaxFailingLineBytes - 1, 'x') + "\xC3\xA9tail";
    // The first byte of "é" would just fit the limit and its second would not, so the cut falls
    // before both and leaves one byte less than the limit. The blank line after it is skipped,
    // which makes "b" the second line kept.
    const std::vector<std::string> lines = history::boundedFailingLines(longLine + "\n\nb\nc\nd\ne\nf");
    ASSERT_EQ(lines.size(), history::kKeptFailingLines);
    EXPECT_EQ(lines[0], std::string(history::kMaxFailingLineBytes - 1, 'x'));
    EXPECT_EQ(lines[1], "b");
}

TEST(ComponentHistory, AFileNotItsOwnIsMovedAsideAndReadsAsEmpty)
{
    struct Case {
        const char* what;
        std::string text;
    };
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>";
    // Stops right after the Result key, so each case supplies the value and closes the open
    // dictionaries itself.
    const std::string run = "<dict><key>Time</key><date>2026-01-01T00:00:00Z</date><key>Result</key>";
    // Each case breaks the file at a different depth, from no property list at all down to a
    // single bad value. 4294967296 is 2 to the power of 32, which would turn into an ordinary 0 if
    // it were cut to 32 bits instead of refused.
    const Case cases[] = {
        {"not a property list", "garbage"},
        {"no components", head + "</dict></plist>"},
        {"a component that is not a dictionary",
            head + "<key>Components</key><array><string/></array></dict></plist>"},
        {"runs missing",
            head
                + "<key>Components</key><array><dict><key>Name</key><string>A</string></dict></array></"
                  "dict></plist>"},
        {"a result beyond 32 bits",
            head + "<key>Components</key><array><dict><key>Runs</key><array>" + run
                + "<integer>4294967296</integer></dict></array></dict></array></dict></plist>"},
        {"a negative duration",
            head + "<key>Components</key><array><dict><key>Runs</key><array>" + run
                + "<integer>2</integer><key>Seconds</key><real>-1</real></dict></array></dict></array></"
                  "dict></plist>"},
        {"an unknown reason",
            head
                + "<key>Components</key><array><dict><key>Runs</key><array/><key>SwitchedOff</key>"
                  "<dict><key>Time</key><date>2026-01-01T00:00:00Z</date><key>Why</key><string>bored</"
                  "string></dict>"
                  "</dict></array></dict></plist>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps the plain ".damaged" name free; in a shared one the
        // second case would get a numbered name.
        ScratchFolder folder;
        const std::string path = folder.file("History.plist");
        writeText(path, c.text);
        const history::HistoryRead read = history::readHistory(path);
        EXPECT_TRUE(read.damaged);
        EXPECT_TRUE(read.history.empty());
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
    }
    ScratchFolder folder;
    // A second damaged file keeps the first one set aside.
    for (const char* text : {"one", "two"}) {
        writeText(folder.file("History.plist"), text);
        EXPECT_TRUE(history::readHistory(folder.file("History.plist")).damaged);
    }
    EXPECT_TRUE(std::filesystem::exists(folder.file("History.plist.damaged-2")));
    EXPECT_EQ(std::filesystem::file_size(folder.file("History.plist.damaged")), 3U);
    // Both damaged files have been moved away by now, so nothing is at the path. A missing file is
    // an empty history, not a damaged one.
    const history::HistoryRead absent = history::readHistory(folder.file("History.plist"));
    EXPECT_FALSE(absent.damaged);
    EXPECT_TRUE(absent.history.empty());
}

TEST(ComponentHistory, TheFilesStampSeesAnEditWhoseModificationTimeWasPutBack)
{
    ScratchFolder folder;
    const std::string executable = folder.file("Exec");
    writeText(executable, "one");
    struct stat before { };
    ASSERT_EQ(::stat(executable.c_str(), &before), 0);
    const std::string stamp = history::filesStampOf(executable, folder.file("Info.plist"), "");
    EXPECT_EQ(stamp, history::filesStampOf(executable, folder.file("Info.plist"), ""));
    EXPECT_NE(stamp.find(" - -"), std::string::npos);  // the missing files stand as "-"

    ::usleep(20000);  // the change time has a coarse clock on some file systems
    writeText(executable, "two");  // the same size
    // Putting back the access and modification times itself sets the change time to now, and that
    // cannot be set by hand. The file and its size are the same as before, so the change time is
    // what tells the two stamps apart.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, executable.c_str(), times, 0), 0);
    EXPECT_NE(stamp, history::filesStampOf(executable, folder.file("Info.plist"), ""));
}

TEST(ComponentHistory, TheRowSaysWhyAndSinceWhenInTheUsersTimeZone)
{
    const char* oldZone = std::getenv("TZ");
    // Copied because the setenv calls below may invalidate the pointer that getenv returned. The
    // zone belongs to the whole process, so it is put back at the end for the tests that follow.
    const std::string kept = oldZone != nullptr ? oldZone : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // 2027-01-04 13:05 UTC, counted from 2001.
    const plist::Date when{1799067900 - 978307200, 0};
    EXPECT_EQ(switchedOffDescription(history::SwitchedOff{when, history::kWhyFailed, "FAIL: render", 1, ""}),
        "Switched off on 4 January: failed — FAIL: render");
    // With no detail text, the dash goes as well.
    EXPECT_EQ(switchedOffDescription(history::SwitchedOff{when, history::kWhyTimedOut, "", 1, ""}),
        "Switched off on 4 January: timed out");
    history::Run run;
    run.time = when;
    run.seconds = 2.06;
    // The duration is rounded to one decimal: 2.06 becomes 2.1.
    EXPECT_EQ(runDescription(run), "Validated on 4 January at 13:05 (2.1 s)");
    ::setenv("TZ", "NZST-12", 1);  // already the next day there
    ::tzset();
    // POSIX zone offsets count westwards, so "NZST-12" is twelve hours ahead of UTC: 13:05 on 4
    // January becomes 01:05 on the 5th.
    EXPECT_EQ(dayText(when), "5 January");
    if (oldZone != nullptr)
        ::setenv("TZ", kept.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}
