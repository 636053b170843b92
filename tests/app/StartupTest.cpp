#include <openssl/evp.h>

#include "CacheBuilder.h"
#include "ControllerFixture.h"

namespace {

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

std::size_t tableSizeOnDisk(const TestHome& home)
{
    const auto onDisk = home.cacheOnDisk();
    const plist::Value* table = onDisk ? onDisk->find("AudioUnitTable") : nullptr;
    return table != nullptr && table->asArray() ? table->asArray()->size() : 0;
}

}  // namespace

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
    EXPECT_EQ(onDisk->find("AudioUnitTable"), nullptr);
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

    EXPECT_EQ(view().columnWithIdentifier("checkbox"), 0);
    EXPECT_EQ(view().columnWithIdentifier("rescan"), 5);
    EXPECT_EQ(view().selectedColumn(), view().columnWithIdentifier("manu"));
    const auto* checkBox = dynamic_cast<const toolkit::ButtonCell*>(&column("checkbox").dataCell());
    ASSERT_NE(checkBox, nullptr);
    EXPECT_EQ(checkBox->buttonType(), toolkit::ButtonCell::kCheckBox);
    EXPECT_EQ(checkBox->imagePosition(), toolkit::ButtonCell::kImageOnly);
    const auto* rescan = dynamic_cast<const toolkit::ButtonCell*>(&column("rescan").dataCell());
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
    EXPECT_EQ(view().columnWithIdentifier("checkbox"), 0);
}
