// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <utility>

#include "CacheBuilder.h"
#include "CacheEntry.h"
#include "CacheStore.h"
#include "HostScan.h"
#include "ResultCode.h"
#include "TestHome.h"

namespace {

// A validation tool that passes one subtype and fails every other.
std::string writeTool(const TestHome& home)
{
    const std::string path = home.path() + "/tesmo";
    QFile tool(QString::fromStdString(path));
    tool.open(QIODevice::WriteOnly);
    tool.write("#!/bin/sh\n[ \"$3\" = \"good\" ] && exit 0\nexit 255\n");
    tool.close();
    tool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

}  // namespace

TEST(HostScan, RebuildsAWipedCacheWithAMatchingChecksum)
{
    TestHome home;
    home.installComponentWithResource("Good", "aufx", "good", "acme", 0x00010203);
    home.installComponentWithResource("Bad", "aufx", "badd", "acme", 0x00020000);
    auto wiped = plist::Dictionary::make();
    wiped->set("KaltoVersion", plist::Value::string("7.1"));
    home.writeCache(*wiped);

    const kalto::RescanOutcome outcome = kalto::rescanIfWiped(writeTool(home));
    EXPECT_TRUE(outcome.rescanned);
    EXPECT_EQ(outcome.scanned, 2);
    EXPECT_FALSE(outcome.failure);
    EXPECT_TRUE(cache::verifyCache(home.cachePath(), home.checksumPath()));
    const auto onDisk = home.cacheOnDisk();
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(*onDisk->find("KaltoVersion")->asString(), "7.1");
    const auto table = onDisk->find(cache::kAudioUnitTableKey)->asArray();
    ASSERT_TRUE(table);
    std::map<std::string, std::int64_t> results;
    for (const auto& element : table->items()) {
        const auto entry = element.asDictionary();
        results[*entry->find(entry::kAUName)->asString()] = *entry->find(entry::kCompatible)->asInteger();
        EXPECT_EQ(entry->find(entry::kCompDesc)->asData()->size(), 20u);
    }
    EXPECT_EQ(results, (std::map<std::string, std::int64_t>{{"good", 2}, {"badd", -1}}));

    EXPECT_FALSE(kalto::rescanIfWiped(writeTool(home)).rescanned) << "a cache with a table is left alone";
}

// A first start makes the cache folder, as a host does; where it cannot be made, the host says
// so and fails, and does not claim a new cache.
TEST(HostScan, AFirstStartMakesTheCacheFolderOrSaysWhyItCannot)
{
    for (const bool blocked : {false, true}) {
        TestHome home;
        home.installComponentWithResource("Good", "aufx", "good", "acme", 0x00010203);
        const QString folder = QString::fromStdString(home.path() + "/Library/Caches/Kalto");
        ASSERT_TRUE(QDir(folder).removeRecursively());
        if (blocked) {
            QFile file(folder);  // a file where the folder would go
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }

        QProcess host;
        host.start(QStringLiteral(KALTO_EXECUTABLE), {});
        ASSERT_TRUE(host.waitForFinished(20000));
        const QString said = QString::fromUtf8(host.readAllStandardOutput() + host.readAllStandardError());
        EXPECT_EQ(host.exitCode(), blocked ? 1 : 0) << said.toStdString();
        EXPECT_EQ(said.contains("wrote a new component cache"), !blocked) << said.toStdString();
        EXPECT_EQ(said.contains(QString::fromStdString(home.cachePath())), blocked) << said.toStdString();
        EXPECT_EQ(home.cacheFileExists(), !blocked);
        if (!blocked) {
            EXPECT_TRUE(cache::verifyCache(home.cachePath(), home.checksumPath()));
        }
    }
}

TEST(HostScan, HelpPrintsAndTouchesNothingAnUnknownOptionIsRefused)
{
    TestHome home;
    home.installComponentWithResource("Good", "aufx", "good", "acme", 0x00010203);
    for (const auto& [option, status] : {std::pair{"--help", 0}, {"-h", 0}, {"--rescan", 2}}) {
        QProcess host;
        host.start(QStringLiteral(KALTO_EXECUTABLE), {QString::fromLatin1(option)});
        ASSERT_TRUE(host.waitForFinished(20000));
        EXPECT_EQ(host.exitCode(), status) << option;
        EXPECT_TRUE(
            QString::fromUtf8(status == 0 ? host.readAllStandardOutput() : host.readAllStandardError())
                .contains("Usage: Kalto"))
            << option;
        EXPECT_FALSE(home.cacheFileExists()) << option << " scanned";
    }
}

// The codes reach the tool in the form it reads (four printable characters, else eight
// hexadecimal digits): a code with a tab or a byte above 127, passed raw, made the tool stop
// with its usage error, which counts as a crash. Against the real tool, each such component
// gets the same result as one with plain codes, installed alike.
TEST(HostScan, CodesReachTheToolInTheFormItReads)
{
    TestHome home;
    const struct {
        const char* bundle;
        const char* subtype;
        const char* manufacturer;
    } components[] = {
        {"Plain", "plan", "acme"},
        {"Tabbed", "ta\tb", "acme"},
        {"Accented", "caf\xE9", "acme"},
        {"HighMaker", "mkr1", "\xC3\xA9t\x01"},
    };
    for (const auto& component : components)
        home.installComponentWithResource(
            component.bundle, "aufx", component.subtype, component.manufacturer, 0x10000);

    const plist::ArrayRef table = kalto::scanComponents(TESMO_PATH);
    ASSERT_EQ(table->size(), std::size(components));
    std::map<std::string, std::int64_t> results;
    for (const auto& element : table->items()) {
        const plist::Data& description = *element.asDictionary()->find(entry::kCompDesc)->asData();
        results[std::string(description.begin() + 4, description.begin() + 8)]
            = *element.asDictionary()->find(entry::kCompatible)->asInteger();
    }
    const std::int64_t plain = results["plan"];
    EXPECT_NE(plain, result::kCrashed);
    for (const auto& component : components)
        EXPECT_EQ(results[component.subtype], plain) << component.bundle;
}
