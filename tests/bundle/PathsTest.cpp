// SPDX-License-Identifier: MIT
// The user's cache folder (where the registry keeps its index) follows XDG_CACHE_HOME where it
// is usable.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "Paths.h"

namespace {

// Checks which cache folder is chosen for a given HOME and XDG_CACHE_HOME. ScopedVariable sets or
// unsets one environment variable and restores its earlier state when destroyed, so neither a case
// nor the whole test affects what runs later in the process.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : mName(name)
    {
        // The old value is copied because setenv may invalidate the pointer from getenv. A
        // variable that was not set leaves mOld empty, and the destructor then unsets it.
        if (const char* old = std::getenv(name))
            mOld = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (mOld)
            ::setenv(mName, mOld->c_str(), 1);
        else
            ::unsetenv(mName);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* mName;
    std::optional<std::string> mOld;
};

TEST(PathsTest, UserCacheFolderFollowsAnAbsoluteXdgCacheHome)
{
    const ScopedVariable home("HOME", std::string("/home/someone"));
    const struct {
        std::optional<std::string> xdg;
        std::string expected;
    } cases[] = {
        {std::nullopt, "/home/someone/Library/Caches"}, {"/var/cache/someone", "/var/cache/someone"},
        {"", "/home/someone/Library/Caches"},
        {"relative/cache", "/home/someone/Library/Caches"},  // ignored, as the XDG rules say
    };
    for (const auto& c : cases) {
        // Made anew on each pass, so every case starts from the original environment.
        const ScopedVariable xdg("XDG_CACHE_HOME", c.xdg);
        EXPECT_EQ(bundle::userCacheFolder(), c.expected) << c.xdg.value_or("(unset)");
    }
}

}  // namespace
