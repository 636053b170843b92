// SPDX-License-Identifier: MIT
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "ComponentOrigin.h"
#include "FourCharCode.h"
#include "Registry.h"
#include "RegistryFixture.h"

namespace {

using registry::BundleSpec;

// Checks what FindNextComponent, CountComponents, GetComponentInfo and originOf answer for bundles
// written into the fixture's user and system folders. namesFound turns a whole walk into the list
// of subtypes in the order met, so comparing it checks order as well as content. Several tests
// look up once, change a bundle or a folder on disk, and look up again, since what matters is
// whether the next lookup notices. How soon it must notice depends on the options given to
// registry::configure, which some tests replace midway.
std::vector<std::string> namesFound(ComponentDescription looking)
{
    std::vector<std::string> names;
    // Each step hands back the component just found, and a null result ends the walk.
    for (Component c = FindNextComponent(nullptr, &looking); c != nullptr;
         c = FindNextComponent(c, &looking)) {
        // The component was returned a moment ago, so it has an origin to dereference. That holds
        // only while the folders stay unchanged during the walk.
        const ComponentDescription d = registry::originOf(c)->description;
        names.push_back(registry::fourCharString(d.componentSubType));
    }
    return names;
}

// One bundle describes the same codes twice, in Info.plist and in a thng, and a second component
// in a thng alone.
TEST_F(RegistryFixture, BundleRegistersInfoPlistEntriesAndThngsOncePerCodes)
{
    // The executable's name differs from the bundle's, so the path checked below can only come
    // from the name given here.
    BundleSpec bundle{"Delay", "DelayExe", {audioComponent("aufx", "dely", "Acme", 0x10203)}, {}, {}, {}, {}};
    bundle.audioComponents.back().factoryFunction = "DelayFactory";
    bundle.thngs = {thng("aufx", "dely", "Acme", 0x50000), thng("aufx", "echo", "Acme", 0x20000)};
    bundle.thngs.back().flags = 0x11;
    write(bundle);

    // Three descriptions make two components, because the two for dely carry equal type, subtype
    // and manufacturer.
    EXPECT_EQ(registry::registeredComponentCount(), 2u);
    EXPECT_EQ(namesFound({}), (std::vector<std::string>{"dely", "echo"}));

    const Component delay = find(describe("aufx", "dely", "Acme"));
    const std::optional<registry::ComponentOrigin> origin = registry::originOf(delay);
    ASSERT_TRUE(origin);
    EXPECT_EQ(origin->bundlePath, userFolder + "/Delay.component");
    EXPECT_EQ(origin->executablePath, userFolder + "/Delay.component/Contents/Pelto/DelayExe");
    ASSERT_TRUE(origin->audioComponent);
    // The entry keeps the Info.plist version 0x10203, not the 0x50000 of the thng with the same
    // codes.
    EXPECT_EQ(origin->audioComponent->version, 0x10203);
    EXPECT_EQ(origin->audioComponent->name, "dely by Acme");
    EXPECT_EQ(origin->audioComponent->factoryFunction, "DelayFactory");

    // The fields start out nonzero so that the checks below prove they were written. A mask left
    // alone would still read 5.
    ComponentDescription info{1, 2, 3, 4, 5};
    ASSERT_EQ(
        GetComponentInfo(find(describe("aufx", "echo", "Acme")), &info, nullptr, nullptr, nullptr), noErr);
    EXPECT_EQ(info.componentType, code("aufx"));
    EXPECT_EQ(info.componentFlags, 0x11u);
    EXPECT_EQ(info.componentFlagsMask, 0u);
    // echo comes from a thng only, so its origin carries no Info.plist entry.
    EXPECT_FALSE(registry::originOf(find(describe("aufx", "echo", "Acme")))->audioComponent);
}

// A zero type, subtype or manufacturer matches anything. Flags match when the component's and the
// sought flags agree in the bits of the mask.
TEST_F(RegistryFixture, WildcardsAndFlagMasks)
{
    BundleSpec bundle{"Set", "", {}, {}, {}, {}, {}};
    bundle.thngs = {thng("aufx", "dely", "Acme"), thng("aufx", "revb", "Acme"), thng("aumu", "synt", "Beta")};
    bundle.thngs[0].flags = 0x1;
    bundle.thngs[1].flags = 0x3;
    write(bundle);
    struct Case {
        ComponentDescription looking;
        std::vector<std::string> found;
    };
    // With dely at 0x1, revb at 0x3 and synt without flags, seeking 0x0 under mask 0x2 drops revb
    // alone, as only it has that bit. Seeking 0x7 under mask 0x3 still finds revb, since 0x7 & 0x3
    // is 0x3. A mask of 0 makes the sought 0xFF irrelevant.
    const std::vector<Case> cases = {
        {describe("aufx", "dely", "Acme"), {"dely"}},
        {describe("aufx", "dely", "Beta"), {}},
        {{code("aufx"), 0, 0, 0, 0}, {"dely", "revb"}},
        {{0, 0, code("Beta"), 0, 0}, {"synt"}},
        {{0, code("revb"), 0, 0, 0}, {"revb"}},
        {{0, 0, 0, 0, 0}, {"dely", "revb", "synt"}},
        {{0, 0, 0, 0x2, 0x2}, {"revb"}},
        {{0, 0, 0, 0x0, 0x2}, {"dely", "synt"}},
        {{0, 0, 0, 0x1, 0x3}, {"dely"}},
        {{0, 0, 0, 0xFF, 0x0}, {"dely", "revb", "synt"}},
        {describe("aufx", "dely", "Acme", 0x0, 0x1), {}},
        {describe("aufx", "dely", "Acme", 0x1, 0x1), {"dely"}},
        {describe("aufx", "revb", "Acme", 0x7, 0x3), {"revb"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(namesFound(c.looking), c.found)
            << std::hex << c.looking.componentType << " " << c.looking.componentSubType << " "
            << c.looking.componentManufacturer << " " << c.looking.componentFlags << "/"
            << c.looking.componentFlagsMask;
        // The calls take a pointer to a non-const description, so the const case is copied first.
        ComponentDescription looking = c.looking;
        // The count has to agree with the number of steps a walk takes for the same description.
        EXPECT_EQ(CountComponents(&looking), static_cast<std::int32_t>(c.found.size()));
    }
    // A null description behaves like one of all zeros, so both give the first component of all.
    EXPECT_EQ(FindNextComponent(nullptr, nullptr), find({}));
}

// The order of the configured folders decides which of two components with equal codes a lookup
// meets first.
TEST_F(RegistryFixture, UserFolderComesFirstAndMissingFoldersAreEmpty)
{
    // The trailing true puts this bundle in the system folder. It is written first, so the order
    // of writing cannot be what makes the user's version 1 win.
    write({"Sys", "", {audioComponent("aufx", "same", "Acme", 2)}, {}, {}, {}, {}}, true);
    write({"Usr", "", {audioComponent("aufx", "same", "Acme", 1)}, {}, {}, {}, {}});
    EXPECT_EQ(registry::originOf(find(describe("aufx", "same", "Acme")))->audioComponent->version, 1);
    ComponentDescription any{};
    // Equal codes are merged within one bundle but not across bundles, so both copies are counted.
    EXPECT_EQ(CountComponents(&any), 2);

    // The absent folder adds nothing and does not stop the search, which goes on to version 2 in
    // the system folder.
    registry::configure(lookingEveryTime({root + "/absent", systemFolder}));
    EXPECT_EQ(registry::originOf(find(describe("aufx", "same", "Acme")))->audioComponent->version, 2);
}

// Nothing is configured again between the steps, so each change has to be picked up by the lookup
// that follows it.
TEST_F(RegistryFixture, BundlesAddedReplacedAndRemovedAreSeenAtTheNextLookup)
{
    const ComponentDescription delay = describe("aufx", "dely", "Acme");
    // This lookup reads the folder while it is still empty, so finding Delay next means the change
    // was noticed.
    EXPECT_EQ(find(delay), nullptr);
    write({"Delay", "", {audioComponent("aufx", "dely", "Acme")}, {}, {}, {}, {}});
    const Component first = find(delay);
    ASSERT_NE(first, nullptr);
    write({"Other", "", {audioComponent("aufx", "othr", "Acme")}, {}, {}, {}, {}});
    EXPECT_NE(find(describe("aufx", "othr", "Acme")), nullptr);

    // The same bundle name now carries other codes. The old ones must go as the new ones come.
    write({"Delay", "", {audioComponent("aufx", "dly2", "Acme")}, {}, {}, {}, {}});
    EXPECT_EQ(find(delay), nullptr);
    EXPECT_NE(find(describe("aufx", "dly2", "Acme")), nullptr);

    remove("Delay");
    EXPECT_EQ(find(describe("aufx", "dly2", "Acme")), nullptr);
    EXPECT_NE(find(describe("aufx", "othr", "Acme")), nullptr);

    // A component held across its removal is no longer registered, and safe to pass back.
    ComponentDescription info{};
    EXPECT_EQ(GetComponentInfo(first, &info, nullptr, nullptr, nullptr), invalidComponentID);
    EXPECT_EQ(FindNextComponent(first, nullptr), nullptr);
    EXPECT_FALSE(registry::originOf(first));

    // Here the folder itself disappears and comes back. Its loss must drop othr, and its return
    // must be noticed under the same configuration.
    std::filesystem::remove_all(userFolder);
    EXPECT_EQ(find(describe("aufx", "othr", "Acme")), nullptr);
    std::filesystem::create_directories(userFolder);
    write({"Delay", "", {audioComponent("aufx", "dely", "Acme")}, {}, {}, {}, {}});
    EXPECT_NE(find(delay), nullptr);
}

// A walk over every component (as the host's scan makes, validating each as it goes) that meets
// a new reading of the folders goes on after the bundles that were read again unchanged, so no
// installed component is left out; the bundle added meanwhile is met too.
TEST_F(RegistryFixture, AWalkOverEveryComponentGoesOnAcrossAReadingOfTheFolders)
{
    write({"Alpha", "", {audioComponent("aufx", "Alph", "Acme")}, {}, {}, {}, {}});
    write({"Bravo", "", {audioComponent("aufx", "Brav", "Acme")}, {}, {}, {}, {}});
    write({"Charlie", "", {audioComponent("aufx", "Char", "Acme")}, {}, {}, {}, {}});
    write({"Delta", "", {audioComponent("aufx", "Delt", "Acme")}, {}, {}, {}, {}});
    std::vector<std::string> walked;
    for (Component c = FindNextComponent(nullptr, nullptr); c != nullptr; c = FindNextComponent(c, nullptr)) {
        walked.push_back(registry::fourCharString(registry::originOf(c)->description.componentSubType));
        // The walk now holds Brav from the earlier reading. The next FindNextComponent has to find
        // Brav's place in the new reading to go on from there.
        if (walked.size() == 2) {
            write({"Echo", "", {audioComponent("aufx", "Echo", "Acme")}, {}, {}, {}, {}});
            registry::noticeChangesAtNextLookup();
        }
    }
    // A walk that started over would repeat Alph and Brav, and one that gave up would lack Char,
    // Delt and Echo.
    EXPECT_EQ(walked, (std::vector<std::string>{"Alph", "Brav", "Char", "Delt", "Echo"}));
}

TEST_F(RegistryFixture, WithinTheRecheckIntervalTheFoldersAreNotLookedAt)
{
    // These options replace the fixture's, with an interval far longer than the test runs.
    registry::Options options({userFolder, systemFolder});
    options.recheckInterval = std::chrono::hours(1);
    registry::configure(options);
    const ComponentDescription delay = describe("aufx", "dely", "Acme");
    // The first lookup reads the folders and so begins the interval in which the next one will not
    // look at them.
    EXPECT_EQ(find(delay), nullptr);
    write({"Delay", "", {audioComponent("aufx", "dely", "Acme")}, {}, {}, {}, {}});
    EXPECT_EQ(find(delay), nullptr);
    // This cuts the interval short: the bundle already on disk is found without waiting out the
    // hour.
    registry::noticeChangesAtNextLookup();
    EXPECT_NE(find(delay), nullptr);
}

// The bundles are named so that damaged ones come before sound ones, which shows that a failure
// does not end the scan.
TEST_F(RegistryFixture, MalformedSourcesRegisterNothingAndTheScanGoesOn)
{
    // An Info.plist that cannot be parsed rules out the whole bundle, so the well-formed thng bad1
    // is not registered either.
    write({"ABadPlist", "", {}, {thng("aufx", "bad1", "Acme")}, {}, {}, std::string("<plist><dict>")});
    // The damaged resource file costs only what it would have added, and the Info.plist entry
    // still registers.
    write({"BBadRsrc", "", {audioComponent("aufx", "good", "Beta")}, {}, {}, rsrc::Bytes(40, 0xFF), {}});
    // A type of five characters is no four-character code. That entry is dropped and the one
    // beside it kept.
    write({"CBadEntries", "", {audioComponent("aufx", "ok!!", "Acme"), {"aufxx", "x", "", 0, "", ""}}, {}, {},
        {}, {}});
    write({"DFine", "", {}, {thng("aufx", "fine", "Acme")}, {}, {}, {}});
    // A plain file with the bundle suffix, and below it a bundle folder with nothing inside, must
    // both be passed over.
    const std::string loose = userFolder + "/NotABundle.component";
    std::ofstream(loose) << "a file, not a folder";
    std::filesystem::create_directories(userFolder + "/Empty.component");

    EXPECT_EQ(namesFound({}), (std::vector<std::string>{"good", "ok!!", "fine"}));

    ResFileRefNum ref = 0;
    // The damage ignored during the scan is reported once the resource file itself is opened.
    EXPECT_EQ(OpenAComponentResFile(find(describe("aufx", "good", "Beta")), &ref), eofErr);
}

// A bundle may be seen while it is still being copied, so finding nothing in it must not be
// remembered for good.
TEST_F(RegistryFixture, BundleFilledInAfterItAppearedIsReadAtTheNextFolderChange)
{
    std::filesystem::create_directories(userFolder + "/Late.component/Contents");
    EXPECT_EQ(registry::registeredComponentCount(), 0u);
    const std::string staging = root + "/staging";
    std::filesystem::create_directories(staging);
    ASSERT_TRUE(registry::writeComponentBundle(
        staging, {"Late", "", {audioComponent("aufx", "late", "Acme")}, {}, {}, {}, {}}));
    // The rename can take the place of Contents because that directory is empty. It alters
    // Late.component, not the list of entries in the user folder.
    std::filesystem::rename(staging + "/Late.component/Contents", userFolder + "/Late.component/Contents");
    // A new entry changes the user folder itself, and that is the change at which Late is to be
    // read again.
    write({"Other", "", {audioComponent("aufx", "othr", "Acme")}, {}, {}, {}, {}});
    EXPECT_NE(find(describe("aufx", "late", "Acme")), nullptr);
}

// Editing a bundle's Info.plist or resource file, in place or by putting a new file in its
// place, adds and drops components without any change to the folder that holds the bundle.
// start runs once the bundle is written, before the first lookup.
void rewriteInPlace(const std::string& root, const std::string& userFolder,
    const std::function<Component(ComponentDescription)>& find, const std::function<void()>& start)
{
    const std::string staging = root + "/staging";
    const std::string contents = userFolder + "/Multi.component/Contents";
    // Builds a complete Multi bundle in an emptied staging folder and returns its Contents. Each
    // step below takes a single file from it, so the rest of the staged bundle has no effect.
    const auto stage = [&](const registry::BundleSpec& bundle) {
        std::filesystem::remove_all(staging);
        std::filesystem::create_directories(staging);
        EXPECT_TRUE(registry::writeComponentBundle(staging, bundle));
        return staging + "/Multi.component/Contents";
    };
    const auto overwrite = [](const std::string& from, const std::string& to) {
        std::ifstream in(from, std::ios::binary);
        std::ofstream out(to, std::ios::binary | std::ios::trunc);  // same file, new bytes
        out << in.rdbuf();
    };
    ASSERT_TRUE(registry::writeComponentBundle(userFolder,
        {"Multi", "", {audioComponent("aufx", "aaaa", "Acme"), audioComponent("aufx", "bbbb", "Acme")},
            {thng("aufx", "cccc", "Acme")}, {}, {}, {}}));
    start();
    // This lookup makes the registry take in the original bundle, so what follows tests noticing
    // an edit and not a first reading.
    ASSERT_NE(find(describe("aufx", "bbbb", "Acme")), nullptr);

    overwrite(stage({"Multi", "", {audioComponent("aufx", "aaaa", "Acme")}, {}, {}, {}, {}}) + "/Info.plist",
        contents + "/Info.plist");
    EXPECT_EQ(find(describe("aufx", "bbbb", "Acme")), nullptr) << "dropped from Info.plist";
    // cccc comes from the resource file, which was not touched, so it must outlive the change to
    // Info.plist.
    EXPECT_NE(find(describe("aufx", "cccc", "Acme")), nullptr);

    // The staged bundle has no Info.plist entries, but only its resource file is copied, so aaaa
    // stays registered until the next step.
    overwrite(
        stage({"Multi", "", {}, {thng("aufx", "cccc", "Acme"), thng("aufx", "dddd", "Acme")}, {}, {}, {}})
            + "/Resources/Multi.rsrc",
        contents + "/Resources/Multi.rsrc");
    EXPECT_NE(find(describe("aufx", "dddd", "Acme")), nullptr) << "added to the resource file";

    // Unlike the overwrites, this puts a different file at the same path, so following only the
    // old file would miss it.
    std::filesystem::rename(
        stage({"Multi", "", {audioComponent("aufx", "eeee", "Acme")}, {}, {}, {}, {}}) + "/Info.plist",
        contents + "/Info.plist");
    EXPECT_NE(find(describe("aufx", "eeee", "Acme")), nullptr) << "Info.plist replaced by rename";
    EXPECT_EQ(find(describe("aufx", "aaaa", "Acme")), nullptr);
    EXPECT_NE(find(describe("aufx", "dddd", "Acme")), nullptr);
}

// Watched, and stamped as a bundle is when it cannot be watched; and each way again in a
// process that answers from the folders' indexes, which reads no bundle at its first look.
TEST_F(RegistryFixture, FilesOfABundleRewrittenInPlaceAreSeenAtTheNextLookup)
{
    const std::string indexFolder = root + "/index";
    for (const bool indexed : {false, true}) {
        for (const bool watched : {true, false}) {
            SCOPED_TRACE(std::string(watched ? "watched" : "stamped") + (indexed ? ", indexed" : ""));
            // Kept as a function because an indexed round configures twice, the second time to
            // stand for a new process.
            const auto configure = [&] {
                registry::Options options = lookingEveryTime({userFolder, systemFolder});
                options.indexFolder = indexed ? indexFolder : "";
                options.watchBundles = watched;
                registry::configure(options);
            };
            configure();
            // The previous round left Multi with its edits, and each round has to begin without
            // it.
            std::filesystem::remove_all(userFolder + "/Multi.component");
            const auto start = [&] {
                if (indexed) {
                    // Settled, read in full (which writes the index), then as a new process.
                    std::this_thread::sleep_for(std::chrono::milliseconds(120));
                    registry::registeredComponentCount();
                    configure();
                } else {
                    // Without an index, the next lookup is simply told to look at the folders
                    // again.
                    registry::noticeChangesAtNextLookup();
                }
            };
            rewriteInPlace(
                root, userFolder, [this](ComponentDescription d) { return find(d); }, start);
        }
    }
}

}  // namespace
