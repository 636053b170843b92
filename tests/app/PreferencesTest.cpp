// SPDX-License-Identifier: MIT
// The preferences' values at the edges of their ranges, as loaded.
#include <gtest/gtest.h>

#include "Preferences.h"
#include "TestHome.h"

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
