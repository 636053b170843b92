// SPDX-License-Identifier: MIT
// The preferences' values at the edges of their ranges, as loaded; what a write does to the
// file that stood at the preferences path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "Preferences.h"
#include "TestHome.h"
#include "WindowPreferences.h"

namespace {

std::string bytesOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(Preferences, ValuesAtTheEdgesOfTheirRanges)
{
    TestHome home;
    const std::int64_t timeoutDefault = kDefaultValidationTimeout;
    const std::int64_t parallelDefault = defaultParallelValidations();
    const struct {
        const char* what;
        std::map<std::string, std::int64_t> file;
        std::int64_t timeout;
        std::int64_t parallel;
    } cases[] = {
        {"a time-out of 0 is never, not the default", {{kValidationTimeoutKey, 0}}, 0, parallelDefault},
        {"the longest time-out", {{kValidationTimeoutKey, kLongestValidationTimeout}},
            kLongestValidationTimeout, parallelDefault},
        {"a time-out beyond the longest", {{kValidationTimeoutKey, kLongestValidationTimeout + 1}},
            timeoutDefault, parallelDefault},
        {"one validation at a time", {{kParallelValidationsKey, 1}}, timeoutDefault, 1},
        {"the most at once", {{kParallelValidationsKey, kMostParallelValidations}}, timeoutDefault,
            kMostParallelValidations},
        {"one more than the most", {{kParallelValidationsKey, kMostParallelValidations + 1}}, timeoutDefault,
            kMostParallelValidations},
        {"100 at once is the most", {{kParallelValidationsKey, 100}}, timeoutDefault,
            kMostParallelValidations},
        {"none at once", {{kParallelValidationsKey, 0}}, timeoutDefault, parallelDefault},
        {"both at once", {{kValidationTimeoutKey, 0}, {kParallelValidationsKey, 100}}, 0,
            kMostParallelValidations},
    };
    for (const auto& c : cases) {
        home.writePreferences(c.file);
        const Preferences loaded = loadPreferences();
        EXPECT_EQ(loaded.validationTimeout, c.timeout) << c.what;
        EXPECT_EQ(loaded.parallelValidations, c.parallel) << c.what;
    }
}

// Every writer of the file goes through one store: a link at the path is replaced (its target,
// possibly another program's file, stays as it was) and a file that cannot be read is moved
// aside under a free name before the new one takes its place, never written over.
TEST(Preferences, AWriteReplacesALinkAndMovesADamagedFileAside)
{
    const std::string damaged = "<?xml version=\"1.0\"?><plist><dict><key>ValidationTimeout</key>";
    const std::string valid = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                              "\t<key>ParallelValidations</key>\n\t<integer>3</integer>\n</dict>\n</plist>\n";
    const std::function<bool()> storeTimeout = [] { return storePreference(kValidationTimeoutKey, 5); };
    const std::function<bool()> storeWindow = [] {
        WindowPreferences now;
        now.rescanAllWithoutAsking = true;
        return storeWindowPreferences(now, WindowPreferences{});
    };
    const struct {
        const char* what;
        std::string target;  // what a link at the path points to; empty: a plain file there
        std::string before;  // the bytes of the file at the path or of the link's target
        bool takenAside;  // ".damaged" is already a folder with something in it
        const std::function<bool()>& store;
        const char* movedTo;  // where the damaged file must be afterwards; null: nothing moved
        std::int64_t parallelAfter;  // kept from a readable file, else the default
    } cases[] = {
        {"a link to a readable file elsewhere", "elsewhere.plist", valid, false, storeTimeout, nullptr, 3},
        {"a link, written by the window's settings", "elsewhere.plist", valid, false, storeWindow, nullptr,
            3},
        {"a damaged file", "", damaged, false, storeTimeout, ".damaged", 0},
        {"a damaged file, written by the window's settings", "", damaged, false, storeWindow, ".damaged", 0},
        {"a damaged file where .damaged is taken", "", damaged, true, storeTimeout, ".damaged-2", 0},
        {"a link to a damaged file", "elsewhere.plist", damaged, false, storeTimeout, ".damaged", 0},
    };
    for (const auto& c : cases) {
        TestHome home;
        const std::string path = home.preferencesPath();
        const std::string target = home.path() + "/" + c.target;
        if (c.target.empty()) {
            home.writePreferences(c.before);
        } else {
            std::ofstream(target, std::ios::binary) << c.before;
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            std::filesystem::create_symlink(target, path);
        }
        if (c.takenAside) {
            std::filesystem::create_directories(path + ".damaged");
            std::ofstream(path + ".damaged/keep") << "x";
        }

        // Reading alone changes nothing, and a damaged file gives the defaults.
        const Preferences loaded = loadPreferences();
        EXPECT_EQ(loaded.parallelValidations, c.movedTo != nullptr ? defaultParallelValidations() : 3)
            << c.what;
        EXPECT_EQ(bytesOf(path), c.before) << c.what;

        ASSERT_TRUE(c.store()) << c.what;
        EXPECT_FALSE(std::filesystem::is_symlink(path)) << c.what;
        if (!c.target.empty()) {
            EXPECT_EQ(bytesOf(target), c.before) << c.what << ": the link's target changed";
        }
        if (c.movedTo != nullptr) {
            EXPECT_EQ(bytesOf(path + c.movedTo), c.before) << c.what << ": not moved aside whole";
        }
        if (c.takenAside) {
            EXPECT_EQ(bytesOf(path + ".damaged/keep"), "x") << c.what;
        }
        const Preferences after = loadPreferences();
        EXPECT_EQ(after.parallelValidations, c.parallelAfter ? c.parallelAfter : defaultParallelValidations())
            << c.what;
        EXPECT_EQ(after.validationTimeout, &c.store == &storeTimeout ? 5 : kDefaultValidationTimeout)
            << c.what;
        EXPECT_EQ(loadWindowPreferences().rescanAllWithoutAsking, &c.store == &storeWindow) << c.what;
    }
}
