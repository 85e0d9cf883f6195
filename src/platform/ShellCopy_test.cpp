#include "platform/ShellCopy.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "testing/TempTree.h"

namespace platform {
namespace {

using testing_support::TempTree;

TEST(ShellCopyTest, CopiesEverythingRecursivelyAndReportsProgress) {
    TempTree tree;
    tree.Write("base/users/default/user.lcfg", "[GLOBAL]\r\nNAME=Template\r\n");
    tree.Write("base/users/default/cfg/race.ucfg", "[GLOBAL]\r\nNAME=Race\r\n");
    tree.Write("base/users/default/cfg/sub/deep.txt", "deep");
    tree.MakeDir("base/users/default/empty");
    chmod(tree.Host("base/users/default/cfg/race.ucfg").c_str(), 0640);
    tree.MakeDir("base/users/user_0502143015");
    tree.Write("base/users/user_0502143015/user.lcfg", "old");

    std::vector<CopyProgress> reports;
    ASSERT_TRUE(CopyDirectoryContents(tree.Text("base/users/default"),
                                      tree.Text("base/users/user_0502143015"),
                                      [&](const CopyProgress& p) {
                                          reports.push_back(p);
                                          return true;
                                      }));
    EXPECT_EQ(tree.Read("base/users/user_0502143015/user.lcfg"), "[GLOBAL]\r\nNAME=Template\r\n");
    EXPECT_EQ(tree.Read("base/users/user_0502143015/cfg/race.ucfg"), "[GLOBAL]\r\nNAME=Race\r\n");
    EXPECT_EQ(tree.Read("base/users/user_0502143015/cfg/sub/deep.txt"), "deep");
    EXPECT_TRUE(tree.Exists("base/users/user_0502143015/empty"));
    struct stat st;
    ASSERT_EQ(stat(tree.Host("base/users/user_0502143015/cfg/race.ucfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(tree.Read("base/users/default/user.lcfg"), "[GLOBAL]\r\nNAME=Template\r\n");

    ASSERT_EQ(reports.size(), 4u);  // before each of three files, and at the end
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].filesDone, i);
        EXPECT_EQ(reports[i].filesTotal, 3u);
    }
}

TEST(ShellCopyTest, StopsWhenAskedAndFailsWithoutATarget) {
    TempTree tree;
    tree.Write("from/a", "1");
    tree.Write("from/b", "2");
    tree.MakeDir("to");
    EXPECT_FALSE(CopyDirectoryContents(tree.Text("from"), tree.Text("to"),
                                       [](const CopyProgress&) { return false; }));
    EXPECT_FALSE(tree.Exists("to/a") || tree.Exists("to/b"));
    EXPECT_FALSE(CopyDirectoryContents(tree.Text("from"), tree.Text("missing")));
    EXPECT_FALSE(CopyDirectoryContents(tree.Text("nothing"), tree.Text("to")));
}

TEST(ShellCopyTest, ALinkLoopInTheSourceEnds) {
    TempTree tree;
    tree.Write("from/sub/f", "x");
    ASSERT_EQ(symlink(tree.Host("from").c_str(), tree.Host("from/sub/loop").c_str()), 0);
    tree.MakeDir("to");
    CopyDirectoryContents(tree.Text("from"), tree.Text("to"));
    EXPECT_EQ(tree.Read("to/sub/f"), "x");
    EXPECT_FALSE(tree.Exists("to/sub/loop/sub"));
}

TEST(ShellCopyTest, ACopyKilledAtAnyMomentLeavesNoPartOfAFileUnderItsName) {
    TempTree tree;
    const std::string profile = "[GLOBAL]\r\nNAME=" + std::string(1 << 20, 'n') + "\r\n";
    tree.Write("from/user.lcfg", profile);
    tree.Write("from/cfg/race.ucfg", profile);
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        const std::string to = "to" + std::to_string(round);
        tree.MakeDir(to);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            CopyDirectoryContents(tree.Text("from"), tree.Text(to));
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 6000));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        for (const char* file : {"/user.lcfg", "/cfg/race.ucfg"}) {
            if (tree.Exists(to + file)) {
                EXPECT_EQ(tree.Read(to + file).size(), profile.size()) << to << file;
            }
        }
    }
}

}  // namespace
}  // namespace platform
