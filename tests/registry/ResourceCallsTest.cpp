// SPDX-License-Identifier: MIT
#include "RegistryFixture.h"

namespace {

// Opens the resource files of registered components and reads resources from them, checking that
// the calls act on the current file only. Opening yields a reference number without making the
// file current, so the order is to open, call UseResFile, count or get, put the previous file
// back, and close.
constexpr ResType kThng = 0x74686E67;
constexpr ResType kStr = 0x53545220;

TEST_F(RegistryFixture, ResourceCallsActOnTheCurrentFileAlone)
{
    registry::BundleSpec bundle{
        "Rsrc", "", {audioComponent("aufx", "rsrc", "Acme")}, {thng("aufx", "rsrc", "Acme", 7)}, {}, {}, {}};
    bundle.otherResources = {{kStr, 1, {'h', 'i'}}, {kStr, 2, {}}};
    write(bundle);
    write({"Plain", "", {audioComponent("aufx", "plan", "Acme")}, {}, {}, {}, {}});

    const ResFileRefNum before = CurResFile();
    ResFileRefNum none = 99;
    // A component without a resource file is no error: the call succeeds and replaces the 99 with
    // a number that is not positive.
    EXPECT_EQ(OpenAComponentResFile(find(describe("aufx", "plan", "Acme")), &none), noErr);
    EXPECT_LE(none, 0);
    EXPECT_EQ(OpenAComponentResFile(find(describe("aufx", "plan", "Acme")), nullptr), paramErr);
    EXPECT_EQ(OpenAComponentResFile(nullptr, &none), invalidComponentID);

    ResFileRefNum ref = -1;
    ASSERT_EQ(OpenAComponentResFile(find(describe("aufx", "rsrc", "Acme")), &ref), noErr);
    ASSERT_GT(ref, 0);
    EXPECT_EQ(Count1Resources(kThng), 0) << "not current yet";
    UseResFile(ref);
    EXPECT_EQ(CurResFile(), ref);
    EXPECT_EQ(Count1Resources(kThng), 1);
    EXPECT_EQ(Count1Resources(kStr), 2);
    EXPECT_EQ(ResError(), noErr);

    Handle thngHandle = Get1IndResource(kThng, 1);
    ASSERT_NE(thngHandle, nullptr);
    HLock(thngHandle);
    ASSERT_NE(*thngHandle, nullptr);
    EXPECT_EQ(GetHandleSize(thngHandle), 70);
    // The 7 given to thng comes back in byte 47, so the content is checked as well as the size.
    EXPECT_EQ((*thngHandle)[47], 7);
    ReleaseResource(thngHandle);

    Handle hi = Get1IndResource(kStr, 1);
    Handle empty = Get1IndResource(kStr, 2);
    ASSERT_NE(hi, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GetHandleSize(hi), 2);
    // An empty resource has a valid handle to a null pointer, whereas a missing one, as index 3
    // below, has no handle at all.
    EXPECT_EQ(*empty, nullptr);
    EXPECT_EQ(GetHandleSize(empty), 0);
    ReleaseResource(hi);
    ReleaseResource(empty);

    EXPECT_EQ(Get1IndResource(kStr, 3), nullptr);
    EXPECT_EQ(ResError(), resNotFound);

    UseResFile(32000);
    EXPECT_EQ(ResError(), resFNotFound);
    // A failed UseResFile leaves the current file as it was.
    EXPECT_EQ(CurResFile(), ref);

    UseResFile(before);
    EXPECT_EQ(CloseComponentResFile(ref), noErr);
    // A closed reference number is refused by both calls.
    EXPECT_EQ(CloseComponentResFile(ref), resFNotFound);
    UseResFile(ref);
    EXPECT_EQ(ResError(), resFNotFound);
    EXPECT_EQ(CurResFile(), before);
}

}  // namespace
