// SPDX-License-Identifier: MIT
// Random sequences of changes to a small studio, each followed by lookups through the utility's
// registry configuration (a new process, and one long-lived process that saw every step) and
// the validation tool's (its configuration, and the tool itself), each answer compared with a
// new process that reads the bundles without an index. Whatever the folders' indexes say, and
// whenever they were written, no answer may differ.
//
// Seeded and bounded; AUV_REGISTRY_DIFFERENTIAL="SEEDS STEPS" runs more by hand.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "ComponentBundleWriter.h"
#include "FourCharCode.h"
#include "RegistryProbeCodes.h"
#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

// The utility's configuration in one process for the whole sequence: a command on its standard
// input, its answer up to the line "done".
class LongLivedProbe {
public:
    // Starts the probe with a pipe to its input and one from its output. If a pipe can't be made,
    // the members keep their defaults and ask answers "(no probe)".
    explicit LongLivedProbe(const std::string& home)
    {
        // Environment and arguments are built before the fork, so the child has only system calls
        // to make before it becomes the probe.
        std::vector<std::string> environment = environmentWithHome(home);
        std::vector<char*> envp = pointersTo(environment);
        std::vector<std::string> arguments{REGISTRY_PROBE_PATH, "serve"};
        std::vector<char*> argv = pointersTo(arguments);
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
            return;
        mPid = ::fork();
        if (mPid == 0) {
            ::dup2(toChild[0], STDIN_FILENO);
            ::dup2(fromChild[1], STDOUT_FILENO);
            ::close(toChild[0]);
            ::close(toChild[1]);
            ::close(fromChild[0]);
            ::close(fromChild[1]);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        // The parent's copies of the child's ends are closed by now. Without that, fgets in ask
        // would never see the end of the output when the probe exits.
        mIn = toChild[1];
        mOut = ::fdopen(fromChild[0], "r");
    }
    ~LongLivedProbe()
    {
        // The probe is asked to quit, then loses its input, and only then is waited for. The check
        // on mPid matters, as waitpid with -1 would wait for any child of the test.
        ask("quit");
        if (mIn >= 0)
            ::close(mIn);
        if (mOut != nullptr)
            std::fclose(mOut);
        int status = 0;
        if (mPid > 0)
            ::waitpid(mPid, &status, 0);
    }
    LongLivedProbe(const LongLivedProbe&) = delete;
    LongLivedProbe& operator=(const LongLivedProbe&) = delete;

    // Sends one command and collects lines until "done", which is not part of the answer. If the
    // output ends early, the text gets "(probe ended)" appended, so it can't pass for a complete
    // answer.
    std::string ask(const std::string& command)
    {
        const std::string line = command + "\n";
        if (mIn < 0 || mOut == nullptr
            || ::write(mIn, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return "(no probe)";
        std::string answer;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, mOut) != nullptr) {
            if (std::strcmp(buffer, "done\n") == 0)
                return answer;
            // A line longer than 511 characters arrives in several pieces, and appending them
            // restores it.
            answer += buffer;
        }
        return answer + "(probe ended)";
    }

private:
    pid_t mPid = -1;
    int mIn = -1;
    FILE* mOut = nullptr;
};

// A temporary home folder with a components folder that is changed at random, a place for the
// targets of links and a staging folder for bundles to copy from. All choices come from one seeded
// generator, so a seed names a sequence that can be run again.
class Studio {
public:
    Studio(std::uint32_t seed, bool* mountsRefused) : mRandom(seed), mMountsRefused(mountsRefused)
    {
        // mkdtemp writes the chosen name into this string. If it fails, home stays empty, which
        // runSequence checks before it goes on.
        std::string pattern = (fs::temp_directory_path() / "registry-differential-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        home = pattern;
        components = home + "/Library/Audio/Plug-Ins/Components";
        elsewhere = home + "/elsewhere";
        staging = home + "/staging";
        for (const std::string& folder : {components, elsewhere, staging})
            fs::create_directories(folder);
    }
    ~Studio()
    {
        // Unmounting comes first: a folder that is still a mount point can't be removed, and
        // remove_all would go into whatever is mounted there.
        for (const std::string& point : mMounted)
            ::umount2(point.c_str(), MNT_DETACH);
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }
    Studio(const Studio&) = delete;
    Studio& operator=(const Studio&) = delete;

    // One random change that applies to the studio as it is; its description.
    std::string change()
    {
        // An operation that doesn't apply returns nullopt and another is drawn. The loop can end
        // in any state: a free name can be added, a present one without a mount removed, and a
        // mounted one unmounted.
        for (;;) {
            const Operation& operation = operations()[pick(operations().size())];
            if (std::optional<std::string> done = operation(*this))
                return *done;
        }
    }

    // Waits until every stamp has settled, then lets a new process read everything, which
    // leaves the folders' indexes of the studio as it is now.
    void settleAndIndex()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        runTool(REGISTRY_PROBE_PATH, {"utility", "--full"}, home);
    }

