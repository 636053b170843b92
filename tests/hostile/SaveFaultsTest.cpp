// SPDX-License-Identifier: MIT
// The save and the start-up seen from outside, as real processes: the order of one save's
// file calls, a kill before each of them followed by a start-up, a failed folder sync and a
// double fault, and start-ups while another process rewrites the pair. The calls are recorded
// and cut by a preloaded shim (FileCallShim.c), so each step is hit on purpose, not by luck.

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CacheOpening.h"
#include "CacheStore.h"
#include "FileBytes.h"
#include "SaveLock.h"

namespace {

struct Step {
    std::string call;
    std::string path;  // names relative to the folder
    std::string second;
};

struct ChildRun {
    int exitCode = -1;
    bool crashed = false;  // ended by a signal
    std::string output;
};

// A home with the host's cache folder, as the utility and the save loop expect it.
class Home {
public:
    Home() { QDir(mDir.path()).mkpath("Library/Caches/Kalto"); }
    std::string path() const { return mDir.path().toStdString(); }
    std::string folder() const { return path() + "/Library/Caches/Kalto"; }
    std::string cachePath() const { return folder() + "/com.orvex.KaltoAudioUnits.plist"; }
    std::string checksumPath() const { return folder() + "/.com.orvex.KaltoAudioUnitsCS"; }
    std::string logPath() const { return path() + "/calls.log"; }
    std::optional<plist::Data> cacheBytes() const { return bundle::readFileBytes(cachePath()); }

    // Runs a program with this home and the shim's settings (none: no shim).
    ChildRun run(const std::string& program, const QStringList& arguments,
        const std::vector<std::pair<QString, QString>>& shim = {}) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", QString::fromStdString(path()));
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        if (!shim.empty()) {
            environment.insert("LD_PRELOAD", FILE_CALL_SHIM);
            environment.insert("AUV_SHIM_FOLDER", QString::fromStdString(folder()));
            // A sanitized program would refuse a library loaded before its runtime.
            environment.insert("ASAN_OPTIONS",
                environment.value("ASAN_OPTIONS") + (environment.contains("ASAN_OPTIONS") ? ":" : "")
                    + "verify_asan_link_order=0");
            for (const auto& [name, value] : shim)
                environment.insert(name, value);
        }
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QString::fromStdString(program), arguments);
        ChildRun run;
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << program << " did not end";
            return run;
        }
        run.crashed = process.exitStatus() == QProcess::CrashExit;
        run.exitCode = process.exitCode();
        run.output = process.readAll().toStdString();
        return run;
    }

    std::vector<Step> steps() const
    {
        std::vector<Step> steps;
        std::ifstream log(logPath());
        std::string line;
        const std::string prefix = folder() + "/";
        const auto relative = [&](std::string p) {
            return p.compare(0, prefix.size(), prefix) == 0 ? p.substr(prefix.size())
                : p == folder()                             ? "."
                                                            : p;
        };
        while (std::getline(log, line)) {
            std::istringstream fields(line);
            std::string number;
            Step step;
            fields >> number >> step.call >> step.path >> step.second;
            step.path = relative(step.path);
            step.second = relative(step.second);
            steps.push_back(step);
        }
        return steps;
    }

    // True when the checksum file holds the MD5 of the cache file's bytes and the salt.
    bool pairMatches() const { return cache::verifyCache(cachePath(), checksumPath()); }

private:
    QTemporaryDir mDir;
};

const std::string kSaveLoop = SAVE_LOOP;
const std::string kProbe = HANDOFF_PROBE;
constexpr int kEntries = 40;

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The two writers of the pair the tests drive: the save loop's one save, and the utility's own
// controller saving an untick on OK.
struct Writer {
    const char* what;
    std::string program;
    QStringList arguments;
};

std::vector<Writer> writers(const Home& home)
{
    const QString folder = QString::fromStdString(home.folder());
    return {
        {"the cache store's save", kSaveLoop, {"next", folder, QString::number(kEntries)}},
        {"the utility's OK", kProbe, {"untick", "ok"}},
    };
}

// Both start from generation 0 of the save loop's cache, a pair the host could have written.
void writeOldPair(const Home& home)
{
    const ChildRun made
        = home.run(kSaveLoop, {"once", QString::fromStdString(home.folder()), QString::number(kEntries)});
    ASSERT_EQ(made.exitCode, 0) << made.output;
}

