// SPDX-License-Identifier: MIT
#include <algorithm>

#include "ComponentVersion.h"
#include "RegistryFixture.h"

namespace {

// No case expects this value as a version, so finding it after a call shows that the call wrote
// nothing.
constexpr std::int32_t kUntouched = 0x5A5A;

// Sets the length of the thng resource, which lets a case sit just below or at the 70 bytes a
// match needs.
registry::ThngSpec sized(registry::ThngSpec described, std::size_t size)
{
    described.size = size;
    return described;
}

// The mask has every bit set, so a search that did compare flags would see the difference.
registry::ThngSpec flagged(registry::ThngSpec described, std::uint32_t flags)
{
    described.flags = flags;
    described.flagsMask = 0xFFFFFFFF;
    return described;
}

struct VersionCase {
    const char* what;
    std::vector<registry::ThngSpec> thngs;
    OSErr status;
    std::int32_t version;  // kUntouched when the call must leave it
};

// The registered component is always aufx/test/Acme from the Info.plist; the thngs vary.
TEST_F(RegistryFixture, VersionComesFromTheFirstMatchingLongEnoughThng)
{
    // A match of 69 bytes is passed over, not treated as an error: alone it ends in resNotFound,
    // but with a full match behind it the version is that one's, 2. With thngs of versions 1, 5
    // and 7 where the first belongs to another component, the answer is 5.
    const std::vector<VersionCase> cases = {
        {"only another component's thng", {thng("aufx", "othr", "Acme", 3)}, resNotFound, kUntouched},
        {"only a 69-byte match", {sized(thng("aufx", "test", "Acme", 3), 69)}, resNotFound, kUntouched},
        {"a 70-byte match", {sized(thng("aufx", "test", "Acme", 0x30201), 70)}, noErr, 0x30201},
        {"a longer match", {sized(thng("aufx", "test", "Acme", 9), 200)}, noErr, 9},
        {"a short match, then a long one",
            {sized(thng("aufx", "test", "Acme", 1), 69), thng("aufx", "test", "Acme", 2)}, noErr, 2},
        {"two matches: the lower index wins",
            {thng("aufx", "othr", "Acme", 1), thng("aufx", "test", "Acme", 5),
                thng("aufx", "test", "Acme", 7)},
            noErr, 5},
        {"differing flags are not compared", {flagged(thng("aufx", "test", "Acme", 4), 0xF0)}, noErr, 4},
        {"a negative version is handed on", {thng("aufx", "test", "Acme", -2)}, noErr, -2},
    };
    for (const VersionCase& c : cases) {
        // Every case rewrites the same bundle, so the component is looked up again after the
        // write.
        write({"Test", "", {audioComponent("aufx", "test", "Acme", 1)}, c.thngs, {}, {}, {}});
        const Component component = find(describe("aufx", "test", "Acme"));
        ASSERT_NE(component, nullptr) << c.what;
        std::int32_t version = kUntouched;
        EXPECT_EQ(GetComponentVersionFromResource(component, &version), c.status) << c.what;
        EXPECT_EQ(version, c.version) << c.what;
    }
}

TEST_F(RegistryFixture, VersionReadingFailures)
{
    // Each bundle fails at a different stage. NoRsrc has nothing to put in a resource file, NoThng
    // has one resource of another type, and Damaged has 16 zero bytes for its resource file.
    write({"NoRsrc", "", {audioComponent("aufx", "nors", "Acme")}, {}, {}, {}, {}});
    write({"NoThng", "", {audioComponent("aufx", "noth", "Acme")}, {}, {{0x53545220, 1, {'x'}}}, {}, {}});
    write({"Damaged", "", {audioComponent("aufx", "dmgd", "Acme")}, {}, {}, rsrc::Bytes(16, 0), {}});
    write({"Gone", "", {audioComponent("aufx", "gone", "Acme")}, {thng("aufx", "gone", "Acme")}, {}, {}, {}});
    // Looked up while the bundle still exists, so that a component once valid is at hand after its
    // registration has gone.
    const Component gone = find(describe("aufx", "gone", "Acme"));
    remove("Gone");

    // Another file is current throughout; each call must leave it current.
    write({"Host", "", {audioComponent("aufx", "host", "Acme")}, {thng("aufx", "host", "Acme")}, {}, {}, {}});
    ResFileRefNum hostFile = -1;
    ASSERT_EQ(OpenAComponentResFile(find(describe("aufx", "host", "Acme")), &hostFile), noErr);
    UseResFile(hostFile);

    // Set once and not reset between the failing calls, since each of them must leave it alone.
    std::int32_t version = kUntouched;
    EXPECT_EQ(GetComponentVersionFromResource(nullptr, &version), paramErr);
    // The component is valid here, so paramErr can come only from the null version pointer.
    EXPECT_EQ(GetComponentVersionFromResource(find(describe("aufx", "host", "Acme")), nullptr), paramErr);
    struct Case {
        const char* what;
        Component component;
        OSErr status;
    };
    // The expected statuses keep the causes apart: no file to open, a readable file without a
    // thng, a file whose map cannot be read, and a component that no longer exists.
    const std::vector<Case> cases = {
        {"no resource file", find(describe("aufx", "nors", "Acme")), resFNotFound},
        {"no thng resource", find(describe("aufx", "noth", "Acme")), resNotFound},
        {"damaged resource file", find(describe("aufx", "dmgd", "Acme")), mapReadErr},
        {"no longer registered", gone, invalidComponentID},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetComponentVersionFromResource(c.component, &version), c.status) << c.what;
        EXPECT_EQ(version, kUntouched) << c.what;
        // Reading a version must not leave the current file changed, even when the call fails
        // partway.
        EXPECT_EQ(CurResFile(), hostFile) << c.what;
    }
    // The successful read is of the component whose resource file the test already holds open and
    // current.
    EXPECT_EQ(GetComponentVersionFromResource(find(describe("aufx", "host", "Acme")), &version), noErr);
    EXPECT_EQ(CurResFile(), hostFile);
    UseResFile(0);
    // Closing with noErr shows that the version call did not close the test's own reference to the
    // file.
    EXPECT_EQ(CloseComponentResFile(hostFile), noErr);
}