    std::size_t pick(std::size_t count)
    {
        // Both bounds are inclusive, hence count - 1. The count must not be zero, as the
        // subtraction would wrap round to the largest value.
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(mRandom);
    }
    // pick(100) gives 0 to 99, so chance(20) holds for 0 to 19, which is 20 values in 100.
    bool chance(int percent) { return static_cast<int>(pick(100)) < percent; }

    std::string home;
    std::string components;
    std::string elsewhere;
    std::string staging;

private:
    using Operation = std::function<std::optional<std::string>(Studio&)>;
    static const std::vector<Operation>& operations();

    // The names are B0 to B4. So few make it likely that later changes hit bundles that earlier
    // ones left behind.
    static constexpr int kNames = 5;
    std::string path(const std::string& name) const { return components + "/" + name + ".component"; }
    std::string randomName() { return "B" + std::to_string(pick(kNames)); }
    bool present(const std::string& name) const
    {
        // symlink_status doesn't follow the link, so a link whose target is gone still counts as
        // present and its name isn't free.
        std::error_code ignored;
        return fs::symlink_status(path(name), ignored).type() != fs::file_type::not_found;
    }
    bool isLink(const std::string& name) const { return fs::is_symlink(path(name)); }
    bool mounted(const std::string& name) const { return mMounted.count(path(name) + "/Contents") > 0; }
    // A present bundle that is a real folder with nothing mounted in it.
    std::optional<std::string> plainBundle()
    {
        // Draws one name only, so nullopt means that this name didn't fit, not that there is no
        // such bundle.
        const std::string name = randomName();
        if (!present(name) || isLink(name) || mounted(name) || !fs::is_directory(path(name)))
            return std::nullopt;
        return name;
    }

