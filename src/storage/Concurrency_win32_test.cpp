// Several editors on Windows share one base directory: their writes to one profile and to
// one day's log must neither lose nor tear anything. Each editor is a process of its own.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>

#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "storage/EventLog.h"
#include "storage/ProfileAccess.h"
#include "testing/TempTree.h"
#include "testing/WinProcess_win32.h"

namespace {

using testing_support::PeerProcess;
using testing_support::TempTree;
using namespace std::chrono_literals;

TEST(ConcurrencyWin32Test, EightProcessesWritingKeysAndRecordsLoseNothing) {
    constexpr int kProcesses = 8;
    constexpr int kRounds = 25;
    TempTree tree;
    tree.Write("base/users/anna/user.lcfg", "[GLOBAL]\r\nNAME=Anna\r\n");
    tree.MakeDir("base/global/logs");
    const std::string base = tree.Text("base");
    const std::string profile = base + "\\users\\anna\\user.lcfg";
    const std::time_t now = platform::Now();

    // Each editor is owned here, so an ASSERT that leaves the test early still destroys the ones
    // already started.
    std::vector<std::unique_ptr<PeerProcess>> editors;
    for (int p = 0; p < kProcesses; ++p) {
        // Numbers travel as decimal text on the command line: the writer's index, its rounds and
        // the common time from which the expected records are built.
        editors.push_back(std::make_unique<PeerProcess>(
            std::vector<std::string>{"keys", profile, base, std::to_string(p),
                                     std::to_string(kRounds), std::to_string(now)}));
        ASSERT_EQ(editors.back()->Problem(), "");
    }
    // Waiting starts only after all eight are launched; a wait inside the first loop would run
    // them one after another and test no contention. EXPECT, not ASSERT, lets the loop go on to
    // the other editors after one failure.
    for (auto& editor : editors)
        EXPECT_EQ(editor->Wait(120s), 0u) << "a writer reported a failure";

    EXPECT_EQ(platform::ReadProfileString(profile, "GLOBAL", "NAME"), "Anna");
    for (int p = 0; p < kProcesses; ++p) {
        for (int r = 0; r < kRounds; ++r) {
            const std::string tag = "P" + std::to_string(p) + "R" + std::to_string(r);
            // The index and round in the tag keep the 200 keys apart, so no writer has a reason to
            // overwrite another's value.
            EXPECT_EQ(platform::ReadProfileString(profile, "KEYS", tag), "value of " + tag);
        }
    }

    const std::string log = tree.Read("base/global/logs/" + LogFileName(now, "main"));
    // Every record whole, each once: the lines are exactly the records the writers wrote.
    std::multiset<std::string> expected, written;
    for (int p = 0; p < kProcesses; ++p) {
        for (int r = 0; r < kRounds; ++r) {
            const std::string tag = "P" + std::to_string(p) + "R" + std::to_string(r);
            // The names are asked for in this process, which fits the writers' records because
            // they run on the same computer under the same user.
            expected.insert(LogRecord(now, "record " + tag + " " + std::string(200, 'x'),
                                      QuerySystemName(0), QuerySystemName(1)));
        }
    }
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        written.insert(line + "\n");
    // Compared without regard to order, since the editors' turns at the file are not fixed, but
    // with the number of copies of each record counted.
    EXPECT_EQ(written, expected);
    // back() on an empty string is undefined, so an empty log must end the test here.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), '\n');
}

TEST(ConcurrencyWin32Test, OfEditorsSavingOverTheSameReadingOneWinsAndTheOthersSeeTheChange) {
    constexpr int kProcesses = 8;
    TempTree tree;
    tree.Write("base/users/anna/user.lcfg", "[GLOBAL]\r\nNAME=Anna\r\n");
    // Every editor read the file before any of them saved.
    tree.Write("read.lcfg", tree.Read("base/users/anna/user.lcfg"));
    const std::string profile = tree.Text("base/users/anna/user.lcfg");

    // Exit codes expected from a "checked" editor. Any other code raises neither count below, so
    // the totals of 1 and 7 would not be met.
    constexpr DWORD kSaved = 10, kChanged = 11;
    std::vector<std::unique_ptr<PeerProcess>> editors;
    for (int p = 0; p < kProcesses; ++p) {
        // The third argument is the reading all editors share, copied before the first one starts;
        // the last is a name of its own for each, by which the winner is known afterwards.
        editors.push_back(std::make_unique<PeerProcess>(std::vector<std::string>{
            "checked", profile, tree.Text("read.lcfg"), "Editor" + std::to_string(p)}));
        ASSERT_EQ(editors.back()->Problem(), "");
    }
    int saved = 0, changed = 0, winner = -1;
    for (int p = 0; p < kProcesses; ++p) {
        const auto code = editors[p]->Wait(60s);
        // Wait may come back without a code, and the next line dereferences it.
        ASSERT_TRUE(code);
        if (*code == kSaved) {
            ++saved;
            winner = p;
        }
        changed += *code == kChanged;
    }
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(changed, kProcesses - 1);
    // The file must hold the name of the editor that reported the save: if editor 5 ended with
    // kSaved, NAME is "Editor5". A later write by one that reported a change would show here.
    EXPECT_EQ(platform::ReadProfileString(profile, "GLOBAL", "NAME"),
              "Editor" + std::to_string(winner));
}

}  // namespace
