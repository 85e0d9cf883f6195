/*
 * Runs the directory copy on temporary trees and checks what depends on POSIX: mode bits, symbolic
 * links, read permissions and a process killed mid-copy. Each test builds a source tree, copies it
 * and looks at the target through the tree's own helpers. Two of them copy in a forked child, one
 * to drop root's rights and one to be killed. A child shares no memory with the test, so its
 * outcome comes back as text through a pipe or is read from the files it left.
 */
#include "platform/ShellCopy.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "testing/TempTree.h"

namespace platform {
namespace {

using testing_support::TempTree;

TEST(ShellCopyTest, ProgressComesBeforeEachFileAndAtTheEndAndModesAreKept) {
    TempTree tree;
    tree.Write("from/a", "1");
    tree.Write("from/sub/b", "2");
    tree.Write("from/sub/c", "3");
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so a copy that
    // ignored the source's mode would show.
    chmod(tree.Host("from/sub/b").c_str(), 0640);
    tree.MakeDir("to");
    std::vector<CopyProgress> reports;
    ASSERT_TRUE(
        CopyDirectoryContents(tree.Text("from"), tree.Text("to"), [&](const CopyProgress& p) {
            reports.push_back(p);
            return true;
        }));
    struct stat st;
    ASSERT_EQ(stat(tree.Host("to/sub/b").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ASSERT_EQ(reports.size(), 4u);  // before each of three files, and at the end
    // filesDone runs 0, 1, 2 before the files and 3 at the end. The directory "sub" is created
    // without a report and is not in the total.
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].filesDone, i);
        EXPECT_EQ(reports[i].filesTotal, 3u);
    }
}

// Runs `body` in a child process as the unprivileged user 65534 (root reads every file,
// so permissions only show below it) and returns what the body returned. The tree is
// handed to that user first.
std::string RunAsNobody(const TempTree& tree, const std::function<std::string()>& body) {
    // Only root can give files away. Any other user already owns the tree and is already subject
    // to its permissions.
    if (geteuid() == 0) {
        // The child must own the entries because its body calls chmod on them. lchown changes a
        // link itself; chown would follow a broken link and fail.
        for (const auto& e : std::filesystem::recursive_directory_iterator(tree.Root()))
            EXPECT_EQ(lchown(e.path().c_str(), 65534, 65534), 0) << e.path();
        EXPECT_EQ(chown(tree.Root().c_str(), 65534, 65534), 0);
    }
    int out[2];
    if (pipe(out) != 0)
        return "pipe failed";
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        const std::string result = body();
        const bool written =
            write(out[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
        // _exit skips the exit handlers and the stdio buffers inherited from the parent, which
        // would otherwise run or be written twice. Status 2 means the rights could not be dropped,
        // 3 that the result was not written whole.
        _exit(written ? 0 : 3);
    }
    // The read below ends only when every write end is closed, this copy included.
    close(out[1]);
    std::string result;
    char buffer[4096];
    // Reading comes before waitpid: a child with more text than the pipe holds would block in
    // write and never exit.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return result;
}

TEST(ShellCopyTest, WhatCannotBeCopiedIsNamedAndTheRestIsCopied) {
    TempTree tree;
    tree.Write("from/a.txt", "a");
    tree.Write("from/sub/b.txt", "b");
    tree.Write("from/secret.txt", "s");
    tree.Write("from/locked/inside.txt", "i");
    ASSERT_EQ(symlink(tree.Host("from/nowhere").c_str(), tree.Host("from/broken").c_str()), 0);
    tree.MakeDir("to");
    const std::string from = tree.Text("from");
    const std::string to = tree.Text("to");
    std::vector<CopyFailure> failed;
    const std::string result = RunAsNobody(tree, [&] {
        chmod(tree.Host("from/secret.txt").c_str(), 0);
        // The directory can still be stat'ed through its parent but not opened, so it is reported
        // itself and the file inside is never listed.
        chmod(tree.Host("from/locked").c_str(), 0);
        std::vector<CopyFailure> left;
        const bool ok = CopyDirectoryContents(from, to, {}, &left);
        std::vector<std::string> lines;
        for (const CopyFailure& f : left)
            lines.push_back(f.path + ": " + FailureLine(f.failure, Language::English));
        // Entries are met in readdir's order, which is unspecified, so both lists are sorted
        // before they are compared.
        std::sort(lines.begin(), lines.end());
        std::string text = ok ? "complete" : "incomplete";
        for (const std::string& line : lines)
            text += "\n" + line;
        return text;
    });
    // Each with why: a link that leads nowhere, and what the user may not read.
    const std::string missing(FailureText(FileFailure::Reason::MissingFile, Language::English));
    const std::string refused(FailureText(FileFailure::Reason::NoPermission, Language::English));
    std::vector<std::string> expected = {from + "\\broken: " + missing,
                                         from + "\\locked: " + refused,
                                         from + "\\secret.txt: " + refused};
    std::sort(expected.begin(), expected.end());
    std::string expectedText = "incomplete";
    for (const std::string& line : expected)
        expectedText += "\n" + line;
    EXPECT_EQ(result, expectedText);
    EXPECT_EQ(tree.Read("to/a.txt"), "a");
    EXPECT_EQ(tree.Read("to/sub/b.txt"), "b");
    EXPECT_FALSE(tree.Exists("to/secret.txt"));
    EXPECT_FALSE(tree.Exists("to/locked/inside.txt"));

    // A source that cannot be read names itself, in full; a missing target copies nothing.
    EXPECT_FALSE(CopyDirectoryContents(tree.Text("nothing") + "\\.\\", to, {}, &failed));
    ASSERT_EQ(failed.size(), 1u);
    // The "\.\" at the end of the given path is folded away by FullPathName before the path is
    // reported.
    EXPECT_EQ(failed[0].path, tree.Text("nothing"));
    EXPECT_EQ(failed[0].failure.reason, FileFailure::Reason::MissingDirectory);
}

TEST(ShellCopyTest, ALinkLoopInTheSourceEnds) {
    TempTree tree;
    tree.Write("from/sub/f", "x");
    // The walk holds the identities of the directories it is inside, here "from" and "from/sub".
    // The link leads back to "from", so it is skipped and the recursion ends.
    ASSERT_EQ(symlink(tree.Host("from").c_str(), tree.Host("from/sub/loop").c_str()), 0);
    tree.MakeDir("to");
    CopyDirectoryContents(tree.Text("from"), tree.Text("to"));
    EXPECT_EQ(tree.Read("to/sub/f"), "x");
    EXPECT_FALSE(tree.Exists("to/sub/loop/sub"));
}

TEST(ShellCopyTest, ACopyKilledAtAnyMomentLeavesNoPartOfAFileUnderItsName) {
    TempTree tree;
    // Over a megabyte per file, to give the kill a fair chance of landing while one is being
    // written.
    const std::string profile = "[GLOBAL]\r\nNAME=" + std::string(1 << 20, 'n') + "\r\n";
    tree.Write("from/user.lcfg", profile);
    tree.Write("from/cfg/race.ucfg", profile);
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        const std::string to = "to" + std::to_string(round);
        tree.MakeDir(to);
        const pid_t pid = fork();
        // A failed fork gives -1, and kill(-1, SIGKILL) below would signal every process the user
        // may signal.
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            CopyDirectoryContents(tree.Text("from"), tree.Text(to));
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 6000));
        // SIGKILL cannot be caught, so no cleanup runs in the child. If the child has already
        // finished, its pid stays reserved until waitpid and the signal does no harm.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        for (const char* file : {"/user.lcfg", "/cfg/race.ucfg"}) {
            // A file that is not there yet is a valid outcome; one that is there must have its
            // full length.
            if (tree.Exists(to + file)) {
                EXPECT_EQ(tree.Read(to + file).size(), profile.size()) << to << file;
            }
        }
    }
}

}  // namespace
}  // namespace platform
