// Several editors share one base directory: their writes to one profile and to one
// day's log must neither lose nor tear anything.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <set>
#include <sstream>

#include "platform/Clock.h"
#include "storage/EventLog.h"
#include "storage/ProfileAccess.h"
#include "testing/TempTree.h"

namespace {

using testing_support::TempTree;

TEST(ConcurrencyTest, EightProcessesWritingKeysAndRecordsLoseNothing) {
    constexpr int kProcesses = 8;
    constexpr int kRounds = 25;
    TempTree tree;
    tree.Write("base/users/anna/user.lcfg", "[GLOBAL]\r\nNAME=Anna\r\n");
    tree.MakeDir("base/global/logs");
    const std::string base = tree.Text("base");
    const std::string profile = base + "\\users\\anna\\user.lcfg";
    const std::time_t now = platform::Now();

    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            platform::SetClockForTests([now] { return now; });  // one day's file for all
            bool ok = true;
            for (int r = 0; r < kRounds; ++r) {
                const std::string tag = "P" + std::to_string(p) + "R" + std::to_string(r);
                ok = WriteIniValues(profile, "KEYS", {{tag.c_str(), "value of " + tag}}) && ok;
                ok = WriteLog(base, "main", "record " + tag + " " + std::string(200, 'x')) && ok;
            }
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer reported a failure";
    }

    EXPECT_EQ(ReadIniValue(profile, "GLOBAL", "NAME"), "Anna");
    for (int p = 0; p < kProcesses; ++p) {
        for (int r = 0; r < kRounds; ++r) {
            const std::string tag = "P" + std::to_string(p) + "R" + std::to_string(r);
            EXPECT_EQ(ReadIniValue(profile, "KEYS", tag), "value of " + tag);
        }
    }

    const std::string log = tree.Read("base/global/logs/" + LogFileName(now, "main"));
    std::istringstream lines(log);
    const std::regex record(R"(\d\d:\d\d:\d\d record (P\d+R\d+) x{200} \[COMP\]:.+ \[USER\]:.+)");
    std::set<std::string> seen;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, record)) << "torn line: " << line;
        EXPECT_TRUE(seen.insert(m[1]).second) << "record twice: " << m[1];
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kProcesses * kRounds));
    EXPECT_EQ(log.back(), '\n');
}

}  // namespace
