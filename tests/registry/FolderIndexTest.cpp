// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "ComponentOrigin.h"
#include "FileBytes.h"
#include "FileStamp.h"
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
        registry::Options options = lookingEveryTime({userFolder, systemFolder});
        options.indexFolder = indexFolder;
        options.watchIndexedBundles = watchListed;
        registry::configure(options);
    }
    // The bundle of the component found; "gone" for one found that is no longer registered.
    std::string bundleOf(ComponentDescription looking)
    {
        const Component found = find(looking);
        if (found == nullptr)
            return "none";
        const auto origin = registry::originOf(found);
        return origin ? std::filesystem::path(origin->bundlePath).stem().string() : std::string("gone");
    }
    std::string indexOf(const std::string& folder) const
    {
        return registry::folderIndexPath(indexFolder, folder);
    }

    std::string indexFolder;
    bool watchListed = true;  // as a process that keeps running answers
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
        watchListed = way.watchListed;
        readAfresh();
        if (!way.fromIndex)
            registry::registeredComponentCount();
        for (const auto& c : cases)
            EXPECT_EQ(bundleOf(c.looking), c.bundle) << way.way;
    }
}

// A folder read in full again without a change leaves its index file as it was (no new file,
// no sync); one that changed gets the index of what it holds now.
TEST_F(FolderIndexTest, AnUnchangedFolderReadAgainKeepsItsIndexFile)
{
    struct stat before { };
    ASSERT_EQ(::stat(indexOf(userFolder).c_str(), &before), 0);
    const std::optional<bundle::Bytes> bytes = bundle::readFileBytes(indexOf(userFolder));
    readAfresh();
    registry::registeredComponentCount();  // a full read, which writes the indexes
    struct stat after { };
    ASSERT_EQ(::stat(indexOf(userFolder).c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(bundle::readFileBytes(indexOf(userFolder)), bytes);

    write(bundleWith("D", {audioComponent("aufx", "dddd", "Mfgr")}));
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    readAfresh();
    registry::registeredComponentCount();
    EXPECT_NE(bundle::readFileBytes(indexOf(userFolder)), bytes);
    readAfresh();
    EXPECT_EQ(bundleOf(describe("aufx", "dddd", "Mfgr")), "D");
}

// A bundle edited in place since its folder's index was written leaves the folder's stamp as it
// was, but not its own: the first lookup of a new process already sees the edit.
TEST_F(FolderIndexTest, ABundleEditedInPlaceSinceTheIndexIsSeenAtTheFirstLookup)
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

    EXPECT_EQ(bundleOf(describe("aufx", "newc", "Mfgr")), "C");
    EXPECT_EQ(bundleOf(describe("aufx", "aaaa", "Mfgr")), "A");
}

// A backup put back over an Info.plist (the same length, its old modification time restored)
// leaves size, identity and modification time as the index recorded them; the change time,
// which no one can set, still tells a new process. Here an earlier bundle now claims codes that
// a later one registers, which no bundle the index names for them could show.
TEST_F(FolderIndexTest, AnInfoPlistPutBackWithItsOldTimeIsSeenByANewProcess)
{
    const std::string info = userFolder + "/A.component/Contents/Info.plist";
    const std::string scratch = root + "/scratch";
    std::filesystem::create_directories(scratch);
    registry::writeComponentBundle(scratch, bundleWith("A", {audioComponent("aufx", "dupe", "Mfgr")}));
    const std::optional<bundle::Bytes> edited
        = bundle::readFileBytes(scratch + "/A.component/Contents/Info.plist", 1 << 20);
    ASSERT_TRUE(edited);
    for (const bool watched : {true, false}) {
        const char* way = watched ? "watched" : "unwatched";
        watchListed = watched;
        write(bundleWith("A", {audioComponent("aufx", "aaaa", "Mfgr")}));
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        readAfresh();
        registry::registeredComponentCount();  // the index of A as it is

        ASSERT_EQ(static_cast<std::uintmax_t>(edited->size()), std::filesystem::file_size(info));
        struct stat before { };
        ASSERT_EQ(::stat(info.c_str(), &before), 0);
        const int fd = ::open(info.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, edited->data(), edited->size()), static_cast<ssize_t>(edited->size()));
        ::close(fd);
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, info.c_str(), times, 0), 0);

        readAfresh();
        EXPECT_EQ(bundleOf(describe("aufx", "dupe", "Mfgr")), "A") << way;
        readAfresh();
        EXPECT_EQ(bundleOf(describe("aufx", "aaaa", "Mfgr")), "none") << way;
    }
}

