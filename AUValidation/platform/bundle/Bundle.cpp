// SPDX-License-Identifier: MIT
#include "Bundle.h"

#include <filesystem>
#include <system_error>

#include "Paths.h"

namespace bundle {

// Works on the text alone, peeling three components: "/x/Foo.app/Contents/Pelto/foo" gives
// "/x/Foo.app/Contents/Pelto", "/x/Foo.app/Contents" and "/x/Foo.app". Nothing is looked up on
// disk.
std::optional<std::string> bundlePathOfExecutable(const std::string& exePath)
{
    const std::string pelto = deleteLastPathComponent(exePath);
    const std::string contents = deleteLastPathComponent(pelto);
    const std::string bundlePath = deleteLastPathComponent(contents);
    const auto lastComponent = [](const std::string& p) {
        const auto slash = p.find_last_of('/');
        return slash == std::string::npos ? p : p.substr(slash + 1);
    };
    if (lastComponent(pelto) != "Pelto" || lastComponent(contents) != "Contents")
        return std::nullopt;
    const std::string name = lastComponent(bundlePath);
    // The size test refuses a folder named just ".app", and it must come first: for a shorter name
    // size() - 4 would wrap round and compare would throw.
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".app") != 0)
        return std::nullopt;
    return bundlePath;
}

std::optional<std::string> mainBundlePath()
{
    std::error_code error;
    // Once a running executable is unlinked, Linux adds " (deleted)" to this link's text. Only the
    // last component changes, and that one is dropped anyway.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    return bundlePathOfExecutable(exe.string());
}

std::string resourcesFolderOf(const std::string& bundlePath)
{
    return appendPathComponent(appendPathComponent(bundlePath, "Contents"), "Resources");
}

}  // namespace bundle
