// Several editors share one base directory: their writes to one profile and to one
// day's log must neither lose nor tear anything.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

    EXPECT_EQ(platform::ReadProfileString(profile, "GLOBAL", "NAME"), "Anna");
    for (int p = 0; p < kProcesses; ++p) {
        for (int r = 0; r < kRounds; ++r) {
            const std::string tag = "P" + std::to_string(p) + "R" + std::to_string(r);
            EXPECT_EQ(platform::ReadProfileString(profile, "KEYS", tag), "value of " + tag);
        }
    }

    const std::string log = tree.Read("base/global/logs/" + LogFileName(now, "main"));
    // Every record whole, each once: the lines are exactly the records the writers wrote.
    std::multiset<std::string> expected, written;
    for (int p = 0; p < kProcesses; ++p) {
        for (int r = 0; r < kRounds; ++r) {
            const std::string tag = "P" + std::to_string(p) + "R" + std::to_string(r);
            expected.insert(LogRecord(now, "record " + tag + " " + std::string(200, 'x'),
                                      QuerySystemName(0), QuerySystemName(1)));
        }
    }
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        written.insert(line + "\n");
    EXPECT_EQ(written, expected);
    EXPECT_EQ(log.back(), '\n');
}

TEST(ConcurrencyTest, OfEditorsSavingOverTheSameReadingOneWinsAndTheOthersSeeTheChange) {
    constexpr int kProcesses = 8;
    TempTree tree;
    tree.Write("base/users/anna/user.lcfg", "[GLOBAL]\r\nNAME=Anna\r\n");
    const std::string profile = tree.Text("base/users/anna/user.lcfg");
    // Every editor read the file before any of them saved.
    const std::string read = tree.Read("base/users/anna/user.lcfg");

    constexpr int kSaved = 10, kChanged = 11;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            const std::string name = "Editor" + std::to_string(p);
            const platform::ProfileWrite write{"GLOBAL", "NAME", name};
            const CheckedSave save = WriteIniValuesIfUnchanged(profile, std::span(&write, 1), read);
            _exit(save.outcome == SaveOutcome::Saved           ? kSaved
                  : save.outcome == SaveOutcome::ChangedOnDisk ? kChanged
                                                               : 1);
        }
        children.push_back(pid);
    }
    int saved = 0, changed = 0, winner = -1;
    for (int p = 0; p < kProcesses; ++p) {
        int status = 0;
        ASSERT_EQ(waitpid(children[p], &status, 0), children[p]);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == kSaved) {
            ++saved;
            winner = p;
        }
        changed += WEXITSTATUS(status) == kChanged;
    }
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(changed, kProcesses - 1);
    EXPECT_EQ(platform::ReadProfileString(profile, "GLOBAL", "NAME"),
              "Editor" + std::to_string(winner));
}

}  // namespace