TEST_F(FolderIndexTest, AChangedFolderOrADamagedIndexIsReadInFull)
{
    // Looked up past the slack, so that the folder's stamp alone, not its being recent, must
    // tell that a bundle came: no bundle the index lists has changed.
    write(bundleWith("D", {audioComponent("aufx", "dddd", "Mfgr")}));
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    readAfresh();
    EXPECT_EQ(bundleOf(describe("aufx", "dddd", "Mfgr")), "D") << "a bundle added";
    EXPECT_EQ(bundleOf(describe("aufx", "aaaa", "Mfgr")), "A");
    remove("D");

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

namespace {

// An index of the user folder as it is now, which every stamp check passes, saying what the
// test wants: each bundle's name as given, with the stamps of that path.
struct PlantedBundle {
    std::string name;
    std::vector<registry::FolderIndex::Codes> registrations;
};

registry::FolderIndex planted(const std::string& folder, const std::vector<PlantedBundle>& bundles)
{
    registry::FolderIndex index;
    index.folderPath = folder;
    index.stamp = bundle::fileStamp(folder);
    for (const PlantedBundle& planted : bundles) {
        registry::FolderIndex::Bundle& listed = index.bundles.emplace_back();
        listed.name = planted.name;
        listed.executable = std::filesystem::path(planted.name).stem().string();
        const std::string path = folder + "/" + planted.name;
        listed.stamps = registry::stampBundle(path, registry::resourceFilePathOf(path, listed.executable));
        listed.registrations = planted.registrations;
    }
    return index;
}

registry::FolderIndex::Codes codes(const char (&subtype)[5])
{
    return {code("aufx"), code(subtype), code("Mfgr"), 0};
}

}  // namespace

// What an index says is outside input: a name that leads out of the folder, a bundle listed
// twice or out of order, codes listed twice, or more registrations than a bundle's files could
// hold make it no index, and the folder is read as it is.
TEST_F(FolderIndexTest, AnIndexWeCouldNotHaveWrittenIsNotTrusted)
{
    write(bundleWith("E", {audioComponent("aufx", "evil", "Mfgr")}), false);
    const std::string outside = root + "/outside";
    std::filesystem::create_directories(outside);
    registry::writeComponentBundle(outside, bundleWith("Evil", {audioComponent("aufx", "evil", "Mfgr")}));
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    remove("E");  // its codes now come only from outside the folder
    std::this_thread::sleep_for(std::chrono::milliseconds(120));

    // Each case, if trusted, answers one of the lookups below wrongly: a registration the index
    // gives a bundle that does not have it is not found there when the bundle is read.
    std::vector<registry::FolderIndex::Codes> many(100000, codes("aaaa"));
    many.push_back(codes("dupe"));
    std::vector<registry::FolderIndex::Codes> distinct;
    for (int n = 0; n < 100000; ++n)
        distinct.push_back({code("aufx"), static_cast<OSType>(0x61000000 + n), code("Mfgr"), 0});
    distinct.push_back(codes("dupe"));
    const struct {
        const char* what;
        std::vector<PlantedBundle> bundles;
    } cases[] = {
        {"a name out of the folder",
            {{"../../outside/Evil.component", {codes("evil")}}, {"A.component", {codes("aaaa")}},
                {"B.component", {codes("bbbb"), codes("dupe")}}, {"C.component", {codes("dupe")}}}},
        {"a bundle listed twice",
            {{"A.component", {codes("aaaa")}}, {"A.component", {codes("dupe")}},
                {"B.component", {codes("bbbb"), codes("dupe")}}, {"C.component", {codes("dupe")}}}},
        {"bundles out of order",
            {{"A.component", {codes("aaaa")}}, {"C.component", {codes("dupe")}},
                {"B.component", {codes("bbbb"), codes("dupe")}}}},
        {"one set of codes listed twice",
            {{"A.component", {codes("aaaa"), codes("aaaa"), codes("dupe")}},
                {"B.component", {codes("bbbb"), codes("dupe")}}, {"C.component", {codes("dupe")}}}},
        {"one set of codes listed a hundred thousand times",
            {{"A.component", many}, {"B.component", {codes("bbbb"), codes("dupe")}},
                {"C.component", {codes("dupe")}}}},
        {"more registrations than the files hold",
            {{"A.component", distinct}, {"B.component", {codes("bbbb"), codes("dupe")}},
                {"C.component", {codes("dupe")}}}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(registry::writeFolderIndex(indexFolder, planted(userFolder, c.bundles)));
        readAfresh();
        // dupe first: once a bundle has been read, it answers for itself.
        EXPECT_EQ(bundleOf(describe("aufx", "dupe", "Mfgr")), "B") << c.what;
        EXPECT_EQ(bundleOf(describe("aufx", "evil", "Mfgr")), "none") << c.what;
        EXPECT_EQ(bundleOf(describe("aufx", "aaaa", "Mfgr")), "A") << c.what;
    }
}

namespace {

registry::FolderIndex::Codes withFlags(registry::FolderIndex::Codes codes, std::uint32_t flags)
{
    codes.flags = flags;
    return codes;
}

}  // namespace

// An index that passes every check of its own (the real stamps, a good check of its bytes, as
// our writer writes it) but says something false: each answer is confirmed against the bundles
// it names, and "not registered" is said only after every bundle has been read, so no lookup,
// asked first of a new process, answers otherwise than a full read.
TEST_F(FolderIndexTest, AnIndexThatLiesChangesNoAnswer)
{
    const std::vector<PlantedBundle> truth = {{"A.component", {codes("aaaa")}},
        {"B.component", {codes("bbbb"), codes("dupe")}}, {"C.component", {codes("dupe")}}};
    const struct {
        const char* lie;
        std::vector<PlantedBundle> bundles;
    } lies[] = {
        {"the truth", truth},
        {"codes changed", {{"A.component", {codes("zzzz")}}, truth[1], truth[2]}},
        {"another bundle's codes claimed",
            {{"A.component", {codes("aaaa"), codes("bbbb")}}, truth[1], truth[2]}},
        {"shared codes claimed by an earlier bundle",
            {{"A.component", {codes("aaaa"), codes("dupe")}}, truth[1], truth[2]}},
        {"a registration dropped", {truth[0], {"B.component", {codes("dupe")}}, truth[2]}},
        {"every registration of some codes dropped",
            {truth[0], {"B.component", {codes("bbbb")}}, {"C.component", {}}}},
        {"flags changed",
            {truth[0], {"B.component", {withFlags(codes("bbbb"), 1), codes("dupe")}}, truth[2]}},
        {"flags of shared codes changed",
            {truth[0], {"B.component", {codes("bbbb"), withFlags(codes("dupe"), 1)}}, truth[2]}},
        {"a bundle left out", {truth[0], truth[2]}},
    };
    const struct {
        ComponentDescription looking;
        const char* bundle;
    } lookups[] = {
        {describe("aufx", "aaaa", "Mfgr"), "A"},
        {describe("aufx", "bbbb", "Mfgr"), "B"},
        {describe("aufx", "dupe", "Mfgr"), "B"},
        {describe("aufx", "zzzz", "Mfgr"), "none"},
        {describe("aufx", "bbbb", "Mfgr", 1, 1), "none"},
        {describe("aufx", "dupe", "Mfgr", 0, 1), "B"},
        {describe("aumu", "ssss", "Mfgr"), "S"},
    };
    for (const bool watched : {true, false}) {
        watchListed = watched;
        for (const auto& lie : lies) {
            const registry::FolderIndex index = planted(userFolder, lie.bundles);
            for (const auto& lookup : lookups) {
                ASSERT_TRUE(registry::writeFolderIndex(indexFolder, index));
                readAfresh();  // each lookup the first of a new process
                EXPECT_EQ(bundleOf(lookup.looking), lookup.bundle)
                    << lie.lie << (watched ? "" : ", unwatched") << ", lookup " << &lookup - lookups;
            }
        }
    }
}

// The index's bytes carry their own check: a bit flipped anywhere (a code, a count, a stamp, a
// name) makes it no index, before anything it says is looked at.
TEST_F(FolderIndexTest, AFlippedBitAnywhereMakesNoIndex)
{
    const std::string path = indexOf(userFolder);
    ASSERT_TRUE(registry::readFolderIndex(path, userFolder));
    const std::optional<bundle::Bytes> written = bundle::readFileBytes(path, 1 << 20);
    ASSERT_TRUE(written);
    for (std::size_t at = 0; at < written->size(); ++at) {
        bundle::Bytes flipped = *written;
        flipped[at] ^= static_cast<std::uint8_t>(1u << (at % 8));
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(
                reinterpret_cast<const char*>(flipped.data()), static_cast<std::streamsize>(flipped.size()));
        EXPECT_FALSE(registry::readFolderIndex(path, userFolder)) << "byte " << at;
    }
}