int indexOf(const std::vector<Step>& steps, const std::string& call, const std::string& second)
{
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].call == call && steps[i].second == second)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

// The two renames follow each other at once: nothing between them (a folder sync takes
// milliseconds on a real disk, and a kill there leaves a mismatched pair). Both new files are
// synced and the old cache kept before the first; the folder is synced after the second.
TEST(SaveSteps, TheFolderIsSyncedOnlyAfterBothRenames)
{
    const Home home;
    for (const Writer& writer : writers(home)) {
        SCOPED_TRACE(writer.what);
        writeOldPair(home);
        QFile::remove(QString::fromStdString(home.logPath()));
        const ChildRun run = home.run(
            writer.program, writer.arguments, {{"AUV_SHIM_LOG", QString::fromStdString(home.logPath())}});
        ASSERT_FALSE(run.crashed) << run.output;
        const std::vector<Step> steps = home.steps();
        const int cacheRename = indexOf(steps, "rename", "com.orvex.KaltoAudioUnits.plist");
        const int checksumRename = indexOf(steps, "rename", ".com.orvex.KaltoAudioUnitsCS");
        ASSERT_GE(cacheRename, 0);
        ASSERT_EQ(checksumRename, cacheRename + 1) << "the renames are not back to back";
        int stagedSyncs = 0;
        bool keptOld = false;
        for (int i = 0; i < cacheRename; ++i) {
            if (steps[i].call == "fdatasync" && startsWith(steps[i].path, "."))
                ++stagedSyncs;
            keptOld
                = keptOld || (steps[i].call == "link" && steps[i].path == "com.orvex.KaltoAudioUnits.plist");
        }
        EXPECT_EQ(stagedSyncs, 2) << "both new files are synced before the renames";
        EXPECT_TRUE(keptOld) << "the old cache is kept aside before it is replaced";
        bool folderSynced = false;
        for (std::size_t i = checksumRename + 1; i < steps.size(); ++i)
            folderSynced = folderSynced || (steps[i].call == "fsync" && steps[i].path == ".");
        EXPECT_TRUE(folderSynced) << "the renames are made durable after both";
        EXPECT_TRUE(home.pairMatches());
    }
}

// Killed just before any one step of its save, then started again: the start-up ends with a
// matching pair that holds every entry of the old cache or of the new one, never a wiped table.
TEST(SaveSteps, AKillBeforeAnyStepEndsInTheOldOrTheNewPairAfterTheNextStart)
{
    const Home home;
    for (const Writer& writer : writers(home)) {
        SCOPED_TRACE(writer.what);
        // The whole save once, to learn its steps and its result.
        writeOldPair(home);
        const plist::Data oldCache = *home.cacheBytes();
        QFile::remove(QString::fromStdString(home.logPath()));
        home.run(
            writer.program, writer.arguments, {{"AUV_SHIM_LOG", QString::fromStdString(home.logPath())}});
        const plist::Data newCache = *home.cacheBytes();
        ASSERT_NE(oldCache, newCache);
        const int stepCount = static_cast<int>(home.steps().size());
        ASSERT_GE(stepCount, 7);

        for (int killAt = 1; killAt <= stepCount; ++killAt) {
            SCOPED_TRACE("killed before step " + std::to_string(killAt));
            writeOldPair(home);
            const ChildRun killed
                = home.run(writer.program, writer.arguments, {{"AUV_SHIM_KILL_AT", QString::number(killAt)}});
            ASSERT_TRUE(killed.crashed) << killed.output;
            // The next start: the utility's own start-up, which leaves at once.
            const ChildRun started = home.run(kProbe, {"cancel"});
            ASSERT_EQ(started.exitCode, 0) << started.output;
            EXPECT_TRUE(home.pairMatches());
            const auto onDisk = home.cacheBytes();
            EXPECT_TRUE(onDisk == oldCache || onDisk == newCache) << "neither the old nor the new cache";
            const QStringList left = QDir(QString::fromStdString(home.folder()))
                                         .entryList({"*.saving-*", "*.old-*"}, QDir::Files | QDir::Hidden);
            EXPECT_TRUE(left.isEmpty()) << "left after the start: " << left.join(' ').toStdString();
        }
    }
}