// Resource counts at and past the largest 16-bit index: the search ends, and the match at
// the very last reachable index is still found.
TEST_F(RegistryFixture, VersionSearchEndsAtEveryResourceCount)
{
    // One below the largest signed 16-bit index, exactly at it, and well past it.
    for (const int count : {32766, 32767, 40000}) {
        std::vector<registry::ThngSpec> thngs(static_cast<std::size_t>(count), thng("aufx", "othr", "Acme"));
        // Indexes start at 1 and the vector at 0. With 40000 resources the match goes into slot
        // 32766, which is index 32767, and the 7233 thngs behind it are out of reach.
        const std::size_t last = static_cast<std::size_t>(std::min(count, 32767) - 1);
        // The count doubles as the version, so the answer also shows which round's file was read.
        thngs[last] = thng("aufx", "test", "Acme", count);
        write({"Many", "", {audioComponent("aufx", "test", "Acme")}, thngs, {}, {}, {}});
        std::int32_t version = kUntouched;
        EXPECT_EQ(GetComponentVersionFromResource(find(describe("aufx", "test", "Acme")), &version), noErr)
            << count;
        EXPECT_EQ(version, count);
        // With the match taken away the search has to run to its end. A 16-bit index stepped past
        // 32767 would wrap to a negative number and never reach a count of 40000.
        thngs[last] = thng("aufx", "othr", "Acme");
        write({"Many", "", {audioComponent("aufx", "test", "Acme")}, thngs, {}, {}, {}});
        EXPECT_EQ(
            GetComponentVersionFromResource(find(describe("aufx", "test", "Acme")), &version), resNotFound)
            << count;
    }
}

}  // namespace
