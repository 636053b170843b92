// SPDX-License-Identifier: MIT
// What changed since the host's scan (Updated, the Changed filter, components not in the list),
// where a component lives (its path, Show in Folder, Copy Path), and Export List….

#include <QAbstractButton>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <chrono>

#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "Columns.h"
#include "ComponentBundleWriter.h"
#include "ControllerFixture.h"
#include "FourCharCode.h"
#include "ResultCode.h"
#include "Workspace.h"

namespace {

// Checks the window against a home folder whose installed bundles and cached list disagree on
// purpose. Each fixture installs bundles, writes the cache and then a checksum that fits it, and
// only then starts the controller, which would wipe a list it cannot trust. The change cases read
// the result through tooltips, images, the status line and the rows, then rescan, rewrite a bundle
// or replace the list on disk and read again. The export cases write the table to a file and have
// Python parse it, so that the quoting is judged by an independent reader.
plist::Value on()
{
    return plist::Value::boolean(true);
}

// A bundle of one component "acme"/subtype whose Info.plist declares version.
registry::BundleSpec bundleDeclaring(
    const std::string& name, const std::string& subtype, std::uint32_t version)
{
    // No thng resource is added here, so the version in the Info.plist is the only one the bundle
    // carries until a caller pushes one.
    registry::BundleSpec bundle;
    bundle.name = name;
    registry::AudioComponentSpec listed;
    listed.type = "aufx";
    listed.subtype = subtype;
    listed.manufacturer = "acme";
    // One byte each for major, minor and patch in the low three bytes: 0x020100 is shown as 2.1.0.
    listed.version = version;
    listed.name = "Acme: " + name;
    bundle.audioComponents.push_back(listed);
    return bundle;
}

}  // namespace

// Five bundles against three entries: Amp differs in version, Same agrees, Gone has an entry but
// no bundle, and the two extras have a bundle but no entry. The counts in the cases below all
// follow from this set.
class ChangesTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        // Amp needs the resource because a rescan reads its version from there. Without one the
        // entry would end up with no version, and the rescan could not store 0x010300.
        home.installComponentWithResource("Amp", "aufx", "ampl", "acme", 0x010300);
        home.installComponent("Same", "aufx", "same", "acme", 0x020000);
        home.installComponent("Extra One", "aufx", "ext1", "acme");
        home.installComponent("Extra Two", "aufx", "ext2", "acme");
        home.installComponent("Host Synth", "aumu", "vbrx", "tqvk");  // the host keeps it out
        // Amp was scanned as 0x010203 and is installed as 0x010300, so it counts as updated. Same
        // has 0x020000 on both sides.
        home.writeCache(*makeCache({makeEntry({"Amp", "Acme", compDesc("aufx", "ampl", "acme"),
                                        result::kPassed, on(), 0x010203}),
            makeEntry({"Same", "Acme", compDesc("aufx", "same", "acme"), result::kPassed, on(), 0x020000}),
            makeEntry({"Gone", "Acme", compDesc("aufx", "gone", "acme"), result::kPassed, on(), 0x010000})}));
        home.writeMatchingChecksum();
        // The two extras guarantee that the line will appear, so its appearance serves as the
        // signal that the comparison is done. The wait gives up after 200 turns of 10 ms, about
        // two seconds, and leaves the failure to the case's own expectations.
        startController();
        // Worked out once the window is up, at a later turn of the event loop.
        for (int turn = 0; turn < 200 && notInList().isHidden(); ++turn)
            QTest::qWait(10);
    }
    // The environment belongs to the whole process, so a result forced in one case would reach the
    // next. The destructor runs even when an ASSERT ends a case early.
    ~ChangesTest() override { ::unsetenv("FAKE_TESMO_RESULT"); }

    // Asks the controller directly, as the table does for a cell under the pointer. An empty
    // string means that the cell has no tooltip.
    std::string tip(std::string_view identifier, const std::string& name)
    {
        return controller().outlineViewToolTipForTableColumnByItem(
            view(), column(identifier), itemNamed(name));
    }
    std::string statusLine() { return outlet<toolkit::TextField>("statusLine").stringValue(); }
    toolkit::TextField& notInList() { return outlet<toolkit::TextField>("notInListLine"); }
};

