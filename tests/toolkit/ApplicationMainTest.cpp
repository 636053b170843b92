// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Runs the probe program as a separate process against a bundle folder built in a temporary
// directory, and judges it by its exit code, standard output and standard error. Each test lays
// out the folder first, hands its path to runProbe and reads the returned ProbeRun. The
// environment is set per child process, so the test process keeps its own platform and language.
struct ProbeRun {
    int exitCode = -1;
    QStringList lines;
    QString errors;
};

ProbeRun runProbe(const QString& bundlePath)
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LANG", "de_DE.UTF-8");  // no German table: English is the fallback
    env.insert("LANGUAGE", "de");
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(AUV_PROBE_PATH), {bundlePath});
    ProbeRun run;
    // A probe still running after 20 s yields the initial exit code -1 and no lines, which matches
    // neither test's expectation.
    if (!probe.waitForFinished(20000))
        return run;
    run.exitCode = probe.exitCode();
    // Skipping empty parts drops the piece after the final newline, so the last element is the
    // probe's "status" line.
    run.lines = QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    run.errors = QString::fromUtf8(probe.readAllStandardError());
    return run;
}

}  // namespace

TEST(ToolkitApplicationMain, LoadsTheBundlesLayoutsAndTableThenRunsUntilTerminate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bundle = dir.filePath("Probe.app");
    const QString resources = bundle + "/Contents/Resources";
    ASSERT_TRUE(QDir().mkpath(resources));
    for (const char* name : {"MainMenu.ui", "ValidationLog.ui", "WaitWindow.ui"}) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(AUV_LAYOUT_DIR "/") + name, resources + "/" + name));
    }
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(AUV_TEST_QM_DIR "/Localizable_en.qm"), resources + "/Localizable_en.qm"));

    const ProbeRun run = runProbe(bundle);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.lines.filter(QRegularExpression("^outlet ")).size(), 33);
    EXPECT_TRUE(run.lines.contains("outlet outlineView"));
    EXPECT_TRUE(run.lines.contains("text Not installed"));
    // The order matters: "worked" is printed once runWhileAnimating has returned, "will terminate"
    // by the delegate, and the status after applicationMain has come back to main.
    const QStringList ending{"worked", "will terminate", "status 0"};
    ASSERT_GE(run.lines.size(), ending.size());
    EXPECT_EQ(run.lines.mid(run.lines.size() - ending.size()), ending);
}

TEST(ToolkitApplicationMain, WithoutLayoutsItFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bundle = dir.filePath("Empty.app");
    ASSERT_TRUE(QDir().mkpath(bundle + "/Contents/Resources"));
    const ProbeRun run = runProbe(bundle);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.lines, QStringList{"status 1"});
    // Not without a word: the folder that has no layouts is named.
    EXPECT_TRUE(run.errors.contains(bundle + "/Contents/Resources: no window layouts"))
        << run.errors.toStdString();
}
