// SPDX-License-Identifier: MIT
// Every reader meets every file of the hostile corpus (made by make-corpus.py) in a child
// process with bounded work and memory: it must answer, not crash, hang or exhaust memory, and
// refuse what it cannot trust.
//
// Work is bounded by processor time, which the kernel counts for the reader (and tesmo) alone,
// so a busy machine does not stretch it; the clock only guards against a reader that waits for
// ever without working (a FIFO). How fast the large files are read is measured in bench/
// (BundleReadBench: one bundle declaring 10,000 to 80,000 components).

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Tens of times what the largest file takes (the 80,000 declarations: about 1 s here).
#ifdef AUV_SANITIZED
constexpr int kProcessorSeconds = 60;
#else
constexpr int kProcessorSeconds = 20;
#endif
// A hang guard only, kept below the test's own time-out (CMakeLists.txt) so that a hung reader
// is still ended and reported here.
constexpr auto kHangGuard = std::chrono::seconds(3 * kProcessorSeconds);
// Far above what any case needs (tens of MB), far below what an unbounded one takes.
constexpr int kMemoryLimitMb = 2048;

struct Case {
    std::string file;
    std::string reader;
    std::string expect;  // refused, read or any
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.reader << " reading " << c.file << " (expected: " << c.expect << ")";
}

std::vector<Case> corpusCases()
{
    std::vector<Case> cases;
    std::ifstream manifest(CORPUS_DIR "/manifest.tsv");
    std::string line;
    while (std::getline(manifest, line)) {
        std::istringstream fields(line);
        std::string file, kind, expect;
        std::getline(fields, file, '\t');
        std::getline(fields, kind, '\t');
        std::getline(fields, expect, '\t');
        std::vector<std::string> readers;
        if (kind == "plist")
            readers = {"cache", "info-plist", "tesmo-info-plist"};
        else if (kind == "rsrc")
            readers = {"resource", "tesmo-resource"};
        else
            readers = {"cache", "info-plist", "resource", "tesmo-info-plist", "tesmo-resource"};
        for (const std::string& reader : readers)
            cases.push_back({file, reader, reader.rfind("tesmo-", 0) == 0 ? "any" : expect});
        // No file in the corpus is anyone's checksum.
        cases.push_back({file, "checksum", "refused"});
    }
    return cases;
}

struct Outcome {
    bool finished = false;  // before the hang guard
    int status = 0;
    std::string output;
    double processorSeconds = 0;  // the reader's and its children's, user and system
};

// The reader's scratch home goes in scratch, which the test removes even when the reader
// had to be killed.
Outcome runReader(const Case& c, const std::string& scratch)
{
    int out[2];
    if (::pipe(out) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);  // its own group, so that a hang is ended with tesmo and all
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::setenv("TMPDIR", scratch.c_str(), 1);
#ifdef AUV_SANITIZED
        // The sanitizer reserves terabytes of address space; it bounds the heap itself.
        std::string options = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
        options += ":malloc_limit_mb=" + std::to_string(kMemoryLimitMb)
            + ":hard_rss_limit_mb=" + std::to_string(kMemoryLimitMb);
        ::setenv("ASAN_OPTIONS", options.c_str(), 1);
#else
        const rlimit memory{rlim_t(kMemoryLimitMb) << 20, rlim_t(kMemoryLimitMb) << 20};
        ::setrlimit(RLIMIT_AS, &memory);
#endif
        // SIGXCPU once the work is spent; SIGKILL a moment later should it be caught.
        const rlimit work{rlim_t(kProcessorSeconds), rlim_t(kProcessorSeconds + 5)};
        ::setrlimit(RLIMIT_CPU, &work);
        const std::string file = CORPUS_DIR "/" + c.file;
        ::execl(READER_PATH, READER_PATH, c.reader.c_str(), file.c_str(), TESMO_PATH, nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    ::setpgid(child, child);
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd ready{out[0], POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[256];
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got <= 0) {
            outcome.finished = true;
            break;
        }
        outcome.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    if (!outcome.finished)
        ::kill(-child, SIGKILL);
    rusage used{};
    ::wait4(child, &outcome.status, 0, &used);
    outcome.processorSeconds = static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec)
        + static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
    return outcome;
}

class HostileCorpus : public ::testing::TestWithParam<Case> { };

TEST_P(HostileCorpus, ReaderAnswersWithinBounds)
{
    const Case& c = GetParam();
    char pattern[] = "/tmp/hostile-corpus-XXXXXX";
    const std::string scratch = ::mkdtemp(pattern);
    const Outcome outcome = runReader(c, scratch);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    ASSERT_TRUE(outcome.finished) << "no answer within " << kHangGuard.count() << " s, after "
                                  << outcome.processorSeconds << " s of processor time";
    const bool overWorked = WIFSIGNALED(outcome.status)
        && (WTERMSIG(outcome.status) == SIGXCPU
            || (WTERMSIG(outcome.status) == SIGKILL && outcome.processorSeconds >= kProcessorSeconds));
    ASSERT_FALSE(overWorked) << "more than " << kProcessorSeconds << " s of processor time";
    ASSERT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0)
        << "ended with status " << outcome.status << ": " << outcome.output;
    if (c.expect != "any") {
        EXPECT_EQ(outcome.output, c.expect + "\n");
    }
}

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name = info.param.reader + "_" + info.param.file;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostileCorpus, ::testing::ValuesIn(corpusCases()), caseName);

}  // namespace
