#include "platform/File.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "testing/TempTree.h"

namespace platform {
namespace {

using testing_support::TempTree;

// Holds a file exclusively in a child process until the returned pipe is closed.
class HolderProcess {
  public:
    HolderProcess(const std::string& hostPath) {
        int ready[2], release[2];
        EXPECT_EQ(pipe(ready), 0);
        EXPECT_EQ(pipe(release), 0);
        m_pid = fork();
        if (m_pid == 0) {
            close(release[1]);
            close(ready[0]);
            const int fd = open(hostPath.c_str(), O_RDONLY);
            flock(fd, LOCK_EX);
            char c = 1;
            (void)!write(ready[1], &c, 1);
            (void)!read(release[0], &c, 1);
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        char c;
        EXPECT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        m_release = release[1];
    }
    ~HolderProcess() {
        close(m_release);
        waitpid(m_pid, nullptr, 0);
    }

  private:
    pid_t m_pid;
    int m_release;
};

TEST(FileTest, FileCanBeOpenedOnlyForReadableRegularFilesNotHeldExclusively) {
    TempTree tree;
    tree.Write("base/users/default/user.lcfg", "[GLOBAL]\r\n");
    tree.MakeDir("base/dir");
    const std::string base = tree.Text("base");
    EXPECT_TRUE(FileCanBeOpened(base + "\\users\\default\\user.lcfg"));
    EXPECT_TRUE(FileCanBeOpened(base + "\\\\users\\DEFAULT\\User.lcfg"));
    EXPECT_FALSE(FileCanBeOpened(base + "\\dir"));
    EXPECT_FALSE(FileCanBeOpened(base + "\\missing"));
    EXPECT_FALSE(FileCanBeOpened(base + "\\" + std::string(300, 'x')));
    {
        HolderProcess holder(tree.Host("base/users/default/user.lcfg"));
        EXPECT_FALSE(FileCanBeOpened(base + "\\users\\default\\user.lcfg"));
    }
    EXPECT_TRUE(FileCanBeOpened(base + "\\users\\default\\user.lcfg"));
}

TEST(FileTest, FileCanBeOpenedIsFalseForAnUnreadableFile) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    TempTree tree;
    tree.Write("secret", "x");
    chmod(tree.Host("secret").c_str(), 0);
    EXPECT_FALSE(FileCanBeOpened(tree.Text("secret")));
}

TEST(FileTest, CreateOneDirectoryMakesOneLevelOnly) {
    TempTree tree;
    const std::string root = tree.Text();
    EXPECT_TRUE(CreateOneDirectory(root + "\\global"));
    EXPECT_FALSE(CreateOneDirectory(root + "\\global"));  // exists
    EXPECT_TRUE(CreateOneDirectory(root + "\\GLOBAL\\logs\\"));
    EXPECT_TRUE(tree.Exists("global/logs"));
    EXPECT_FALSE(CreateOneDirectory(root + "\\a\\b"));
    EXPECT_FALSE(tree.Exists("a"));
}

TEST(FileTest, ExclusiveFileAppendsAndWaitsForAHolder) {
    TempTree tree;
    tree.Write("log", "first\n");
    {
        auto file = ExclusiveFile::Open(tree.Text("log"), std::chrono::milliseconds(0));
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->Append("second\n"));
        // A second open while the first is held fails once its patience runs out.
        EXPECT_FALSE(ExclusiveFile::Open(tree.Text("log"), std::chrono::milliseconds(50)));
    }
    EXPECT_EQ(tree.Read("log"), "first\nsecond\n");
    auto created = ExclusiveFile::Open(tree.Text("new.log"), std::chrono::milliseconds(0));
    ASSERT_TRUE(created);
    EXPECT_TRUE(created->Append("x"));
    EXPECT_EQ(tree.Read("new.log"), "x");
    EXPECT_FALSE(ExclusiveFile::Open(tree.Text("nodir/x.log"), std::chrono::milliseconds(0)));
}

TEST(FileTest, EditFileAtomicallyKeepsPermissionsAndRefusesReadOnlyFiles) {
    TempTree tree;
    tree.Write("shared.ini", "old");
    chmod(tree.Host("shared.ini").c_str(), 0640);
    ASSERT_TRUE(EditFileAtomically(tree.Text("shared.ini"), [](std::string& s) {
        s += "+new";
        return true;
    }));
    EXPECT_EQ(tree.Read("shared.ini"), "old+new");
    struct stat st;
    ASSERT_EQ(stat(tree.Host("shared.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    chmod(tree.Host("shared.ini").c_str(), 0444);
    EXPECT_FALSE(EditFileAtomically(tree.Text("shared.ini"), [](std::string& s) {
        s = "lost";
        return true;
    }));
    EXPECT_EQ(tree.Read("shared.ini"), "old+new");
    EXPECT_FALSE(EditFileAtomically(tree.Text("missing/x.ini"), [](std::string&) { return true; }));
}

int EntryCount(const std::string& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

TEST(FileTest, AFailedReplacementLeavesTheOldFileWholeAndNothingElse) {
    for (FileOp op : {FileOp::Write, FileOp::Fsync, FileOp::Rename}) {
        TempTree tree;
        tree.Write("a.ini", "old");
        auto rewrite = [](std::string& s) {
            s = "new";
            return true;
        };
        ResetFileOps();
        FailFileOp(op, 1);
        EXPECT_FALSE(EditFileAtomically(tree.Text("a.ini"), rewrite));
        EXPECT_EQ(tree.Read("a.ini"), "old");
        FailFileOp(op, 1);
        EXPECT_FALSE(EditFileAtomically(tree.Text("b.ini"), rewrite));
        EXPECT_FALSE(tree.Exists("b.ini")) << "a file made only for the lock must go again";
        EXPECT_EQ(EntryCount(tree.Root()), 1) << "a temporary file was left behind";
        ResetFileOps();
    }
}

}  // namespace
}  // namespace platform