TEST_F(ChangesTest, AnUpdatedComponentIsMarkedCountedAndFiltered)
{
    // All three entries are switched on, yet the line says "2 on": Gone has no bundle and is
    // counted under "not installed" instead.
    EXPECT_EQ(statusLine(),
        "3 components \u00b7 2 on \u00b7 0 failed \u00b7 0 crashed \u00b7 1 not installed \u00b7 1 updated");
    // Finding the text at position 0 makes this a starts-with test. The version line comes first
    // in the validation tooltip and the rest of the tooltip follows the line break.
    EXPECT_EQ(tip(column::kValidation, "Amp").rfind("Installed version 1.3.0, scanned as 1.2.3\n", 0), 0u)
        << tip(column::kValidation, "Amp");
    EXPECT_EQ(tip(column::kVersion, "Amp"), "Installed version 1.3.0, scanned as 1.2.3");
    EXPECT_EQ(tip(column::kVersion, "Same"), "");
    EXPECT_EQ(
        controller().outlineViewImageForTableColumnByItem(view(), column(column::kVersion), itemNamed("Amp")),
        toolkit::StatusImage::Updated);
    EXPECT_EQ(controller().outlineViewImageForTableColumnByItem(
                  view(), column(column::kVersion), itemNamed("Same")),
        toolkit::StatusImage::None);

    // The first click leaves just the updated row; the second must bring back all three, Gone
    // included.
    qobject_cast<QAbstractButton*>(widget("changedOnlyToggle"))->click();
    EXPECT_EQ(tableNames(), std::vector<std::string>{"Amp"});
    qobject_cast<QAbstractButton*>(widget("changedOnlyToggle"))->click();
    EXPECT_EQ(rowCount(), 3);

    // A revalidation stores the version the bundle declares: nothing is updated any more.
    edit(column::kRescan, itemNamed("Amp"), true);
    // The entry now holds the installed version, so both sides of the comparison are 1.3.0 and the
    // mark goes without a restart.
    EXPECT_EQ(entryOfItem(itemNamed("Amp")).find(entry::kVers)->asInteger(), 0x010300);
    EXPECT_EQ(tip(column::kVersion, "Amp"), "");
    // "updated" disappears at zero, while "failed" and "crashed" stay in the line with their 0.
    EXPECT_EQ(
        statusLine(), "3 components \u00b7 2 on \u00b7 0 failed \u00b7 0 crashed \u00b7 1 not installed");
    // Typing in the filter counts the shown rows, and the entries as they are now.
    qobject_cast<QLineEdit*>(widget("filterField"))->setText("Amp");
    // The filter adds "1 shown" at the end. The counts before it still cover the whole table, not
    // just the row left in view.
    EXPECT_EQ(statusLine(),
        "3 components \u00b7 2 on \u00b7 0 failed \u00b7 0 crashed \u00b7 1 not installed \u00b7 1 shown");
}