// A folder sync that fails after the renames: the new pair is in place but may not survive a
// power loss, so the save is reported as failed, naming the folder.
TEST(SaveSteps, AFailedFolderSyncIsReportedNotCountedAsSaved)
{
    const Home home;
    writeOldPair(home);
    const ChildRun run
        = home.run(kSaveLoop, {"next", QString::fromStdString(home.folder()), QString::number(kEntries)},
            {{"AUV_SHIM_FAIL", "fsync:1:5"}});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(home.folder() + ": Input/output error"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("saved"), std::string::npos) << run.output;
    EXPECT_TRUE(home.pairMatches());
}

// No second link to the old cache (a file system without links), then the checksum's rename
// fails: the old cache, kept as a copy instead, is put back, so both old files remain.
TEST(SaveSteps, AFailedLinkThenAFailedChecksumRenameLeaveBothOldFiles)
{
    const Home home;
    writeOldPair(home);
    const plist::Data oldCache = *home.cacheBytes();
    const auto oldChecksum = bundle::readFileBytes(home.checksumPath());
    const ChildRun run
        = home.run(kSaveLoop, {"next", QString::fromStdString(home.folder()), QString::number(kEntries)},
            {{"AUV_SHIM_FAIL", "link:1:1,rename:2:16"}});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("Device or resource busy"), std::string::npos) << run.output;
    EXPECT_EQ(home.cacheBytes(), oldCache);
    EXPECT_EQ(bundle::readFileBytes(home.checksumPath()), oldChecksum);
    const QStringList left = QDir(QString::fromStdString(home.folder()))
                                 .entryList({"*.saving-*", "*.old-*"}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

// The host rewrites the pair again and again, as it does while it scans: each start-up must
// read a matching pair, never take a cache and a checksum of different saves for a mismatch.
TEST(StartUp, AWriterRewritingThePairNeverMakesTheStartUpWipe)
{
    const Home home;
    writeOldPair(home);
    QProcess writer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(home.path()));
    // Without syncs the writer spends its time in the renames, where a reader can be torn.
    environment.insert("LD_PRELOAD", FILE_CALL_SHIM);
    environment.insert("AUV_SHIM_NO_SYNC", "1");
    environment.insert("ASAN_OPTIONS", "verify_asan_link_order=0");
    writer.setProcessEnvironment(environment);
    writer.start(QString::fromStdString(kSaveLoop), {"save", QString::fromStdString(home.folder()), "20"});
    ASSERT_TRUE(writer.waitForReadyRead(10000));

    constexpr int kStarts = 1500;
    int mismatched = 0;
    int tornSingleReads = 0;
    for (int i = 0; i < kStarts; ++i) {
        if (!cache::loadAndVerifyCache(home.cachePath(), home.checksumPath()).verified)
            ++tornSingleReads;
        const cache::OpenedCache opened
            = cache::openCache(home.cachePath(), home.checksumPath(), cache::OpenMode::MendFromLeftovers);
        if (!opened.verified || !opened.dictionary)
            ++mismatched;
    }
    writer.kill();
    writer.waitForFinished();
    std::printf("%d starts beside a writer: %d mismatched; a single read of the pair was torn %d times\n",
        kStarts, mismatched, tornSingleReads);
    EXPECT_EQ(mismatched, 0);
}

