// SPDX-License-Identifier: MIT
// Every reader meets every file of the hostile corpus (made by make-corpus.py) in a child
// process with bounded time and memory: it must answer, not crash, hang or exhaust memory, and
// refuse what it cannot trust.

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

#ifdef AUV_SANITIZED
constexpr auto kTimeLimit = std::chrono::seconds(60);
#else
constexpr auto kTimeLimit = std::chrono::seconds(20);
#endif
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
    bool finished = false;  // within the time limit
    int status = 0;
    std::string output;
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
        const std::string file = CORPUS_DIR "/" + c.file;
        ::execl(READER_PATH, READER_PATH, c.reader.c_str(), file.c_str(), TESMO_PATH, nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    ::setpgid(child, child);
    Outcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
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
    ::waitpid(child, &outcome.status, 0);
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
    ASSERT_TRUE(outcome.finished) << "no answer within " << kTimeLimit.count() << " s";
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
