// SPDX-License-Identifier: MIT
// Once a way out has begun, input that was already queued must not run: the host starts once
// and nothing is saved after the changes were discarded. The utility runs in a child process
// with its real event loop; every step is queued before the first one runs.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTest>

#include <thread>

#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "CacheStore.h"
#include "ResultCode.h"
#include "TestHome.h"

namespace {

enum class OnDisk { Untouched, SavedWithUntick, SavedWithoutTable };

struct HandOffCase {
    QStringList steps;
    OnDisk expected;
    bool unsavedAtEnd;  // discarded changes stay unsaved; an edit after the hand-off adds none
};

const HandOffCase kCases[] = {
    {{"untick", "ok", "ok"}, OnDisk::SavedWithUntick, false},
    {{"untick", "cancel", "ok"}, OnDisk::Untouched, true},
    {{"untick", "rescanAll", "confirmRescanAll", "ok"}, OnDisk::SavedWithoutTable, false},
    {{"untick", "quit", "dontSave", "ok"}, OnDisk::Untouched, true},
    {{"untick", "ok", "rescanAll"}, OnDisk::SavedWithUntick, false},
    {{"ok", "untick"}, OnDisk::Untouched, false},
    // Rescan Selected of every row, queued behind each way out: no validation runs.
    {{"untick", "select", "ok", "rescanSelected"}, OnDisk::SavedWithUntick, false},
    {{"untick", "select", "cancel", "rescanSelected"}, OnDisk::Untouched, true},
    {{"untick", "select", "rescanAll", "confirmRescanAll", "rescanSelected"}, OnDisk::SavedWithoutTable,
        false},
};

int launchesRecorded(const TestHome& home)
{
    QFile mark(QString::fromStdString(home.path() + "/host-launched"));
    if (!mark.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<int>(mark.readAll().count('\n'));
}

void runHandOff(const HandOffCase& handOff)
{
    TestHome home;
    home.installComponent("Amp", "aufx", "ampl", "acme");
    home.installComponent("Delay", "aufx", "dely", "beta");
    home.writeCache(*makeCache({
        makeEntry(
            {"Amp", "Acme", compDesc("aufx", "ampl", "acme"), result::kPassed, plist::Value::boolean(true)}),
        makeEntry({"Delay", "Beta", compDesc("aufx", "dely", "beta"), result::kPassed,
            plist::Value::boolean(true)}),
    }));
    home.writeMatchingChecksum();
    const auto before = bundle::readFileBytes(home.cachePath());

    const QString validations = QString::fromStdString(home.path() + "/validations");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FAKE_TESMO_RUNS"), validations);
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(AUV_HANDOFF_PROBE), handOff.steps);
    ASSERT_TRUE(probe.waitForFinished(20000));
    const QString output = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_EQ(probe.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("settingsChanged %1").arg(handOff.unsavedAtEnd ? 1 : 0)))
        << output.toStdString();

    // The host is started detached: wait for its first mark, then give a second one time.
    EXPECT_TRUE(QTest::qWaitFor([&home] { return launchesRecorded(home) > 0; }, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(launchesRecorded(home), 1);
    EXPECT_FALSE(QFile::exists(validations)) << "a validation ran after the way out";

    const auto onDisk = home.cacheOnDisk();
    ASSERT_TRUE(onDisk);
    EXPECT_TRUE(cache::verifyCache(home.cachePath(), home.checksumPath()));
    const plist::Value* table = onDisk->find(cache::kAudioUnitTableKey);
    switch (handOff.expected) {
    case OnDisk::Untouched:
        EXPECT_TRUE(bundle::readFileBytes(home.cachePath()) == before);
        break;
    case OnDisk::SavedWithoutTable:
        EXPECT_EQ(table, nullptr);
        break;
    case OnDisk::SavedWithUntick:
        ASSERT_TRUE(table != nullptr && table->asArray() && table->asArray()->size() == 2);
        EXPECT_EQ(*table->asArray()->at(0).asDictionary()->find(entry::kEnable)->asBoolean(), false);
        EXPECT_EQ(*table->asArray()->at(1).asDictionary()->find(entry::kEnable)->asBoolean(), true);
        break;
    }
}

}  // namespace

TEST(HandOff, QueuedInputAfterAWayOutDoesNothing)
{
    for (const HandOffCase& handOff : kCases) {
        SCOPED_TRACE(handOff.steps.join(' ').toStdString());
        runHandOff(handOff);
    }
}
