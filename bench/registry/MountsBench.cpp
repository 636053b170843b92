// SPDX-License-Identifier: MIT
// Lookups of a registry watching 5,000 bundles, each lookup looking at the folders, on a quiet
// machine and, in turns, beside one that mounts and unmounts a file system elsewhere every few
// milliseconds: the mount table says where each mount is, so the two cost the same. For
// contrast, the same beside mounts below the components folder, which read every bundle again.
// It makes a mount namespace of its own (it needs the right to mount, as root has), so that its
// mounts reach no other process.
//   mounts_bench [BUNDLES]

#include <sched.h>
#include <sys/mount.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BenchReport.h"
#include "ComponentBundleWriter.h"
#include "Components.h"
#include "FourCharCode.h"
#include "Registry.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLookups = 20000;

std::string subtypeOf(int n)
{
    std::string text;
    for (const int step : {17576, 676, 26, 1})
        text += static_cast<char>('a' + (n / step) % 26);
    return text;
}

// Mounts and unmounts a small file system at point, about a hundred times a second (sixty
// times what a busy machine here does), until stopped.
class Mounter {
public:
    explicit Mounter(std::string point) : mPoint(std::move(point))
    {
        fs::create_directories(mPoint);
        mThread = std::thread([this] {
            while (!mStop) {
                if (::mount("tmpfs", mPoint.c_str(), "tmpfs", 0, "size=64k") == 0)
                    ++mEvents;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (::umount2(mPoint.c_str(), MNT_DETACH) == 0)
                    ++mEvents;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~Mounter()
    {
        mStop = true;
        mThread.join();
    }
    Mounter(const Mounter&) = delete;
    Mounter& operator=(const Mounter&) = delete;
    int events() const { return mEvents; }

private:
    std::string mPoint;
    std::atomic<bool> mStop{false};
    std::atomic<int> mEvents{0};
    std::thread mThread;
};

// Seconds for the lookups, every one of which looks at the folders.
double lookUp(int bundles, int lookups = kLookups)
{
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < lookups; ++n) {
        const std::string subtype = subtypeOf(n % bundles);
        ComponentDescription looking{registry::fourCharCode("aufx").value(),
            registry::fourCharCode(subtype).value(), registry::fourCharCode("Mfgr").value(), 0, 0};
        if (FindNextComponent(nullptr, &looking) == nullptr)
            std::abort();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    const int bundles = argc > 1 ? std::atoi(argv[1]) : 5000;
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        std::printf(
            "mounts_bench: no mount namespace of its own (%s); nothing measured\n", std::strerror(errno));
        return 0;
    }
    std::string pattern = (fs::temp_directory_path() / "mounts-bench-XXXXXX").string();
    const std::string root = ::mkdtemp(pattern.data());
    const std::string folder = root + "/Components";
    fs::create_directories(folder + "/Scratch");
    for (int n = 0; n < bundles; ++n) {
        registry::BundleSpec bundle;
        bundle.name = "Bundle" + std::to_string(n);
        bundle.audioComponents.push_back({"aufx", subtypeOf(n), "Mfgr", 0x10000, subtypeOf(n), ""});
        if (!registry::writeComponentBundle(folder, bundle))
            std::abort();
    }
    registry::Options options({folder});
    options.recheckInterval = std::chrono::nanoseconds(0);
    registry::configure(options);
    registry::registeredComponentCount();
    lookUp(bundles);  // warmed

    std::vector<double> quiet;
    std::vector<double> beside;
    std::vector<double> ratios;
    std::vector<double> below;
    for (int pair = 1; pair <= 7; ++pair) {
        quiet.push_back(lookUp(bundles));
        int events = 0;
        {
            Mounter mounter(root + "/elsewhere");
            beside.push_back(lookUp(bundles));
            events = mounter.events();
        }
        ratios.push_back(beside.back() / quiet.back());
        std::printf("pair %d: quiet %.1f ms, beside %d mount events elsewhere %.1f ms, ratio %.3f\n", pair,
            quiet.back() * 1e3, events, beside.back() * 1e3, ratios.back());
    }
    {
        Mounter mounter(folder + "/Scratch");
        below.push_back(lookUp(bundles, kLookups / 10) * 10);
        std::printf("contrast: beside %d mount events below the components folder %.1f ms (a tenth of the "
                    "lookups, times ten)\n",
            mounter.events(), below.back() * 1e3);
    }
    std::printf("%d lookups over %d bundles: beside mounts elsewhere / quiet, median %.3f (%.3f-%.3f)\n",
        kLookups, bundles, median(ratios), *std::min_element(ratios.begin(), ratios.end()),
        *std::max_element(ratios.begin(), ratios.end()));
    bench::printRatio(std::to_string(kLookups) + " lookups beside mounts elsewhere against a quiet machine",
        median(beside), median(quiet), "<= 1.1");
    registry::configure(registry::Options());
    fs::remove_all(root);
    return 0;
}
