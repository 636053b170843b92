// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "MountTable.h"
#include "Registry.h"
#include "RegistryFixture.h"

namespace {

// Checks how mounts are noticed, first on mount tables given as text and then with real tmpfs
// mounts. The text test parses two tables, compares them and asks which mount points bear on a
// folder. The real ones run on MountTest, which gives the process its own mount namespace, and
// they use the Component handle as evidence: the same handle from find means the bundles were not
// read again, a different one means they were.
TEST(MountTable, SaysWhereEachMountIsAndWhichTouchAFolder)
{
    const std::vector<registry::Mount> before
        = registry::parseMountTable("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                    "35 22 0:30 / /home/u/My\\040Music rw - tmpfs tmpfs rw\n"
                                    "36 22 0:31 / /mnt/usb rw - vfat /dev/sdb1 rw\n");
    ASSERT_EQ(before.size(), 3u);
    // The table writes a space in a path as \040, octal for 32, and the parser has to turn it
    // back.
    EXPECT_EQ(before[1].second, "/home/u/My Music");
    const std::vector<registry::Mount> after
        = registry::parseMountTable("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                    "35 22 0:30 / /home/u/My\\040Music rw - tmpfs tmpfs rw\n"
                                    "40 22 0:32 / /media/cd rw - iso9660 /dev/sr0 ro\n");
    // A mount that went and one that came both count, the one that went first; the two that appear
    // in both tables are left out.
    EXPECT_EQ(
        registry::changedMountPoints(before, after), (std::vector<std::string>{"/mnt/usb", "/media/cd"}));

    // Both directions count, but by whole path components: Components2 and Comp share leading
    // characters with the folder and still must not touch it.
    const std::string folder = "/home/u/Library/Audio/Plug-Ins/Components";
    const struct {
        const char* point;
        bool touches;
    } cases[] = {
        {"/home/u/Library/Audio/Plug-Ins/Components", true},  // at
        {"/home/u/Library", true},  // above
        {"/", true},
        {"/home/u/Library/Audio/Plug-Ins/Components/A.component/Contents", true},  // below
        {"/home/u/Library/Audio/Plug-Ins/Components2", false},
        {"/home/u/Library/Audio/Plug-Ins/Comp", false},
        {"/home/u/Libraries", false},
        {"/mnt/usb", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(registry::touches(c.point, folder), c.touches) << c.point;
}

// In a mount namespace of the test's own (mounting needs the right to, as root has): a mount
// elsewhere leaves every bundle as it was read; one below a components folder reads them again.
class MountTest : public RegistryFixture {
protected:
    void SetUp() override
    {
        RegistryFixture::SetUp();
        // Making every mount private, recursively, keeps the test's mounts from spreading to the
        // namespace it came from. If either call is refused the test is skipped, and TearDown then
        // finds no mounts to undo.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "no mount namespace of our own: " << std::strerror(errno);
    }
    void TearDown() override
    {
        // Mounts are let go before the base fixture's TearDown runs. Results are ignored, since a
        // test may have unmounted a point itself, as the first one does with its folder elsewhere.
        for (const std::string& point : mounted)
            ::umount2(point.c_str(), MNT_DETACH);
        RegistryFixture::TearDown();
    }
    // Mounts an empty tmpfs, making the folder if needed. The point is recorded only once mounted,
    // so TearDown has just those to undo.
    bool mountAt(const std::string& point)
    {
        std::filesystem::create_directories(point);
        if (::mount("tmpfs", point.c_str(), "tmpfs", 0, nullptr) != 0)
            return false;
        mounted.push_back(point);
        return true;
    }
    std::vector<std::string> mounted;
};

TEST_F(MountTest, OnlyAMountTouchingAComponentsFolderReadsTheBundlesAgain)
{
    registry::BundleSpec bundle;
    bundle.name = "A";
    bundle.audioComponents = {audioComponent("aufx", "aaaa", "Mfgr")};
    write(bundle);
    // Both mount points exist before the first lookup, so mountAt creates no folder later and the
    // mount itself is the only change to notice.
    std::filesystem::create_directories(userFolder + "/Other");
    std::filesystem::create_directories(root + "/elsewhere");
    registry::configure(lookingEveryTime({userFolder, systemFolder}));
    const Component first = find(describe("aufx", "aaaa", "Mfgr"));
    ASSERT_NE(first, nullptr);

    ASSERT_TRUE(mountAt(root + "/elsewhere"));
    EXPECT_EQ(find(describe("aufx", "aaaa", "Mfgr")), first) << "a mount elsewhere";
    ::umount2((root + "/elsewhere").c_str(), MNT_DETACH);
    EXPECT_EQ(find(describe("aufx", "aaaa", "Mfgr")), first) << "an unmount elsewhere";

    ASSERT_TRUE(mountAt(userFolder + "/Other"));
    // The component must still be found, but under a new handle, which shows that the bundles were
    // read again.
    const Component again = find(describe("aufx", "aaaa", "Mfgr"));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first) << "a mount below a components folder";
}

// A bundle that is a link to a folder elsewhere: a mount where it leads matters as well.
TEST_F(MountTest, AMountWhereABundlesLinkLeadsReadsTheBundlesAgain)
{
    const std::string elsewhere = root + "/elsewhere";
    std::filesystem::create_directories(elsewhere);
    registry::BundleSpec bundle;
    bundle.name = "L";
    bundle.audioComponents = {audioComponent("aufx", "llll", "Mfgr")};
    registry::writeComponentBundle(elsewhere, bundle);
    // The mount below lands under elsewhere, outside both configured folders by path; only
    // following this link connects it to them.
    std::filesystem::create_directory_symlink(elsewhere + "/L.component", userFolder + "/L.component");
    // Mount points made first, so that only the mount can tell.
    std::filesystem::create_directories(elsewhere + "/L.component/Contents/Extra");
    std::filesystem::create_directories(root + "/unrelated");
    registry::configure(lookingEveryTime({userFolder, systemFolder}));
    const Component first = find(describe("aufx", "llll", "Mfgr"));
    ASSERT_NE(first, nullptr);

    ASSERT_TRUE(mountAt(root + "/unrelated"));
    EXPECT_EQ(find(describe("aufx", "llll", "Mfgr")), first) << "a mount elsewhere";
    ASSERT_TRUE(mountAt(elsewhere + "/L.component/Contents/Extra"));
    EXPECT_NE(find(describe("aufx", "llll", "Mfgr")), first) << "a mount inside the linked bundle";
}

}  // namespace
