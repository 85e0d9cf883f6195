#include "testing/ShareSim.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <latch>
#include <map>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "testing/TempTree.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ShareSim;
using testing_support::TempTree;

// Reads a whole file with plain system calls, as the program reads a profile.
std::string ReadFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<cannot open " + path + ">";
    std::string bytes;
    char buf[65536];
    ssize_t n = 0;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        bytes.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return bytes;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written =
        write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && fsync(fd) == 0;
    return close(fd) == 0 && written;
}

std::set<std::string> Names(const std::string& dirPath) {
    std::set<std::string> names;
    if (DIR* dir = opendir(dirPath.c_str())) {
        while (const dirent* e = readdir(dir))
            names.insert(e->d_name);
        closedir(dir);
    }
    return names;
}

// Every byte value, in an order that shows a shifted or dropped block, over several of
// the kernel's read requests.
std::string Pattern(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 4096 + seed) & 0xFF);
    return bytes;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Starts the share with the delay and any further simulator options, or skips the test
// with the reason FUSE cannot be used here.
#define START_SHARE_OR_SKIP(share, tree, delay, ...)                                            \
    std::string why;                                                                            \
    const auto share = ShareSim::Start((tree).Root(), (delay), why __VA_OPT__(, ) __VA_ARGS__); \
    if (!share) {                                                                               \
        GTEST_SKIP() << "FUSE cannot be used here, so no simulated share: " << why;             \
    }

