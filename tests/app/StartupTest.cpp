// SPDX-License-Identifier: MIT
#include <openssl/evp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>

#include "CacheBuilder.h"
#include "CacheStore.h"
#include "Columns.h"
#include "ControllerFixture.h"
#include "ToolRun.h"

namespace {

// The entries are not in maker order, so a sorted table is distinguishable from the cache's own
// order. The version key sits beside the table and shows whether a wipe spares the rest of the
// dictionary.
plist::DictionaryRef cacheWithHostEntry()
{
    auto cacheDictionary = makeCache({
        makeEntry({"Zebra Delay", "beta", compDesc("aufx", "zdly", "beta")}),
        makeEntry({"Host Synth", "Orvex", compDesc("aumu", "vbrx", "tqvk")}),
        makeEntry({"Chorus", "Acme", compDesc("aufx", "chor", "acme")}),
        makeEntry({"Reverb", "Beta", compDesc("aufx", "revb", "beta")}),
    });
    cacheDictionary->set("KaltoVersion", plist::Value::string("7.1"));
    return cacheDictionary;
}

// Counts the entries in the file, including one the table hides. A missing file, a missing key and
// a value that is not an array all give 0.
std::size_t tableSizeOnDisk(const TestHome& home)
{
    const auto onDisk = home.cacheOnDisk();
    const plist::Value* table = onDisk ? onDisk->find(cache::kAudioUnitTableKey) : nullptr;
    return table != nullptr && table->asArray() ? table->asArray()->size() : 0;
}

}  // namespace

// Static initialisation starts no process, not the tool's version query and not the
// watchdog: the runner is built when the main window's layout is loaded.
TEST(StartupProcesses, NothingIsStartedBeforeMain)
{
    TestHome home;
    const ToolRun run = runTool(AUV_STATIC_INIT_PROBE, {}, home.path());
    // A probe that crashed before printing would also leave the output empty, so its exit status
    // is checked first.
    EXPECT_TRUE(run.exitedWith(0));
    EXPECT_EQ(run.output, "");
}

TEST_F(ControllerFixture, WithNeitherFileTheChecksumOfNothingIsWrittenAndTheTableIsEmpty)
{
    startController();
    EXPECT_FALSE(home.cacheFileExists());
    plist::Data emptyDigest(16);
    unsigned int length = 0;
    EVP_Digest("", 0, emptyDigest.data(), &length, EVP_md5(), nullptr);
    EXPECT_EQ(home.checksumOnDisk(), emptyDigest);
    EXPECT_EQ(rowCount(), 0);
    EXPECT_FALSE(settingsChanged);
}

TEST_F(ControllerFixture, AChecksumThatDoesNotMatchWipesTheTableAndKeepsTheRest)
{
    home.writeCache(*cacheWithHostEntry());
    home.writeChecksumBytes(plist::Data(16, 0xAB));
    startController();

    const auto onDisk = home.cacheOnDisk();
    ASSERT_TRUE(onDisk);
    // The wipe removes the key itself; it does not leave an empty array behind.
    EXPECT_EQ(onDisk->find(cache::kAudioUnitTableKey), nullptr);
    EXPECT_EQ(*onDisk->find("KaltoVersion")->asString(), "7.1");
    EXPECT_TRUE(cache::verifyCache(home.cachePath(), home.checksumPath()));
    EXPECT_EQ(rowCount(), 0);
    EXPECT_FALSE(settingsChanged);
}

TEST_F(ControllerFixture, AMatchingCacheIsShownByMakerWithoutTheHostsEntryWhichStaysOnDisk)
{
    home.writeCache(*cacheWithHostEntry());
    home.writeMatchingChecksum();
    startController();

    EXPECT_EQ(tableNames(), (std::vector<std::string>{"Chorus", "Reverb", "Zebra Delay"}));
    EXPECT_EQ(tableSizeOnDisk(home), 4u);
    EXPECT_FALSE(settingsChanged);

    EXPECT_EQ(view().columnWithIdentifier(column::kEnabled), 0);
    EXPECT_EQ(view().columnWithIdentifier(column::kRescan), 5);
    EXPECT_EQ(view().selectedColumn(), view().columnWithIdentifier(column::kManufacturer));
    const auto* checkBox = dynamic_cast<const toolkit::ButtonCell*>(&column(column::kEnabled).dataCell());
    ASSERT_NE(checkBox, nullptr);
    EXPECT_EQ(checkBox->buttonType(), toolkit::ButtonCell::kCheckBox);
    EXPECT_EQ(checkBox->imagePosition(), toolkit::ButtonCell::kImageOnly);
    const auto* rescan = dynamic_cast<const toolkit::ButtonCell*>(&column(column::kRescan).dataCell());
    ASSERT_NE(rescan, nullptr);
    EXPECT_EQ(rescan->buttonType(), toolkit::ButtonCell::kPushButton);
    EXPECT_EQ(rescan->title(), toolkit::localizedString("Rescan"));
}

