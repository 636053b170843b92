// SPDX-License-Identifier: MIT
// Puts one corpus file where one reader looks for it, in a scratch home, runs that reader and
// prints what it made of the file: "read" or "refused" (or tesmo's exit). Run as a child
// process by the corpus test, which bounds its time and memory.
//
//   hostile_reader READER CORPUS_FILE TESMO
//   READER: cache | checksum | info-plist | resource | tesmo-info-plist | tesmo-resource

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CacheStore.h"
#include "ChildProcess.h"
#include "ComponentVersion.h"
#include "Components.h"
#include "FileBytes.h"
#include "PlistFile.h"
#include "Registry.h"

namespace {

namespace fs = std::filesystem;

// A copy of the corpus entry: links and FIFOs as themselves, a file too large to copy as a
// sparse file of the same size.
bool place(const std::string& from, const std::string& to)
{
    struct stat info { };
    if (::lstat(from.c_str(), &info) != 0)
        return false;
    if (S_ISLNK(info.st_mode))
        return ::symlink(fs::read_symlink(from).c_str(), to.c_str()) == 0;
    if (S_ISFIFO(info.st_mode))
        return ::mkfifo(to.c_str(), 0644) == 0;
    if (S_ISDIR(info.st_mode))
        return ::mkdir(to.c_str(), 0755) == 0;
    if (info.st_size > (64 << 20)) {
        const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT, 0644);
        const bool sized = fd >= 0 && ::ftruncate(fd, info.st_size) == 0;
        if (fd >= 0)
            ::close(fd);
        return sized;
    }
    const auto bytes = bundle::readFileBytes(from);
    return bytes && bundle::writeFileBytesAtomically(to, *bytes);
}

struct Home {
    std::string root;
    std::string components;
    std::string bundle;
    Home()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern
            = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/hostile-home-XXXXXX";
        root = ::mkdtemp(pattern.data());
        ::setenv("HOME", root.c_str(), 1);
        components = root + "/Library/Audio/Plug-Ins/Components";
        bundle = components + "/Hostile.component";
        fs::create_directories(root + "/Library/Caches/Kalto");
        fs::create_directories(bundle + "/Contents/Pelto");
        fs::create_directories(bundle + "/Contents/Resources");
        // An empty executable: tesmo gets as far as loading it, after every declaration check.
        bundle::writeFileBytesAtomically(bundle + "/Contents/Pelto/Hostile", {});
        registry::configure(registry::Options({components}));
    }
    ~Home()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string infoPlist() const { return bundle + "/Contents/Info.plist"; }
    std::string resourceFile() const { return bundle + "/Contents/Resources/Hostile.rsrc"; }
    void writeGoodInfoPlist() const
    {
        auto entry = plist::Dictionary::make();
        entry->set("type", plist::Value::string("aufx"));
        entry->set("subtype", plist::Value::string("test"));
        entry->set("manufacturer", plist::Value::string("Acme"));
        entry->set("name", plist::Value::string("Acme: Hostile"));
        entry->set("version", plist::Value::integer(0x10000));
        auto components = plist::Array::make();
        components->append(entry);
        auto info = plist::Dictionary::make();
        info->set("CFBundleExecutable", plist::Value::string("Hostile"));
        info->set("AudioComponents", components);
        plist::writeXmlFile(*info, infoPlist());
    }
};

const char* verdict(bool read)
{
    return read ? "read" : "refused";
}

// The version of aufx/test/Acme, when it is registered and its resource file has one.
bool versionReadable()
{
    ComponentDescription looking{0x61756678, 0x74657374, 0x41636D65, 0, 0};
    const Component component = FindNextComponent(nullptr, &looking);
    std::int32_t version = 0;
    return component != nullptr && GetComponentVersionFromResource(component, &version) == noErr;
}

int runTesmo(const std::string& tesmo)
{
    const std::array<const char*, 7> argv = {tesmo.c_str(), "-v", "aufx", "test", "Acme", "-q", nullptr};
    ChildSpawn spawn;
    spawn.program = tesmo.c_str();
    spawn.arguments = argv.data();
    spawn.discardOutput = true;
    const pid_t child = spawnChild(spawn);
    if (child < 0) {
        std::printf("tesmo did not start\n");
        return 1;
    }
    const int status = waitForChild(child).value_or(-1);
    // A verdict (0 passed, 255 failed) is an answer; a signal or a sanitizer's exit is not.
    if (WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 255)) {
        std::printf("tesmo exit %d\n", WEXITSTATUS(status));
        return 0;
    }
    std::printf("tesmo status %d\n", status);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s READER CORPUS_FILE TESMO\n", argv[0]);
        return 2;
    }
    const std::string reader = argv[1];
    const std::string corpusFile = argv[2];
    const Home home;
    const std::string cachePath = cache::cacheFilePath();
    const std::string checksumPath = cache::checksumFilePath();

    if (reader == "cache") {
        if (!place(corpusFile, cachePath))
            return 2;
        std::printf(
            "%s\n", verdict(cache::loadAndVerifyCache(cachePath, checksumPath).dictionary != nullptr));
        return 0;
    }
    if (reader == "checksum") {
        plist::writeXmlFile(*plist::Dictionary::make(), cachePath);
        if (!place(corpusFile, checksumPath))
            return 2;
        std::printf("%s\n", verdict(cache::loadAndVerifyCache(cachePath, checksumPath).verified));
        return 0;
    }
    const bool tesmo = reader.rfind("tesmo-", 0) == 0;
    const std::string kind = tesmo ? reader.substr(6) : reader;
    if (kind == "info-plist") {
        if (!place(corpusFile, home.infoPlist()))
            return 2;
    } else if (kind == "resource") {
        home.writeGoodInfoPlist();
        if (!place(corpusFile, home.resourceFile()))
            return 2;
    } else {
        std::fprintf(stderr, "unknown reader %s\n", reader.c_str());
        return 2;
    }
    if (tesmo)
        return runTesmo(argv[3]);
    if (kind == "info-plist") {
        const bool registered = registry::registeredComponentCount() > 0;
        versionReadable();
        std::printf("%s\n", verdict(registered));
    } else {
        std::printf("%s\n", verdict(versionReadable()));
    }
    return 0;
}