// A bundle whose Info.plist and resource declare different versions is compared with the version
// a Rescan reads and stores (the resource's), so that a Rescan clears the mark.
TEST_F(ChangesTest, ABundleDeclaringTwoVersionsIsComparedAsARescanReadsIt)
{
    // The Info.plist says 1.0.0, the same as the cached entry below, so a comparison with the
    // plist alone would find no change. Only the resource's 0x010100 can produce the mark.
    registry::BundleSpec bundle = bundleDeclaring("Vintage", "vntg", 0x010000);
    registry::ThngSpec thng;
    // The three codes must be those of the Info.plist component and of the cache entry, or the
    // resource would describe some other component.
    thng.type = registry::fourCharCode("aufx").value();
    thng.subType = registry::fourCharCode("vntg").value();
    thng.manufacturer = registry::fourCharCode("acme").value();
    thng.version = 0x010100;
    bundle.thngs.push_back(thng);
    ASSERT_TRUE(registry::writeComponentBundle(home.componentsFolder(), bundle));
    // Replaces the three entries from SetUp with this single one; the second start then loads it.
    home.writeCache(*makeCache(
        {makeEntry({"Vintage", "Acme", compDesc("aufx", "vntg", "acme"), result::kPassed, on(), 0x010000})}));
    home.writeMatchingChecksum();
    startController();
    // Worked out once the window is up, at a later turn of the event loop.
    for (int turn = 0; turn < 200 && tip(column::kVersion, "Vintage").empty(); ++turn)
        QTest::qWait(10);
    EXPECT_EQ(tip(column::kVersion, "Vintage"), "Installed version 1.1.0, scanned as 1.0.0");

    edit(column::kRescan, itemNamed("Vintage"), true);
    // The rescan stores 0x010100 from the resource. Had it stored the plist's 0x010000, the mark
    // would come back at the next comparison.
    EXPECT_EQ(entryOfItem(itemNamed("Vintage")).find(entry::kVers)->asInteger(), 0x010100);
    EXPECT_EQ(tip(column::kVersion, "Vintage"), "");
    EXPECT_EQ(statusLine().find("updated"), std::string::npos) << statusLine();
}

