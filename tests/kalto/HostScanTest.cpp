#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "CacheBuilder.h"
#include "HostScan.h"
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

    EXPECT_EQ(kalto::rescanIfWiped(writeTool(home)), 2);
    EXPECT_TRUE(cache::verifyCache(home.cachePath(), home.checksumPath()));
    const auto onDisk = home.cacheOnDisk();
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(*onDisk->find("KaltoVersion")->asString(), "7.1");
    const auto table = onDisk->find("AudioUnitTable")->asArray();
    ASSERT_TRUE(table);
    std::map<std::string, std::int64_t> results;
    for (const auto& element : table->items()) {
        const auto entry = element.asDictionary();
        results[*entry->find("AUName")->asString()] = *entry->find("Compatible")->asInteger();
        EXPECT_EQ(entry->find("CompDesc")->asData()->size(), 20u);
    }
    EXPECT_EQ(results, (std::map<std::string, std::int64_t>{{"good", 2}, {"badd", -1}}));

    EXPECT_EQ(kalto::rescanIfWiped(writeTool(home)), -1) << "a cache with a table is left alone";
}
