// SPDX-License-Identifier: MIT
#include "RegistryFixture.h"

#include <filesystem>

#include "FourCharCode.h"
#include "Registry.h"

// Short makers for codes, descriptions and bundle contents, and a fixture that points the registry
// at two fresh folders. The char[5] parameters let the compiler reject literals that are not four
// characters long. A test writes or removes bundles on disk and then calls find, which asks the
// registry; lookingEveryTime sets the recheck interval to zero so that such changes show up.
OSType code(const char (&text)[5])
{
    return registry::fourCharCode(std::string_view(text, 4)).value();
}

ComponentDescription describe(const char (&type)[5], const char (&subtype)[5], const char (&manufacturer)[5],
    std::uint32_t flags, std::uint32_t mask)
{
    return {code(type), code(subtype), code(manufacturer), flags, mask};
}

registry::AudioComponentSpec audioComponent(
    const char (&type)[5], const char (&subtype)[5], const char (&manufacturer)[5], std::int64_t version)
{
    // The codes stay text here, while thng packs them. The name is derived: "abcd" and "wxyz" give
    // "abcd by wxyz".
    return {type, subtype, manufacturer, version, std::string(subtype) + " by " + manufacturer, ""};
}

registry::ThngSpec thng(
    const char (&type)[5], const char (&subtype)[5], const char (&manufacturer)[5], std::int32_t version)
{
    registry::ThngSpec described;
    described.type = code(type);
    described.subType = code(subtype);
    described.manufacturer = code(manufacturer);
    described.version = version;
    return described;
}

registry::Options lookingEveryTime(std::vector<std::string> folders)
{
    registry::Options options(std::move(folders));
    options.recheckInterval = std::chrono::nanoseconds(0);
    return options;
}

void RegistryFixture::SetUp()
{
    mScratch = std::make_unique<ScratchFolder>();
    // Without a scratch folder root would be empty and the paths below would start at "/user" and
    // "/system", so set-up stops here.
    ASSERT_TRUE(mScratch->isValid());
    root = mScratch->path();
    userFolder = root + "/user/Components";
    systemFolder = root + "/system/Components";
    std::filesystem::create_directories(userFolder);
    std::filesystem::create_directories(systemFolder);
    registry::configure(lookingEveryTime({userFolder, systemFolder}));
}

void RegistryFixture::TearDown()
{
    // The registry's options outlast the test, so they return to the defaults before the folders
    // are deleted.
    registry::configure(registry::Options());
    mScratch.reset();
}

void RegistryFixture::write(const registry::BundleSpec& bundle, bool system)
{
    ASSERT_TRUE(registry::writeComponentBundle(system ? systemFolder : userFolder, bundle));
}

void RegistryFixture::remove(const std::string& name, bool system)
{
    ASSERT_TRUE(registry::removeComponentBundle(system ? systemFolder : userFolder, name));
}

Component RegistryFixture::find(ComponentDescription looking)
{
    // A null start searches from the beginning, giving the first match. The description is taken
    // by value so that a temporary from describe can be passed.
    return FindNextComponent(nullptr, &looking);
}