// A bundle rewritten while the window is open (no call tells the utility; the registry watches
// the folders) shows in its row, the counts and the Changed filter within a second.
TEST_F(ChangesTest, ABundleUpdatedWhileTheWindowIsOpenShowsWithinASecond)
{
    // The filter is on before the bundle changes, so Same has to enter a table that is already
    // filtered.
    qobject_cast<QAbstractButton*>(widget("changedOnlyToggle"))->click();
    ASSERT_EQ(tableNames(), std::vector<std::string>{"Amp"});
    // Same goes from 2.0.0 to 2.1.0 on disk while its entry keeps 0x020000.
    ASSERT_TRUE(
        registry::writeComponentBundle(home.componentsFolder(), bundleDeclaring("Same", "same", 0x020100)));
    // Half a second of slack beyond the promised second, on a clock that does not jump when the
    // system time is set.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    // The wait has to run the event loop, since a plain sleep would keep the window from reacting
    // to the change at all. On a time-out the expectation below fails and prints the line as it
    // stood.
    while (statusLine().find("2 updated") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        QTest::qWait(20);
    EXPECT_EQ(statusLine(),
        "3 components \u00b7 2 on \u00b7 0 failed \u00b7 0 crashed \u00b7 1 not installed \u00b7 2 updated "
        "\u00b7 2 shown");
    EXPECT_EQ(tip(column::kVersion, "Same"), "Installed version 2.1.0, scanned as 2.0.0");
    EXPECT_EQ(tableNames(), (std::vector<std::string>{"Amp", "Same"}));
}

TEST_F(ChangesTest, InstalledComponentsMissingFromTheListAreCountedByName)
{
    // Extra One and Extra Two make the count of 2. Host Synth is installed and unlisted too, but
    // appears neither in the count nor in the tooltip.
    EXPECT_FALSE(notInList().isHidden());
    EXPECT_EQ(notInList().stringValue(), "2 installed components are not in Kalto's list yet");
    EXPECT_EQ(widget("notInListLine")->toolTip().toStdString(), "acme: Extra One\nacme: Extra Two");
}

// Kalto's scan while the window is open lists the missing components, one and then the other;
// the list taken by Reload is counted again, and once it lists every installed component (the
// host's own aside) the line goes.
TEST_F(ChangesTest, TheNotInListLineIsHiddenOnceEveryInstalledComponentIsListed)
{
    ASSERT_FALSE(notInList().isHidden());
    const struct {
        const char* what;
        // Each scan repeats the extras of the one before, so the number still missing falls from 2
        // to 1 to 0.
        std::vector<std::pair<std::string, std::string>> extras;  // name, subtype
        bool hidden;
        std::string line;
    } scans[] = {
        {"one still missing", {{"Extra One", "ext1"}}, false,
            "1 installed component is not in Kalto's list yet"},
        {"every one listed", {{"Extra One", "ext1"}, {"Extra Two", "ext2"}}, true, ""},
    };
    for (const auto& scan : scans) {
        SCOPED_TRACE(scan.what);
        // Leaves an unsaved edit for the save below. It is made anew in each pass because the
        // reloaded list has Same switched on again.
        edit(column::kEnabled, itemNamed("Same"), false);
        std::vector<plist::DictionaryRef> listed = {
            makeEntry({"Amp", "Acme", compDesc("aufx", "ampl", "acme"), result::kPassed, on(), 0x010203}),
            makeEntry({"Same", "Acme", compDesc("aufx", "same", "acme"), result::kPassed, on(), 0x020000})};
        for (const auto& [name, subtype] : scan.extras)
            listed.push_back(makeEntry({name, "Acme", compDesc("aufx", subtype, "acme"), 2, on(), 0x010203}));
        // Written behind the controller's back, with a checksum that fits, as a scan by the host
        // would leave it.
        home.writeCache(*makeCache(listed));
        home.writeMatchingChecksum();
        // The save must notice that the list on disk is no longer the one it loaded, and ask
        // before writing over it.
        controller().save(nullptr);
        QMessageBox* sheet = openSheet();
        ASSERT_NE(sheet, nullptr) << "Kalto's new list was not noticed";
        pressSheetButton(sheet, QString::fromStdString(toolkit::localizedString("Reload")));
        // Gone is not in the new lists, so the table has 3 rows after the first pass (Amp, Same,
        // Extra One) and 4 after the second.
        EXPECT_EQ(rowCount(), static_cast<std::int32_t>(listed.size()));
        EXPECT_EQ(notInList().isHidden(), scan.hidden);
        // The text of a hidden line is left unchecked, as nobody sees it.
        if (!scan.hidden) {
            EXPECT_EQ(notInList().stringValue(), scan.line);
        }
    }
}

TEST_F(ChangesTest, TheNameGivesTheBundlesPathAndTheMenuShowsOrCopiesIt)
{
    const std::string bundle = home.componentsFolder() + "/Amp.component";
    EXPECT_EQ(tip(column::kName, "Amp"), bundle);
    // Gone has no bundle, so there is no path to give.
    EXPECT_EQ(tip(column::kName, "Gone"), "");

    // Copy Path and Show in Folder act on the selection, so the case first makes sure that row 0
    // really is Amp.
    selectRows({0});
    const std::string selected = *entryAt(0).find(entry::kAUName)->asString();
    ASSERT_EQ(selected, "Amp");
    controller().copyPath(nullptr);
    EXPECT_EQ(toolkit::pasteboardText(), bundle);

    // Without a file manager on the bus (here: no bus at all) the window says where it is.
    qputenv("DBUS_SESSION_BUS_ADDRESS",
        QByteArray("unix:path=") + QByteArray::fromStdString(home.path()) + "/no-bus");
    controller().showInFolder(nullptr);
    QMessageBox* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->text().toStdString(), toolkit::localizedString("No file manager answered."));
    // The path goes into the message itself, so the user can still find the bundle by hand.
    EXPECT_EQ(sheet->informativeText().toStdString(), bundle);
    pressSheetButton(sheet, "OK");
}

