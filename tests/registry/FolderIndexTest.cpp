#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "ComponentOrigin.h"
#include "FolderIndex.h"
#include "Registry.h"
#include "RegistryFixture.h"

namespace {

registry::BundleSpec bundleWith(const char* name, std::vector<registry::AudioComponentSpec> entries)
{
    registry::BundleSpec bundle;
    bundle.name = name;
    bundle.audioComponents = std::move(entries);
    return bundle;
}

class FolderIndexTest : public RegistryFixture {
protected:
    void SetUp() override
    {
        RegistryFixture::SetUp();
        indexFolder = root + "/index";
        write(bundleWith("A", {audioComponent("aufx", "aaaa", "Mfgr")}));
        write(bundleWith(
            "B", {audioComponent("aufx", "bbbb", "Mfgr"), audioComponent("aufx", "dupe", "Mfgr")}));
        write(bundleWith("C", {audioComponent("aufx", "dupe", "Mfgr")}));
        write(bundleWith("S", {audioComponent("aumu", "ssss", "Mfgr")}), true);
        // The folders must have settled before their stamps are trusted.
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        readAfresh();
        registry::registeredComponentCount();  // reads everything, which writes the indexes
    }
    // As a new process would start: nothing read yet.
    void readAfresh()
    {
        registry::setComponentFolders({userFolder, systemFolder});
        registry::setIndexFolder(indexFolder);
    }
    std::string bundleOf(ComponentDescription looking)
    {
        const auto origin = registry::originOf(find(looking));
        return origin ? std::filesystem::path(origin->bundlePath).stem().string() : std::string("none");
    }
    std::string indexOf(const std::string& folder) const
    {
        return registry::folderIndexPath(indexFolder, folder);
    }

    std::string indexFolder;
};

}  // namespace

TEST_F(FolderIndexTest, LookupsFromTheIndexGiveWhatAFullReadGives)
{
    ASSERT_TRUE(std::filesystem::exists(indexOf(userFolder)));
    ASSERT_TRUE(std::filesystem::exists(indexOf(systemFolder)));
    const struct {
        ComponentDescription looking;
        const char* bundle;
    } cases[] = {
        {describe("aufx", "aaaa", "Mfgr"), "A"},
        {describe("aufx", "dupe", "Mfgr"), "B"},  // the first in the folder's order
        {describe("aumu", "ssss", "Mfgr"), "S"},  // in the second folder
        {describe("aufx", "zzzz", "Mfgr"), "none"},
        {describe("aufx", "aaaa", "Mfgr", 1, 1), "none"},  // flags that the registration lacks
        {describe("aufx", "aaaa", "Mfgr", 2, 1), "A"},  // flags outside the mask
        {describe("aufx", "aaaa", "Mfgr"), "A"},  // asked again: the same component
    };
    // From the index with what it lists watched (a long-running process), unwatched (the
    // validation tool, which ends after its lookup), and after a full read.
    const struct {
        const char* way;
        bool fromIndex;
        bool watchListed;
    } ways[] = {{"from the index", true, true}, {"from the index, unwatched", true, false},
        {"after a full read", false, true}};
    for (const auto& way : ways) {
        registry::setIndexedBundlesWatched(way.watchListed);
        readAfresh();
        if (!way.fromIndex)
            registry::registeredComponentCount();
        for (const auto& c : cases)
            EXPECT_EQ(bundleOf(c.looking), c.bundle) << way.way;
    }
    registry::setIndexedBundlesWatched(true);
}

// Only the bundles that register the codes looked for are read: one edited in place since its
// folder's index was written is seen once something reads every folder.
TEST_F(FolderIndexTest, AnExactLookupReadsOnlyTheBundlesThatRegisterItsCodes)
{
    readAfresh();
    // C's Info.plist rewritten in place: the folder's stamp stays as it was.
    const registry::BundleSpec edited
        = bundleWith("C", {audioComponent("aufx", "dupe", "Mfgr"), audioComponent("aufx", "newc", "Mfgr")});
    const std::string scratch = root + "/scratch";
    std::filesystem::create_directories(scratch);
    registry::writeComponentBundle(scratch, edited);
    std::filesystem::copy_file(scratch + "/C.component/Contents/Info.plist",
        userFolder + "/C.component/Contents/Info.plist", std::filesystem::copy_options::overwrite_existing);

    EXPECT_EQ(bundleOf(describe("aufx", "aaaa", "Mfgr")), "A");
    EXPECT_EQ(bundleOf(describe("aufx", "newc", "Mfgr")), "none");
    EXPECT_GE(CountComponents(nullptr), 5);  // reads everything
    EXPECT_EQ(bundleOf(describe("aufx", "newc", "Mfgr")), "C");
}

TEST_F(FolderIndexTest, AChangedFolderOrADamagedIndexIsReadInFull)
{
    remove("B");
    readAfresh();
    EXPECT_EQ(bundleOf(describe("aufx", "dupe", "Mfgr")), "C") << "a bundle removed";
    EXPECT_EQ(bundleOf(describe("aufx", "bbbb", "Mfgr")), "none");

    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    readAfresh();
    registry::registeredComponentCount();
    for (const std::size_t keep : {std::size_t{0}, std::size_t{7}, std::size_t{30}}) {
        std::filesystem::resize_file(indexOf(userFolder), keep);
        write(bundleWith("D", {audioComponent("aufx", "dddd", "Mfgr")}));
        readAfresh();
        EXPECT_EQ(bundleOf(describe("aufx", "dddd", "Mfgr")), "D") << "index cut to " << keep << " bytes";
        EXPECT_EQ(bundleOf(describe("aufx", "aaaa", "Mfgr")), "A") << "index cut to " << keep << " bytes";
        remove("D");
    }
}
