// SPDX-License-Identifier: MIT
// Answers lookups as one configuration of the registry does, one line per component looked for,
// for the differential test. HOME is the studio's home.
//   registry_probe utility|tool|bare [--full]    answers once; --full then reads every folder
//                                                 (which leaves the folders' indexes)
//   registry_probe serve                         the utility's configuration in one long-lived
//                                                 process: a line "look" on standard input
//                                                 answers again, "full" reads everything, "quit"
//   registry_probe lie SEED                      makes the first folder's index say one false
//                                                 thing (or flips a bit of it), keeping the
//                                                 stamps it records; exits 1 without an index
// utility: the utility's configuration (the defaults); tool: the validation tool's; bare: the
// same folders with no index.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include "ComponentOrigin.h"
#include "Components.h"
#include "FileBytes.h"
#include "FolderIndex.h"
#include "FourCharCode.h"
#include "Registry.h"
#include "RegistryProbeCodes.h"

namespace {

void answer()
{
    for (const std::string& subtype : probe::subtypes()) {
        ComponentDescription looking{registry::fourCharCode(probe::kType).value(),
            registry::fourCharCode(subtype).value(), registry::fourCharCode(probe::kManufacturer).value(), 0,
            0};
        const Component found = FindNextComponent(nullptr, &looking);
        std::printf("%s:", subtype.c_str());
        const auto origin = registry::originOf(found);
        if (!origin) {
            std::printf(found == nullptr ? " none\n" : " gone\n");
            continue;
        }
        std::printf(" %s", std::filesystem::path(origin->bundlePath).filename().c_str());
        if (origin->audioComponent)
            std::printf(" entry %lld", static_cast<long long>(origin->audioComponent->version));
        if (origin->thngVersion)
            std::printf(" thng %d", *origin->thngVersion);
        std::printf("\n");
    }
    std::fflush(stdout);
}

// The index as our writer would take it.
registry::FolderIndex asWritten(const registry::ReadFolderIndex& read, const std::string& folder)
{
    registry::FolderIndex index;
    index.folderPath = folder;
    index.stamp = read.stamp;
    for (const registry::ReadFolderIndex::Listed& listed : read.bundles) {
        registry::FolderIndex::Bundle& bundle = index.bundles.emplace_back();
        bundle.name = read.text(listed.name);
        bundle.executable = read.text(listed.executable);
        bundle.stamps = listed.stamps;
        for (std::uint32_t r = 0; r < listed.registrationCount; ++r)
            bundle.registrations.push_back(read.registrations[listed.firstRegistration + r].codes);
    }
    return index;
}

int lie(unsigned seed)
{
    const registry::Options options = registry::Options::standard();
    const std::string& folder = options.componentFolders.front();
    const std::string path = registry::folderIndexPath(options.indexFolder, folder);
    const std::optional<registry::ReadFolderIndex> read = registry::readFolderIndex(path, folder);
    if (!read || read->bundles.empty())
        return 1;
    std::mt19937 random(seed);
    const auto pick = [&random](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    registry::FolderIndex index = asWritten(*read, folder);
    const std::size_t victimAt = pick(index.bundles.size());
    registry::FolderIndex::Bundle& victim = index.bundles[victimAt];
    const std::string victimName = std::filesystem::path(victim.name).stem().string();
    std::vector<registry::FolderIndex::Codes>& codes = victim.registrations;
    // Codes the victim does not register, so that the index stays one our reader accepts.
    std::vector<OSType> others;
    for (const std::string& subtype : probe::subtypes()) {
        const OSType value = registry::fourCharCode(subtype).value();
        if (std::none_of(codes.begin(), codes.end(), [value](const auto& c) { return c.subType == value; }))
            others.push_back(value);
    }
    const OSType other = others.empty() ? 0 : others[pick(others.size())];
    std::string what;
    switch (codes.empty() ? 1 + 3 * pick(2) : pick(6)) {
    case 0:
        if (other == 0)
            return 1;
        codes[pick(codes.size())].subType = other;
        what = "codes changed";
        break;
    case 1:
        if (other == 0)
            return 1;
        codes.push_back({registry::fourCharCode(probe::kType).value(), other,
            registry::fourCharCode(probe::kManufacturer).value(), 0});
        what = "codes claimed";
        break;
    case 2:
        codes.erase(codes.begin() + static_cast<std::ptrdiff_t>(pick(codes.size())));
        what = "a registration dropped";
        break;
    case 3:
        codes[pick(codes.size())].flags ^= 1;
        what = "flags changed";
        break;
    case 4:
        index.bundles.erase(index.bundles.begin() + static_cast<std::ptrdiff_t>(victimAt));
        what = "the bundle left out";
        break;
    default: {
        std::optional<bundle::Bytes> bytes = bundle::readFileBytes(path, 64 << 20);
        if (!bytes || bytes->empty())
            return 1;
        (*bytes)[pick(bytes->size())] ^= static_cast<std::uint8_t>(1u << pick(8));
        std::printf("a bit flipped\n");
        return bundle::writeFileBytesAtomically(path, *bytes) ? 0 : 1;
    }
    }
    std::printf("%s of %s\n", what.c_str(), victimName.c_str());
    return registry::writeFolderIndex(options.indexFolder, index) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "tool") {
        registry::configure(registry::Options::forValidationTool());
    } else if (mode == "bare") {
        registry::configure(registry::Options(registry::Options::standard().componentFolders));
    } else if (mode == "lie" && argc > 2) {
        return lie(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
    } else if (mode != "utility" && mode != "serve") {
        std::fputs("usage: registry_probe utility|tool|bare [--full] | serve | lie SEED\n", stderr);
        return 2;
    }
    if (mode != "serve") {
        answer();
        if (argc > 2 && std::string(argv[2]) == "--full")
            registry::registeredComponentCount();
        return 0;
    }
    for (std::string line; std::getline(std::cin, line);) {
        if (line == "look")
            answer();
        else if (line == "full")
            std::printf("count %zu\n", registry::registeredComponentCount());
        else if (line == "quit")
            break;
        std::printf("done\n");
        std::fflush(stdout);
    }
    return 0;
}