// A host that takes its time between its two renames (it reads the new cache back for the
// digest, syncs), with and without a dead writer's stale kept copy of the older cache beside
// the pair: no start-up beside it takes the half-written pair for a mismatch (which would wipe
// the host's new table) or puts the older cache back over it.
TEST(StartUp, AHostPausingBetweenItsRenamesNeverLosesItsTable)
{
    struct Case {
        int pauseMs;
        bool stale;
    };
    const Case cases[] = {{0, false}, {200, false}, {500, false}, {1000, false}, {3000, false}, {0, true},
        {200, true}, {500, true}, {1000, true}, {3000, true}};
    constexpr int kSaves = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE("pause " + std::to_string(c.pauseMs) + " ms" + (c.stale ? ", stale kept copy" : ""));
        const Home home;
        writeOldPair(home);
        QProcess host;
        QStringList arguments{"host", QString::fromStdString(home.folder()), QString::number(kEntries),
            QString::number(c.pauseMs), QString::number(kSaves)};
        if (c.stale)
            arguments << "stale";
        host.start(QString::fromStdString(kSaveLoop), arguments);
        ASSERT_TRUE(host.waitForStarted());
        int starts = 0;
        int lost = 0;
        int rolledBack = 0;
        int waited = 0;
        while (host.state() != QProcess::NotRunning) {
            const cache::OpenedCache opened
                = cache::openCache(home.cachePath(), home.checksumPath(), cache::OpenMode::MendFromLeftovers);
            ++starts;
            lost += opened.verified && opened.dictionary ? 0 : 1;
            rolledBack += opened.mended == cache::Mending::CacheRolledBack ? 1 : 0;
            waited += opened.waitedForWriter ? 1 : 0;
            host.waitForFinished(5);
        }
        ASSERT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
        std::printf("pause %d ms%s: %d starts, %d waited for the host, %d lost, %d rolled back\n", c.pauseMs,
            c.stale ? " with a stale kept copy" : "", starts, waited, lost, rolledBack);
        EXPECT_EQ(lost, 0);
        EXPECT_EQ(rolledBack, 0);
        const ChildRun check = home.run(
            kSaveLoop, {"check", QString::fromStdString(home.folder()), QString::number(kEntries)});
        EXPECT_EQ(check.output, "generation " + std::to_string(kSaves) + "\n")
            << "the host's last save stands";
        if (c.pauseMs >= 500) {
            EXPECT_GT(waited, 0) << "no start-up met the host between its renames";
        }
    }
}

// A writer's leftovers are removed by the next start that finds the pair whole and the lock
// free; those of a writer that still runs stay.
TEST(StartUp, LeftoversOfDeadWritersGoOnceThePairMatches)
{
    const Home home;
    writeOldPair(home);
    const std::string dead = home.folder() + "/.com.orvex.KaltoAudioUnits.plist.old-4194303-0";
    const std::string deadChecksum = home.folder() + "/..com.orvex.KaltoAudioUnitsCS.saving-4194303-1";
    const std::string alive
        = home.folder() + "/.com.orvex.KaltoAudioUnits.plist.saving-" + std::to_string(::getpid()) + "-9";
    for (const std::string& path : {dead, deadChecksum, alive})
        ASSERT_TRUE(QFile(QString::fromStdString(home.cachePath())).copy(QString::fromStdString(path)));
    {
        // Not while another utility holds the lock: it may be writing them.
        auto held = cache::SaveLock::take(home.cachePath());
        ASSERT_TRUE(held);
        EXPECT_TRUE(
            cache::openCache(home.cachePath(), home.checksumPath(), cache::OpenMode::MendFromLeftovers)
                .verified);
        EXPECT_TRUE(QFile::exists(QString::fromStdString(dead)));
    }
    EXPECT_TRUE(cache::openCache(home.cachePath(), home.checksumPath(), cache::OpenMode::ReadOnly).verified);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(dead))) << "a read-only look removes nothing";
    EXPECT_TRUE(
        cache::openCache(home.cachePath(), home.checksumPath(), cache::OpenMode::MendFromLeftovers).verified);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dead)));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(deadChecksum)));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(alive)));
}

// Two utilities never interleave their renames: while one holds the save lock, another's save
// waits, and goes ahead once the lock is free.
TEST(SaveSteps, AUtilitySavesOnlyWhileNoOtherHoldsTheLock)
{
    const Home home;
    writeOldPair(home);
    const plist::Data before = *home.cacheBytes();
    std::optional<bundle::Expected<cache::SaveLock, cache::SaveFailure>> held(
        cache::SaveLock::take(home.cachePath()));
    ASSERT_TRUE(*held);
    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(home.path()));
    other.setProcessEnvironment(environment);
    other.start(QString::fromStdString(kSaveLoop),
        {"next", QString::fromStdString(home.folder()), QString::number(kEntries)});
    ASSERT_TRUE(other.waitForStarted());
    EXPECT_FALSE(other.waitForFinished(500)) << "the other save did not wait for the lock";
    EXPECT_EQ(home.cacheBytes(), before);
    held.reset();
    ASSERT_TRUE(other.waitForFinished(10000));
    EXPECT_EQ(other.exitCode(), 0);
    EXPECT_NE(home.cacheBytes(), before);
    EXPECT_TRUE(home.pairMatches());
}