TEST_F(ControllerFixture, ANonDictionaryCacheCountsAsNoCache)
{
    plist::Data notAPlist{'n', 'o', 'p', 'e'};
    bundle::writeFileBytesAtomically(home.cachePath(), notAPlist);
    home.writeMatchingChecksum();
    startController();
    EXPECT_EQ(xmlData, nullptr);
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(view().columnWithIdentifier(column::kEnabled), 0);
}

namespace {

// The dictionary is left open: a test appends its own keys and the closing tags. The empty table
// gives the wipe a key to remove.
const std::string kPlistHeader
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      "\t<key>AudioUnitTable</key>\n\t<array/>\n";

// Returns the raw text, because parsing it would hide a change of spelling such as 010 to 10. A
// file that cannot be read gives an empty string.
std::string textOnDisk(const TestHome& home)
{
    const auto bytes = bundle::readFileBytes(home.cachePath());
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

// The save at start-up after a checksum mismatch must not change what it did not read exactly.
TEST_F(ControllerFixture, TheWipeAfterAMismatchKeepsEveryValueAsWritten)
{
    // These are values that a plain read and write could alter: the first integer is 2^64 - 1, too
    // large for a signed 64-bit number, 010 could lose its leading zero and 1.50 its trailing one,
    // and XML 1.0 does not allow the two character references.
    const std::string kept[]
        = {"<date>4001-01-01T00:00:00Z</date>", "<integer>18446744073709551615</integer>",
            "<integer>010</integer>", "<string>a&#x0;b&#x1F;</string>", "<real>1.50</real>"};
    std::string text = kPlistHeader;
    for (std::size_t i = 0; i < std::size(kept); ++i)
        text += "\t<key>k" + std::to_string(i) + "</key>\n\t" + kept[i] + "\n";
    text += "</dict>\n</plist>\n";
    bundle::writeFileBytesAtomically(home.cachePath(), plist::Data(text.begin(), text.end()));
    home.writeChecksumBytes(plist::Data(16, 0xAB));
    startController();

    const std::string saved = textOnDisk(home);
    // The missing table key proves that the file was rewritten; an untouched file would hold all
    // the values too.
    EXPECT_EQ(saved.find(cache::kAudioUnitTableKey), std::string::npos) << saved;
    for (const std::string& value : kept)
        EXPECT_NE(saved.find(value), std::string::npos) << value << " in\n" << saved;
    EXPECT_TRUE(cache::verifyCache(home.cachePath(), home.checksumPath()));
}

TEST_F(ControllerFixture, ACacheWithAValueThatCannotBeReadExactlyIsLeftAsItIs)
{
    // 12abc is no integer, so nothing is loaded and the file keeps its bytes, despite a checksum
    // that would otherwise cause a wipe.
    const std::string text = kPlistHeader + "\t<key>n</key>\n\t<integer>12abc</integer>\n</dict>\n</plist>\n";
    const plist::Data bytes(text.begin(), text.end());
    bundle::writeFileBytesAtomically(home.cachePath(), bytes);
    home.writeChecksumBytes(plist::Data(16, 0xAB));
    startController();
    EXPECT_EQ(xmlData, nullptr);
    EXPECT_EQ(bundle::readFileBytes(home.cachePath()), bytes);
}

namespace {

// What a save killed between its two renames leaves: the new cache in place beside the old
// checksum, and, as temporary files of the dead writer, the new checksum and the old cache.
struct CutSave {
    plist::Data oldCache;
    plist::Data newCache;
};

// Makes two complete saves and then puts the first checksum back, so the new cache lies beside a
// checksum of the old one. The flags choose which temporary files are added, and the writer's
// process id becomes part of their names.
CutSave cutBetweenTheRenames(const TestHome& home, bool newChecksumLeft, bool oldCacheLeft, pid_t writer)
{
    CutSave cut;
    home.writeCache(*makeCache({makeEntry({"Old Reverb", "Acme", compDesc("aufx", "revb", "acme")})}));
    home.writeMatchingChecksum();
    cut.oldCache = *bundle::readFileBytes(home.cachePath());
    const plist::Data oldChecksum = *home.checksumOnDisk();
    home.writeCache(*makeCache({makeEntry({"New Reverb", "Acme", compDesc("aufx", "revb", "acme")}),
        makeEntry({"New Delay", "Beta", compDesc("aufx", "dlay", "beta")})}));
    cut.newCache = *bundle::readFileBytes(home.cachePath());
    home.writeMatchingChecksum();
    const plist::Data newChecksum = *home.checksumOnDisk();
    home.writeChecksumBytes(oldChecksum);
    // Written last and plainly: every save removes a dead writer's temporary files.
    const std::string folder = home.path() + "/Library/Caches/Kalto/";
    // For writer 1234 the names end in ".old-1234-2" and ".saving-1234-1".
    const std::string tag = "-" + std::to_string(writer) + "-";
    // A failed ASSERT returns from the lambda alone; the function around it carries on.
    const auto leave = [](const std::string& path, const plist::Data& bytes) {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    };
    if (oldCacheLeft)
        leave(folder + ".com.orvex.KaltoAudioUnits.plist.old" + tag + "2", cut.oldCache);
    if (newChecksumLeft)
        leave(folder + "..com.orvex.KaltoAudioUnitsCS.saving" + tag + "1", newChecksum);
    return cut;
}

// Gives the id of a process that has ended. The child leaves by _exit, which skips the exit
// handlers it inherited, and waitpid reaps it, since a zombie would still hold its id.
pid_t deadProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

}  // namespace

// The next start puts the pair right from what the dead writer left, says so, and wipes only
// when nothing left behind matches (or what is left belongs to a writer still running).
TEST_F(ControllerFixture, APairCutBetweenItsRenamesIsMendedFromTheLeftoversAtStartUp)
{
    // With both files left, either repair would give a matching pair, and completing the save
    // wins. With the old cache alone, it fits the checksum already in place. The last case names
    // this test's own process as the writer, so the same two files are passed over and the table
    // is cleared.
    const struct {
        const char* what;
        bool newChecksumLeft;
        bool oldCacheLeft;
        bool writerRuns;
        std::vector<std::string> shown;
        const char* notice;
    } cases[] = {
        {"both left: the save is completed", true, true, false, {"New Reverb", "New Delay"},
            "A save that was cut short has been completed: the component list is the one it saved."},
        {"the old cache left: the save is undone", false, true, false, {"Old Reverb"},
            "A save that was cut short has been undone: the component list is the one from before it."},
        {"nothing left: the table goes", false, false, false, {},
            "The component list was cleared because its checksum did not match. Kalto will scan every "
            "component again when it starts."},
        {"a running writer's files are not taken", true, true, true, {},
            "The component list was cleared because its checksum did not match. Kalto will scan every "
            "component again when it starts."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CutSave cut = cutBetweenTheRenames(
            home, c.newChecksumLeft, c.oldCacheLeft, c.writerRuns ? ::getpid() : deadProcess());
        startController();
        EXPECT_EQ(tableNames(), c.shown);
        EXPECT_TRUE(cache::verifyCache(home.cachePath(), home.checksumPath()));
        const auto& notice = outlet<toolkit::TextField>("startupNotice");
        EXPECT_FALSE(notice.isHidden());
        EXPECT_EQ(notice.stringValue(), toolkit::localizedString(c.notice));
        // Two names mean the completed save and one the undone save; a cleared cache equals
        // neither, so its bytes are not compared.
        if (!c.shown.empty()) {
            EXPECT_EQ(
                bundle::readFileBytes(home.cachePath()), c.shown.size() == 2 ? cut.newCache : cut.oldCache);
        }
        // The temporary names begin with a dot, so the listing needs QDir::Hidden to find them.
        const QStringList left = QDir(QString::fromStdString(home.path() + "/Library/Caches/Kalto"))
                                     .entryList({"*.saving-*", "*.old-*"}, QDir::Files | QDir::Hidden);
        if (!c.writerRuns) {
            EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
        }
        // The cases share one home, so files still there are removed before the next case.
        for (const QString& name : left)
            QFile::remove(QString::fromStdString(home.path() + "/Library/Caches/Kalto/") + name);
    }
}