TEST(ShareSim, PassesFilesThroughBothWaysAndUnmounts) {
    TempTree tree;
    const std::string original = Pattern(300'000, 7);
    tree.Write("base/users/anna/user.lcfg", original);
    tree.Write("base/users/anna/race.cfg", "x=1\r\n");
    std::string mount;
    {
        START_SHARE_OR_SKIP(share, tree, 1ms);
        mount = share->MountPath();
        EXPECT_EQ(ReadFile(share->Host("base/users/anna/user.lcfg")), original);
        // The counter file is never listed.
        EXPECT_EQ(Names(share->Host("base/users/anna")), Names(tree.Host("base/users/anna")));
        EXPECT_EQ(Names(share->MountPath()), (std::set<std::string>{".", "..", "base"}));

        // A save's steps land in the directory below: a new file, its rename over the
        // old one, a removal.
        const std::string saved = Pattern(200'000, 11);
        ASSERT_TRUE(WriteFile(share->Host("base/users/anna/user.lcfg.new"), saved));
        ASSERT_EQ(rename(share->Host("base/users/anna/user.lcfg.new").c_str(),
                         share->Host("base/users/anna/user.lcfg").c_str()),
                  0);
        ASSERT_EQ(unlink(share->Host("base/users/anna/race.cfg").c_str()), 0);
        EXPECT_EQ(tree.Read("base/users/anna/user.lcfg"), saved);
        EXPECT_FALSE(tree.Exists("base/users/anna/user.lcfg.new"));
        EXPECT_FALSE(tree.Exists("base/users/anna/race.cfg"));
        EXPECT_TRUE(testing_support::IsMountPoint(mount));
    }
    EXPECT_FALSE(testing_support::IsMountPoint(mount)) << mount << " is still mounted";
    struct stat st {};
    EXPECT_NE(stat(mount.c_str(), &st), 0) << "the mount directory was left behind";
}

TEST(ShareSim, DelaysAndCountsEveryRequest) {
    TempTree tree;
    tree.Write("users/anna/user.lcfg", "[GLOBAL]\r\nNAME=Anna\r\n");
    constexpr auto delay = 25ms;
    START_SHARE_OR_SKIP(share, tree, delay);

    ReadFile(share->Host("users/anna/user.lcfg"));
    ASSERT_GT(share->Counters().total, 0u);
    share->ResetCounters();
    // Reading the counters is neither counted nor delayed.
    EXPECT_EQ(share->Counters().total, 0u);
    EXPECT_EQ(share->Counters().total, 0u);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadFile(share->Host("users/anna/user.lcfg")), "[GLOBAL]\r\nNAME=Anna\r\n");
    const double took = MillisecondsSince(start);

    const auto c = share->Counters();
    // Nothing is cached: each step of the path is looked up again, and the bytes and
    // the end of the file are each one read.
    EXPECT_EQ(c.Of("lookup"), 3u);
    EXPECT_EQ(c.Of("open"), 1u);
    EXPECT_EQ(c.Of("read"), 2u);
    EXPECT_EQ(c.Of("flush"), 1u);
    // One caller, one request at a time, each answered after the delay.
    EXPECT_EQ(c.maxInFlight, 1u);
    const double least = double(c.Awaited()) * std::chrono::milliseconds(delay).count();
    EXPECT_GE(took, least) << c.Awaited() << " requests answered in " << took << " ms";
}

TEST(ShareSim, KeepsNamesAndAttributesCachedOnlyWhenAsked) {
    TempTree tree;
    tree.Write("users/anna/user.lcfg", "[GLOBAL]\r\nNAME=Anna\r\n");
    START_SHARE_OR_SKIP(share, tree, 1ms, {"--entry-timeout", "60", "--attr-timeout", "60"});
    struct stat st {};
    ASSERT_EQ(stat(share->Host("users/anna/user.lcfg").c_str(), &st), 0);
    share->ResetCounters();
    ASSERT_EQ(stat(share->Host("users/anna/user.lcfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 21);
    EXPECT_EQ(share->Counters().total, 0u) << "a second stat within the timeouts asked the share";
}

// The types of a listing's entries: name -> d_type.
std::map<std::string, unsigned char> Types(const std::string& dirPath) {
    std::map<std::string, unsigned char> types;
    if (DIR* dir = opendir(dirPath.c_str())) {
        while (const dirent* e = readdir(dir))
            types[e->d_name] = e->d_type;
        closedir(dir);
    }
    return types;
}

TEST(ShareSim, ListsEntryTypesUnlessAskedNotTo) {
    TempTree tree;
    tree.MakeDir("d/folder");
    tree.Write("d/file", "");
    {
        START_SHARE_OR_SKIP(share, tree, 0ms);
        const auto types = Types(share->Host("d"));
        EXPECT_EQ(types.at("folder"), DT_DIR);
        EXPECT_EQ(types.at("file"), DT_REG);
    }
    START_SHARE_OR_SKIP(typeless, tree, 0ms, {"--typeless"});
    const auto types = Types(typeless->Host("d"));
    EXPECT_EQ(types.size(), 4u);
    for (const auto& [name, type] : types)
        EXPECT_EQ(type, DT_UNKNOWN) << name;
}

TEST(ShareSim, AnswersRequestsOfTwoThreadsTogether) {
    TempTree tree;
    tree.Write("users/anna/user.lcfg", "[GLOBAL]\r\nNAME=Anna\r\n");
    tree.Write("users/boris/user.lcfg", "[GLOBAL]\r\nNAME=Boris\r\n");
    START_SHARE_OR_SKIP(share, tree, 40ms);
    const std::string anna = share->Host("users/anna/user.lcfg");
    const std::string boris = share->Host("users/boris/user.lcfg");

    // One after the other: never more than one request waited on, though the first
    // file's release is still being answered when the second file is opened.
    share->ResetCounters();
    ReadFile(anna);
    ReadFile(boris);
    EXPECT_EQ(share->Counters().maxInFlight, 1u);

    share->ResetCounters();
    std::latch ready(2);
    std::string read[2];
    auto reader = [&](int i, const std::string& path) {
        ready.arrive_and_wait();
        read[i] = ReadFile(path);
    };
    std::thread first(reader, 0, anna);
    std::thread second(reader, 1, boris);
    first.join();
    second.join();
    EXPECT_EQ(read[0], tree.Read("users/anna/user.lcfg"));
    EXPECT_EQ(read[1], tree.Read("users/boris/user.lcfg"));
    EXPECT_GE(share->Counters().maxInFlight, 2u);
}

// The contents a share holds are bounded by --space-bytes, those it started with counted:
// a write takes what fits and then fails as a full disk does, and what goes makes room.
TEST(ShareSim, HoldsNoMoreThanItsSpace) {
    TempTree tree;
    tree.Write("old.lcfg", std::string(4000, 'o'));
    START_SHARE_OR_SKIP(share, tree, 0ms, {"--space-bytes", "10000"});
    struct statvfs st {};
    ASSERT_EQ(statvfs(share->MountPath().c_str(), &st), 0);
    EXPECT_EQ(st.f_bavail * st.f_frsize, (10000 - 4000) / st.f_frsize * st.f_frsize);

    const int fd = open(share->Host("new.lcfg").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string bytes(5000, 'n');
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), 5000);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), 1000) << "what fits is written";
    errno = 0;
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), -1);
    EXPECT_EQ(errno, ENOSPC);
    // Rewriting what is there takes no more room; a truncation that grows does.
    EXPECT_EQ(pwrite(fd, bytes.data(), 100, 0), 100);
    EXPECT_NE(ftruncate(fd, 6001), 0);
    EXPECT_EQ(ftruncate(fd, 3000), 0);
    EXPECT_EQ(pwrite(fd, bytes.data(), 3000, 3000), 3000) << "a truncation makes room";
    close(fd);
    EXPECT_EQ(tree.Read("new.lcfg").size(), 6000u);

    ASSERT_EQ(unlink(share->Host("old.lcfg").c_str()), 0);
    EXPECT_TRUE(WriteFile(share->Host("again.lcfg"), std::string(4000, 'a')))
        << "a removal makes room";
    // A file renamed over another frees the other's room.
    EXPECT_TRUE(WriteFile(share->Host("small.lcfg"), ""));
    ASSERT_EQ(rename(share->Host("small.lcfg").c_str(), share->Host("again.lcfg").c_str()), 0);
    EXPECT_TRUE(WriteFile(share->Host("last.lcfg"), std::string(4000, 'l')));
}

}  // namespace