    // Draws zero to two audio components and zero to two thngs, so a bundle may offer nothing at
    // all. Subtypes are drawn independently and may repeat within a bundle or between bundles,
    // which makes the registry choose.
    registry::BundleSpec randomSpec(const std::string& name)
    {
        registry::BundleSpec bundle;
        bundle.name = name;
        const std::vector<std::string> subtypes = probe::subtypes();
        // Versions of one width, so that an edit usually keeps a file's size.
        const auto version = [this] { return 0x10000 + static_cast<int>(pick(8)); };
        for (std::size_t n = pick(3); n > 0; --n) {
            const std::string& subtype = subtypes[pick(subtypes.size())];
            bundle.audioComponents.push_back(
                {probe::kType, subtype, probe::kManufacturer, version(), subtype, ""});
        }
        for (std::size_t n = pick(3); n > 0; --n) {
            registry::ThngSpec thng;
            thng.type = registry::fourCharCode(probe::kType).value();
            thng.subType = registry::fourCharCode(subtypes[pick(subtypes.size())]).value();
            thng.manufacturer = registry::fourCharCode(probe::kManufacturer).value();
            thng.version = version();
            // n counts down, so two thngs get the ids 130 and 129, and no id repeats within a
            // bundle.
            thng.id = static_cast<std::int16_t>(128 + n);
            bundle.thngs.push_back(thng);
        }
        return bundle;
    }
    // A bundle written in the staging folder (under a name of its own), for copying from.
    std::string staged(const std::string& name)
    {
        // The counter gives each staged bundle a new folder, so a later one never overwrites a
        // folder that is still bind-mounted into the studio.
        const std::string folder = staging + "/" + std::to_string(mStaged++);
        fs::create_directories(folder);
        registry::writeComponentBundle(folder, randomSpec(name));
        return folder + "/" + name + ".component";
    }
    static void overwriteInPlace(const std::string& from, const std::string& to, bool keepTime)
    {
        // The times have to be read before the file is truncated, since writing replaces the
        // modification time.
        struct stat before { };
        ::stat(to.c_str(), &before);
        {
            std::ifstream in(from, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::ofstream out(to, std::ios::binary | std::ios::trunc);  // same file, new bytes
            out << bytes;
        }
        // The streams are closed at the end of the block above. Put back any earlier, the times
        // would be overwritten when the buffered bytes are flushed.
        if (keepTime) {
            const timespec times[2] = {before.st_atim, before.st_mtim};
            ::utimensat(AT_FDCWD, to.c_str(), times, 0);
        }
    }

    std::mt19937 mRandom;
    // Points to a flag that outlives the studio, so one refused mount counts for the sequences of
    // later seeds as well.
    bool* mMountsRefused;
    int mStaged = 0;
    int mLinks = 0;
    // Each entry is the full path of a bundle's Contents, the form that mounted() looks up.
    std::set<std::string> mMounted;  // mount points
};

const std::vector<Studio::Operation>& Studio::operations()
{
    // The list is built once and shared by all studios, so each operation gets its studio as an
    // argument and captures nothing. Each one checks its own preconditions and returns either what
    // it did, for the history, or nullopt.
    static const std::vector<Operation> all = {
        [](Studio& s) -> std::optional<std::string> {
            const std::string name = s.randomName();
            if (s.present(name))
                return std::nullopt;
            registry::writeComponentBundle(s.components, s.randomSpec(name));
            return "add " + name;
        },
        [](Studio& s) -> std::optional<std::string> {
            const std::string name = s.randomName();
            // A bundle with something mounted in it can't be removed, so it has to be unmounted by
            // another operation first.
            if (!s.present(name) || s.mounted(name))
                return std::nullopt;
            fs::remove_all(s.path(name));  // a link goes, not what it leads to
            return "remove " + name;
        },
        [](Studio& s) -> std::optional<std::string> {
            const auto name = s.plainBundle();
            if (!name)
                return std::nullopt;
            registry::writeComponentBundle(s.components, s.randomSpec(*name));
            return "replace " + *name;
        },
        [](Studio& s) -> std::optional<std::string> {
            const std::string name = s.randomName();
            const std::string info = s.path(name) + "/Contents/Info.plist";
            // This check follows links and mounts, so the edit may land in a link's target or in
            // the staged folder that is bind-mounted here.
            if (!fs::is_regular_file(info))
                return std::nullopt;
            // As a backup put back with its times: only the change time tells.
            const bool keepTime = s.chance(50);
            s.overwriteInPlace(s.staged(name) + "/Contents/Info.plist", info, keepTime);
            return "edit the Info.plist of " + name + " in place" + (keepTime ? ", its time put back" : "");
        },
        [](Studio& s) -> std::optional<std::string> {
            const std::string name = s.randomName();
            // The file is looked up by the bundle's present name. A renamed bundle may still hold
            // the file under its old name, and then this operation doesn't apply.
            const std::string resource = s.path(name) + "/Contents/Resources/" + name + ".rsrc";
            const std::string from = s.staged(name) + "/Contents/Resources/" + name + ".rsrc";
            if (!fs::is_regular_file(resource) || !fs::is_regular_file(from))
                return std::nullopt;
            const bool keepTime = s.chance(50);
            s.overwriteInPlace(from, resource, keepTime);
            return "edit the resource file of " + name + " in place"
                + (keepTime ? ", its time put back" : "");
        },
        [](Studio& s) -> std::optional<std::string> {
            const auto name = s.plainBundle();
            if (!name)
                return std::nullopt;
            // cp -R new/X.component/. X.component/: each file rewritten where it is.
            fs::copy(s.staged(*name), s.path(*name),
                fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            return "copy over " + *name;
        },
        [](Studio& s) -> std::optional<std::string> {
            const auto first = s.plainBundle();
            const auto second = s.plainBundle();
            // The two draws are independent and may give the same name, which would leave nothing
            // to swap.
            if (!first || !second || *first == *second || !fs::is_directory(s.path(*first) + "/Contents")
                || !fs::is_directory(s.path(*second) + "/Contents"))
                return std::nullopt;
            const std::string a = s.path(*first) + "/Contents";
            const std::string b = s.path(*second) + "/Contents";
            // The swap goes through a third name because a rename onto a folder that isn't empty
            // fails. Files move with their own times unchanged, and the components folder itself
            // isn't altered.
            fs::rename(a, a + ".swap");
            fs::rename(b, a);
            fs::rename(a + ".swap", b);
            return "swap the Contents of " + *first + " and " + *second;
        },
        [](Studio& s) -> std::optional<std::string> {
            const std::string name = s.randomName();
            if (s.present(name))
                return std::nullopt;
            fs::create_directories(s.path(name) + "/Contents");  // an installer has begun
            return "begin copying " + name;
        },
        [](Studio& s) -> std::optional<std::string> {
            const std::string name = s.randomName();
            const std::string contents = s.path(name) + "/Contents";
            // An empty Contents is what "begin copying" leaves. is_directory is asked before
            // is_empty, which throws if the path doesn't exist.
            if (s.isLink(name) || s.mounted(name) || !fs::is_directory(contents) || !fs::is_empty(contents))
                return std::nullopt;
            fs::copy(s.staged(name), s.path(name),
                fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            return "finish copying " + name;
        },
        [](Studio& s) -> std::optional<std::string> {
            const auto from = s.plainBundle();
            const std::string to = s.randomName();
            // This also rules out renaming a bundle to itself, since its own name is present.
            if (!from || s.present(to))
                return std::nullopt;
            fs::rename(s.path(*from), s.path(to));
            return "rename " + *from + " to " + to;
        },
        [](Studio& s) -> std::optional<std::string> {
            const std::string name = s.randomName();
            if (s.present(name))
                return std::nullopt;
            // Targets are numbered L0, L1 and so on and never reused, so each link leads to a
            // bundle of its own with a name unlike the link's.
            const std::string target = "L" + std::to_string(s.mLinks++);
            registry::writeComponentBundle(s.elsewhere, s.randomSpec(target));
            fs::create_directory_symlink(s.elsewhere + "/" + target + ".component", s.path(name));
            return "link " + name + " to " + target;
        },
        [](Studio& s) -> std::optional<std::string> {
            const std::string name = s.randomName();
            if (!s.isLink(name))
                return std::nullopt;
            // Rebuilt where the link leads: the components folder does not change.
            const fs::path target = fs::read_symlink(s.path(name));
            // The stem drops the extension: L0.component gives L0, the name under which the bundle
            // is written again.
            const std::string targetName = target.stem().string();
            fs::remove_all(target);
            // In about one case in five the target stays away and the link leads nowhere. A later
            // draw of this operation can still bring it back, as remove_all accepts a missing
            // path.
            if (s.chance(80))
                registry::writeComponentBundle(target.parent_path().string(), s.randomSpec(targetName));
            return "rebuild " + targetName + " behind the link " + name;
        },
        [](Studio& s) -> std::optional<std::string> {
            const auto name = s.plainBundle();
            if (!name || *s.mMountsRefused || !fs::is_directory(s.path(*name) + "/Contents"))
                return std::nullopt;
            // The mount hides the bundle's own Contents without writing to it, so the files on
            // disk stay as they were while reads through this path give other ones.
            const std::string point = s.path(*name) + "/Contents";
            if (::mount((s.staged(*name) + "/Contents").c_str(), point.c_str(), nullptr, MS_BIND, nullptr)
                != 0) {
                *s.mMountsRefused = true;
                std::cout << "bind mounts left out of the sequences: " << std::strerror(errno)
                          << " (they need the right to mount, as root has)\n";
                return std::nullopt;
            }
            s.mMounted.insert(point);
            return "bind-mount another Contents over " + *name;
        },
        [](Studio& s) -> std::optional<std::string> {
            // An index with the real stamps that says something false, as our writer would
            // write it, or with a bit flipped.
            const ToolRun run
                = runTool(REGISTRY_PROBE_PATH, {"lie", std::to_string(s.pick(1u << 30))}, s.home);
            // A probe that reports failure counts as an operation that didn't apply, and change
            // draws another.
            if (!run.exitedWith(0))
                return std::nullopt;
            return "make the index lie: " + run.output.substr(0, run.output.find('\n'));
        },
        [](Studio& s) -> std::optional<std::string> {
            // Has to come before the draw below, as pick needs a count above zero.
            if (s.mMounted.empty())
                return std::nullopt;
            auto it = s.mMounted.begin();
            std::advance(it, static_cast<std::ptrdiff_t>(s.pick(s.mMounted.size())));
            ::umount2(it->c_str(), MNT_DETACH);
            // The text is put together before the erase, which makes the iterator invalid.
            const std::string what = "unmount " + *it;
            s.mMounted.erase(it);
            return what;
        },
    };
    return all;
}

// What tesmo says of one component: the bundle it validates, or that it is not registered.
std::string toolsAnswer(const std::string& home, const std::string& subtype)
{
    const ToolRun run = runTool(TESMO_PATH, {"-v", probe::kType, subtype, probe::kManufacturer}, home);
    if (run.output.find("no component") != std::string::npos)
        return "none";
    const std::size_t at = run.output.find("/Components/");
    // Output that can't be read is returned whole, so the failed comparison shows what the tool
    // printed.
    if (at == std::string::npos)
        return "unreadable output (wait status " + std::to_string(run.waitStatus) + "): " + run.output;
    const std::size_t begin = at + std::strlen("/Components/");
    // Cuts from after "/Components/" to the end of the first ".component":
    // "/Components/B2.component/Contents" gives "B2.component", the form the reference uses.
    return run.output.substr(begin, run.output.find(".component", begin) + std::strlen(".component") - begin);
}

// The reference's bundle for subtype, or "none".
std::string referenceBundle(const std::string& reference, const std::string& subtype)
{
    std::istringstream lines(reference);
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 tests only the start of the line, so a subtype further along
        // doesn't match.
        if (line.rfind(subtype + ": ", 0) == 0) {
            const std::string rest = line.substr(subtype.size() + 2);
            // The bundle is the first word after the colon: "abcd: B1.component x" gives
            // "B1.component". Without a space, as a bare "none" would be, the whole rest is taken.
            return rest.substr(0, rest.find(' '));
        }
    }
    // toolsAnswer never returns this text, so a subtype missing from the reference fails the
    // comparison.
    return "(not answered)";
}

void runSequence(std::uint32_t seed, int steps, bool* mountsRefused)
{
    Studio studio(seed, mountsRefused);
    ASSERT_FALSE(studio.home.empty());
    // Declared after the studio and so destroyed before it: the probe has quit by the time its
    // home folder is removed.
    LongLivedProbe longLived(studio.home);
    std::string history = "seed " + std::to_string(seed) + ":";
    const std::vector<std::string> subtypes = probe::subtypes();
    for (int step = 0; step < steps; ++step) {
        // Only about half the steps refresh the indexes first. In the others the change meets
        // indexes from an earlier state, or changes that follow closely on one another.
        if (studio.chance(50))
            studio.settleAndIndex();
        history += "\n  " + studio.change();
        // Past the recheck interval of the long-lived process.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The reference is read after the change, and nothing in the studio is changed on purpose
        // until all the answers have been compared with it.
        const std::string reference = runTool(REGISTRY_PROBE_PATH, {"bare"}, studio.home).output;
        const std::vector<std::pair<std::string, std::string>> answers = {
            {"the utility's configuration", runTool(REGISTRY_PROBE_PATH, {"utility"}, studio.home).output},
            {"the tool's configuration", runTool(REGISTRY_PROBE_PATH, {"tool"}, studio.home).output},
            {"the long-lived process", longLived.ask("look")},
        };
        for (const auto& [who, answer] : answers) {
            ASSERT_EQ(answer, reference) << who << " after\n" << history;
        }
        // One subtype per step is put to the real tool, while the probes' answers above are
        // compared in full.
        const std::string& subtype = subtypes[studio.pick(subtypes.size())];
        ASSERT_EQ(toolsAnswer(studio.home, subtype), referenceBundle(reference, subtype))
            << "tesmo -v " << probe::kType << " " << subtype << " " << probe::kManufacturer << " after\n"
            << history;
        // The answer is dropped. The command is there for its effect on the long-lived process,
        // whose later answers are compared again.
        if (studio.chance(20))
            longLived.ask("full");
    }
}

TEST(RegistryDifferential, EveryConfigurationAnswersAsReadingTheBundlesDoes)
{
    int seeds = 4;
    int steps = 30;
    // "8 100" runs 8 seeds of 100 steps each. "8" alone leaves the steps at 30, as a read at the
    // end of the text changes nothing.
    if (const char* asked = std::getenv("AUV_REGISTRY_DIFFERENTIAL"))
        std::istringstream(asked) >> seeds >> steps;
    bool mountsRefused = false;
    // An ASSERT only leaves runSequence, so the loop has to check for a fatal failure itself to
    // stop at the first seed that fails.
    for (int seed = 1; seed <= seeds && !HasFatalFailure(); ++seed)
        runSequence(static_cast<std::uint32_t>(seed), steps, &mountsRefused);
}

}  // namespace
