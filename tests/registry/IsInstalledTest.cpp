// SPDX-License-Identifier: MIT
#include "IsInstalled.h"
#include "CacheEntry.h"
#include "Registry.h"
#include "RegistryFixture.h"

namespace {

// Stores component descriptions in a cache entry and checks isInstalled against a registry that
// holds one written bundle. compDesc packs 32-bit words highest byte first, so 'aufx' becomes 61
// 75 66 78, and the cases pass them as type, subtype, manufacturer, flags and mask. The bundle has
// to be written before the table runs, because each expected answer depends on what the registry
// finds.
plist::Data compDesc(std::initializer_list<std::uint32_t> words)
{
    plist::Data bytes;
    for (const std::uint32_t word : words) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<std::uint8_t>(word >> shift));
        }
    }
    return bytes;
}

TEST_F(RegistryFixture, InstalledWhenTheRegistryFindsTheStoredDescription)
{
    registry::BundleSpec bundle{"Flagged", "", {}, {thng("aufx", "flag", "Acme")}, {}, {}, {}};
    // The two mask cases need a flag to tell apart: under mask 0x4, wanted flags of 0x4 match this
    // component and 0x0 does not.
    bundle.thngs[0].flags = 0x4;
    write(bundle);
    const OSType t = code("aufx"), s = code("flag"), m = code("Acme");
    struct Case {
        const char* what;
        std::optional<plist::Value> value;
        bool installed;
    };
    const std::vector<Case> cases = {
        {"no CompDesc", std::nullopt, false}, {"not data", plist::Value::string("aufxflagAcme"), false},
        {"registered", plist::Value::data(compDesc({t, s, m, 0, 0})), true},
        {"unknown", plist::Value::data(compDesc({t, code("nope"), m, 0, 0})), false},
        {"flags that the mask requires", plist::Value::data(compDesc({t, s, m, 0x4, 0x4})), true},
        {"flags that the mask refuses", plist::Value::data(compDesc({t, s, m, 0x0, 0x4})), false},
        {"wildcard subtype", plist::Value::data(compDesc({t, 0, m, 0, 0})), true},
        {"12 bytes: cut short", plist::Value::data(compDesc({t, s, m})), false},
        {"3 bytes", plist::Value::data({0x61, 0x75, 0x66}), false},
        {"empty", plist::Value::data({}), false},  // not read as an all-wildcard description
    };
    for (const Case& c : cases) {
        plist::DictionaryRef auEntry = plist::Dictionary::make();
        auEntry->set(entry::kAUName, plist::Value::string("Flagged"));
        if (c.value) {
            auEntry->set(entry::kCompDesc, *c.value);
        }
        EXPECT_EQ(isInstalled(*auEntry), c.installed) << c.what;
    }

    plist::DictionaryRef auEntry = plist::Dictionary::make();
    auEntry->set(entry::kCompDesc, plist::Value::data(compDesc({t, s, m, 0, 0})));
    // The same description was found while the bundle was there, so the answer must follow the
    // registry and not the entry alone.
    remove("Flagged");
    EXPECT_FALSE(isInstalled(*auEntry));
}

}  // namespace
