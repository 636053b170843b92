// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <atomic>
#include <chrono>
#include <thread>

#include "Application.h"
#include "FakeOwner.h"

using namespace toolkit;

// Calls the toolkit's free functions directly in the test process: string lookup, termination,
// background work, the bundle path and launching. Much of what they touch is shared by the whole
// process, so the tests take the translator out again and reset the terminate request for those
// that follow. The bundle path is left as the last test set it.
TEST(ToolkitLocalizedString, TranslatedKeysAndOthersAsThemselves)
{
    EXPECT_EQ(localizedString("NotInstalled"), "NotInstalled");  // no table loaded yet
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral("Localizable_en"), QStringLiteral(AUV_TEST_QM_DIR)));
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(localizedString("NotInstalled"), "Not installed");
    EXPECT_EQ(localizedString("Don't Save"), "Don't Save");
    EXPECT_EQ(localizedString("No such key"), "No such key");
    EXPECT_EQ(localizedString(""), "");
    QCoreApplication::removeTranslator(&translator);
}

TEST(ToolkitTerminate, TellsTheApplicationDelegateAndRecordsTheRequest)
{
    // Declared outside the block so that its counter can still be read after the nib has gone.
    FakeOwner owner;
    {
        const std::string dir = AUV_LAYOUT_DIR;
        auto nib = loadNib({dir + "/WaitWindow.ui"}, owner);  // makes the owner the app delegate
        ASSERT_TRUE(nib);
        // A request left over from earlier in the process would otherwise make the check after
        // terminate() pass by itself.
        resetTerminateRequest();
        EXPECT_FALSE(terminateWasRequested());
        terminate(nullptr);
        EXPECT_TRUE(terminateWasRequested());
        EXPECT_EQ(owner.terminateNotices, 1);
    }
    terminate(nullptr);  // the layout is gone: nobody left to tell
    EXPECT_EQ(owner.terminateNotices, 1);
    resetTerminateRequest();
}

TEST(ToolkitRunWhileAnimating, WorksOffTheMainThreadWhileItsEventsGoOn)
{
    // Atomic because the timer callback and the work run on different threads and each flag is
    // written while the other thread may run.
    std::atomic<bool> timerFired{false};
    std::atomic<bool> workDone{false};
    QThread* workThread = nullptr;
    QTimer::singleShot(10, [&] { timerFired = true; });
    runWhileAnimating([&] {
        workThread = QThread::currentThread();
        // Finishes only once the main thread has handled its timer, or gives up after 5 s.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // If runWhileAnimating blocked the main thread's events, the timer could not fire: the
        // loop would run to its deadline and timerFired would still be false below.
        while (!timerFired && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        workDone = true;
    });
    EXPECT_TRUE(workDone);
    EXPECT_TRUE(timerFired);
    EXPECT_NE(workThread, QThread::currentThread());
}

TEST(ToolkitApplicationBundle, PathCanBePlacedAndExecutablesLaunched)
{
    setApplicationBundlePath("/A/Host.app/Contents/Tools/Utility.app");
    EXPECT_EQ(applicationBundlePath(), "/A/Host.app/Contents/Tools/Utility.app");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = dir.filePath("launched");
    const QString script = dir.filePath("host");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("#!/bin/sh\ntouch '" + marker + "'\n").toUtf8());
    // The script has to be closed before it is launched: its text must be on disk, and Linux
    // refuses to execute a file that is open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_FALSE(launchApplication(dir.filePath("missing").toStdString()));
    ASSERT_TRUE(launchApplication(script.toStdString()));
    // The script runs in a process of its own, so the marker may appear after launchApplication
    // has returned.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!QFile::exists(marker) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(QFile::exists(marker));
}
