// The Linux program and the Windows program (under Wine) on one base directory at once:
// both take the same byte-range lock on the same files (Wine's server takes the Windows
// program's locks as locks of the host's files), so their saves of one profile and their
// records in one day's log lose nothing and tear nothing. Run by the Windows build's tests,
// which name the Windows program's test peer and Wine in the environment:
// KESTROVIN_WINDOWS_PEER (kestrovin-testpeer.exe), KESTROVIN_WINE_SH (cmake/wine.sh) and
// KESTROVIN_WINEPREFIX.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "storage/EventLog.h"
#include "testing/Editors.h"
#include "testing/TempTree.h"

namespace {

using testing_support::EditorJob;
using testing_support::TempTree;
using namespace std::chrono_literals;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A host path as the Windows program names it under Wine (drive Z: is the root).
std::string WindowsPath(std::string host) {
    for (char& c : host) {
        if (c == '/')
            c = '\\';
    }
    return "Z:" + host;
}

pid_t StartWindowsEditor(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

int Finish(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BothProgramsTest, LinuxAndWindowsEditorsSavingOneProfileAndLoggingLoseNothing) {
    const std::string peer = Environment("KESTROVIN_WINDOWS_PEER");
    const std::string wine = Environment("KESTROVIN_WINE_SH");
    const std::string prefix = Environment("KESTROVIN_WINEPREFIX");
    if (peer.empty() || wine.empty() || prefix.empty())
        GTEST_SKIP() << "run by the Windows build's tests, which name the Windows program";
    constexpr int kLinuxEditors = 2, kWindowsEditors = 2, kRounds = 60;
    TempTree tree;
    tree.Write("base/users/anna/user.lcfg", "[GLOBAL]\r\nNAME=Anna\r\n");
    tree.MakeDir("base/global/logs");
    const std::time_t now = platform::Now();

    // The Windows editors are numbered after the Linux ones.
    std::vector<pid_t> windows;
    for (int w = 0; w < kWindowsEditors; ++w) {
        windows.push_back(StartWindowsEditor(
            {wine, prefix, "run", peer, "keys", WindowsPath(tree.Host("base/users/anna/user.lcfg")),
             WindowsPath(tree.Host("base")), std::to_string(kLinuxEditors + w),
             std::to_string(kRounds), std::to_string(now)}));
    }
    // The Linux editors start once a Windows editor has saved, so that both write at once.
    const std::string firstWindowsKey = "P" + std::to_string(kLinuxEditors) + "R0";
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (tree.Read("base/users/anna/user.lcfg").find(firstWindowsKey) == std::string::npos &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(5ms);
    EditorJob job;
    job.kind = EditorJob::Kind::KeysAndRecords;
    job.base = tree.Text("base");
    job.profile = job.base + "\\users\\anna\\user.lcfg";
    job.rounds = kRounds;
    job.now = now;
    std::vector<pid_t> linux;
    for (int p = 0; p < kLinuxEditors; ++p) {
        const pid_t pid = fork();
        if (pid == 0)
            _exit(testing_support::DoEditorJob(job, p));
        linux.push_back(pid);
    }
    for (const pid_t pid : linux)
        EXPECT_EQ(Finish(pid), 0) << "a Linux editor reported a failure";
    for (const pid_t pid : windows)
        EXPECT_EQ(Finish(pid), 0) << "a Windows editor reported a failure";

    const std::string profile = job.profile;
    EXPECT_EQ(platform::ReadProfileString(profile, "GLOBAL", "NAME"), "Anna");
    std::multiset<std::string> expected, written;
    for (int p = 0; p < kLinuxEditors + kWindowsEditors; ++p) {
        for (int r = 0; r < kRounds; ++r) {
            const std::string tag = "P" + std::to_string(p) + "R" + std::to_string(r);
            EXPECT_EQ(platform::ReadProfileString(profile, "KEYS", tag), "value of " + tag);
            expected.insert("record " + tag + " " + std::string(200, 'x'));
        }
    }
    // Each line is a whole record of one editor: its text, then the computer and the user,
    // which the Windows program asks of Wine.
    const std::string log = tree.Read("base/global/logs/" + LogFileName(now, "main"));
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t computer = line.find(" [COMP]:");
        ASSERT_NE(computer, std::string::npos) << line;
        ASSERT_NE(line.find(" [USER]:", computer), std::string::npos) << line;
        written.insert(line.substr(9, computer - 9));  // after "HH:MM:SS "
    }
    EXPECT_TRUE(written == expected) << "records lost, torn or glued together";
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), '\n');
}

}  // namespace