// The entries carry what breaks a careless export: a comma, quotes with a line break, and names
// outside ASCII. They cover a failed, an unvalidated and a missing component.
class ExportTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        // The bundles are named differently from their entries, so "Ping, Pong" can find
        // Comma.component only by its type, subtype and manufacturer codes.
        home.installComponent("Comma", "aufx", "comm", "acme", 0x010000);
        home.installComponent("Quote", "aufx", "quot", "acme", 0x010000);
        home.writeCache(*makeCache({makeEntry({"Ping, Pong", "Echoes & Co", compDesc("aufx", "comm", "acme"),
                                        result::kPassed, on(), 0x010000}),
            makeEntry({"Say \"Hi\"\nTwice", "Bj\u00f6rk Labs", compDesc("aufx", "quot", "acme"),
                result::kNotValidated, plist::Value::boolean(false), 0x010000}),
            makeEntry({"\u65e5\u672c\u8a9e \u00d8rsted", "\u03a9mega", compDesc("aufx", "gone", "acme"),
                result::kFailed, on()})}));
        home.writeMatchingChecksum();
        startController();
        ::setenv("FAKE_TESMO_RESULT", "fail", 1);
        // Rescanned with the forced failure in place for this one call, which gives the entry the
        // result -1 and the failure text that the exports must carry.
        edit(column::kRescan, itemNamed("Ping, Pong"), true);
        ::unsetenv("FAKE_TESMO_RESULT");
    }

    // The file as Python's csv or json module reads it, handed back as JSON.
    QJsonValue readBack(const std::string& path, const char* how)
    {
        // In the csv branch, newline='' keeps a line break inside a quoted field as it is, and
        // strict=True turns bad quoting into an error instead of a guess. The comparison goes
        // through std::string because two char pointers would compare by address.
        const QString script = std::string(how) == std::string("csv")
            ? QStringLiteral("import csv, json, sys\n"
                             "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                             "    print(json.dumps(list(csv.reader(f, strict=True))))\n")
            : QStringLiteral("import json, sys\n"
                             "with open(sys.argv[1], encoding='utf-8') as f:\n"
                             "    print(json.dumps(json.load(f)))\n");
        QProcess python;
        // The path travels as an argument of its own and arrives as sys.argv[1], so it needs no
        // quoting inside the script.
        python.start("python3", {"-c", script, QString::fromStdString(path)});
        // A hang guard below the case's time-out: Python's start takes seconds on a busy machine.
        EXPECT_TRUE(python.waitForFinished(45000));
        // A parse error ends Python with a non-zero code and its traceback on standard error.
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        // json.dumps escapes everything outside ASCII by default, so the names survive the pipe
        // whatever the locale is.
        const QJsonDocument document = QJsonDocument::fromJson(python.readAllStandardOutput());
        // Anything but an array at the top becomes null; toArray() then yields an empty array and
        // the callers' size checks fail.
        return document.isArray() ? QJsonValue(document.array()) : QJsonValue();
    }
    std::string path(const char* name) const { return home.path() + "/" + name; }
};

TEST_F(ExportTest, CsvReadsBackWithPythonsCsvModule)
{
    // The return value is false on success and true when there is an error to report.
    ASSERT_FALSE(controller().exportListTo(path("list.csv")));
    const QJsonArray rows = readBack(path("list.csv"), "csv").toArray();
    // One header row and three entries. The line break inside the quoted name must not add a
    // fifth.
    ASSERT_EQ(rows.size(), 4);
    const auto field = [&rows](int row, int at) { return rows[row].toArray()[at].toString().toStdString(); };
    EXPECT_EQ(field(0, 0), "Name");
    EXPECT_EQ(field(0, 9), "Failures");
    // The table's order: by maker at start-up.
    EXPECT_EQ(field(1, 0), "Say \"Hi\"\nTwice");
    EXPECT_EQ(field(1, 1), "Bj\u00f6rk Labs");
    EXPECT_EQ(field(1, 2), "1.0.0");
    EXPECT_EQ(field(1, 6), "0");
    EXPECT_EQ(field(2, 0), "Ping, Pong");
    // Revalidated: the bundle has no thng resource to read a version from. (Tests load no
    // translation: labels show as their keys.)
    EXPECT_EQ(field(2, 2), "Not Available");
    // Column 2 holds the scanned version and column 3 the installed one, which is still known from
    // the bundle after the rescan.
    EXPECT_EQ(field(2, 3), "1.0.0");
    EXPECT_EQ(field(2, 4), "eTesmoFailed");
    EXPECT_EQ(field(2, 5), "-1");
    EXPECT_EQ(field(2, 6), "1");
    EXPECT_EQ(field(2, 7), "1");
    EXPECT_EQ(field(2, 8), home.componentsFolder() + "/Comma.component");
    EXPECT_NE(field(2, 9).find("FAIL"), std::string::npos) << field(2, 9);
    EXPECT_EQ(field(3, 0), "\u65e5\u672c\u8a9e \u00d8rsted");
    // The cached result is a failure, but a missing bundle takes precedence over it in this
    // column.
    EXPECT_EQ(field(3, 4), "NotInstalled");
    EXPECT_EQ(field(3, 7), "0");
    EXPECT_EQ(field(3, 8), "");
}

TEST_F(ExportTest, JsonReadsBackWithPythonsJsonModule)
{
    // The upper-case ending must choose JSON just as the lower-case one does.
    ASSERT_FALSE(controller().exportListTo(path("list.JSON")));
    const QJsonArray entries = readBack(path("list.JSON"), "json").toArray();
    ASSERT_EQ(entries.size(), 3);
    const QJsonObject quoted = entries[0].toObject();
    EXPECT_EQ(quoted["name"].toString().toStdString(), "Say \"Hi\"\nTwice");
    // The default is the opposite of the expected value, so a missing key fails the check instead
    // of passing it.
    EXPECT_EQ(quoted["on"].toBool(true), false);
    EXPECT_EQ(quoted["installed"].toBool(false), true);
    const QJsonObject failed = entries[1].toObject();
    EXPECT_EQ(failed["manufacturer"].toString().toStdString(), "Echoes & Co");
    // toInt() gives 0 for a string, so -1 also shows that the code was written as a number.
    EXPECT_EQ(failed["resultCode"].toInt(), -1);
    EXPECT_EQ(failed["installedVersion"].toString().toStdString(), "1.0.0");
    ASSERT_FALSE(failed["failures"].toArray().isEmpty());
    EXPECT_NE(failed["failures"].toArray()[0].toString().indexOf("FAIL"), -1);
    const QJsonObject gone = entries[2].toObject();
    EXPECT_EQ(gone["manufacturer"].toString().toStdString(), "\u03a9mega");
    EXPECT_EQ(gone["installed"].toBool(true), false);
    EXPECT_EQ(gone["path"].toString().toStdString(), "");
}

TEST_F(ExportTest, TheSaveDialogChoosesTheFileAndAFailedWriteSaysWhy)
{
    const std::string target = path("chosen.json");
    // The dialog blocks inside exportList, so its answer has to be queued beforehand; the timer
    // fires in the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QString::fromStdString(target));
        // accept is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    controller().exportList(nullptr);
    ASSERT_TRUE(readBack(target, "json").isArray()) << "the dialog's name chose JSON";

    const bool changedBefore = settingsChanged;
    // The folder does not exist, so opening the file fails whatever rights the test runs with.
    const std::string unwritable = path("no such folder/list.csv");
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QString::fromStdString(unwritable));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    controller().exportList(nullptr);
    QMessageBox* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->text().toStdString(), "The list could not be exported.");
    EXPECT_NE(sheet->informativeText().indexOf("No such file or directory"), -1)
        << sheet->informativeText().toStdString();
    // A failed export is no edit: it must not leave the window with something to save.
    EXPECT_EQ(settingsChanged, changedBefore);
    EXPECT_EQ(rowCount(), 3) << "the table is as it was";
}
