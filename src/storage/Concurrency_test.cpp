// Several editors share one base directory, each a process of its own: their writes to
// one profile and to one day's log must neither lose nor tear anything.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "storage/EventLog.h"
#include "storage/ProfileAccess.h"
#include "testing/Editors.h"
#include "testing/TempTree.h"

namespace {

using testing_support::EditorJob;
using testing_support::RunEditors;
using testing_support::TempTree;

TEST(ConcurrencyTest, EightProcessesWritingKeysAndRecordsLoseNothing) {
    constexpr int kProcesses = 8;
    TempTree tree;
    tree.Write("base/users/anna/user.lcfg", "[GLOBAL]\r\nNAME=Anna\r\n");
    tree.MakeDir("base/global/logs");
    EditorJob job;
    job.kind = EditorJob::Kind::KeysAndRecords;
    job.base = tree.Text("base");
    job.profile = job.base + "\\users\\anna\\user.lcfg";
    job.rounds = 25;
    // The expected log name and each expected record are computed from this one time, so the
    // comparison below needs writers that stamp the same second.
    job.now = platform::Now();

    // An editor that left no status does not equal 0 either, so it fails here too.
    for (const auto& status : RunEditors(kProcesses, job))
        EXPECT_EQ(status, 0) << "a writer reported a failure";

    // This key was there before the writers began; it shows that their rewriting of the file kept
    // what was not theirs.
    EXPECT_EQ(platform::ReadProfileString(job.profile, "GLOBAL", "NAME"), "Anna");
    for (int p = 0; p < kProcesses; ++p) {
        for (int r = 0; r < job.rounds; ++r) {
            const std::string tag = "P" + std::to_string(p) + "R" + std::to_string(r);
            // 8 writers with 25 rounds make 200 keys, each with a value of its own: "P3R7" must
            // hold "value of P3R7", so a lost or swapped write is seen.
            EXPECT_EQ(platform::ReadProfileString(job.profile, "KEYS", tag), "value of " + tag);
        }
    }

    const std::string log = tree.Read("base/global/logs/" + LogFileName(job.now, "main"));
    // Every record whole, each once: the lines are exactly the records the writers wrote.
    std::multiset<std::string> expected, written;
    for (int p = 0; p < kProcesses; ++p) {
        for (int r = 0; r < job.rounds; ++r) {
            const std::string tag = "P" + std::to_string(p) + "R" + std::to_string(r);
            // The 200 filler characters make each record long, which gives a torn or interleaved
            // write more room to show.
            expected.insert(LogRecord(job.now, "record " + tag + " " + std::string(200, 'x'),
                                      QuerySystemName(kComputerName), QuerySystemName(kUserName)));
        }
    }
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        written.insert(line + "\n");
    // Multisets leave the order of the writers open but count repeats: a record written twice
    // fails, where a plain set would hide it.
    EXPECT_EQ(written, expected);
    ASSERT_FALSE(log.empty());
    // getline also accepts a last line without its line break, and the loop adds one back, so the
    // end of the file is checked by itself.
    EXPECT_EQ(log.back(), '\n');
}

TEST(ConcurrencyTest, OfEditorsSavingOverTheSameReadingOneWinsAndTheOthersSeeTheChange) {
    constexpr int kProcesses = 8;
    TempTree tree;
    tree.Write("base/users/anna/user.lcfg", "[GLOBAL]\r\nNAME=Anna\r\n");
    // Every editor read the file before any of them saved.
    tree.Write("read.lcfg", tree.Read("base/users/anna/user.lcfg"));
    EditorJob job;
    job.kind = EditorJob::Kind::SaveOverReading;
    job.profile = tree.Text("base/users/anna/user.lcfg");
    job.readCopy = tree.Text("read.lcfg");

    int saved = 0, changed = 0, winner = -1;
    const auto statuses = RunEditors(kProcesses, job);
    for (int p = 0; p < kProcesses; ++p) {
        // Stops the test before the empty status would be dereferenced below.
        ASSERT_TRUE(statuses[p]) << "editor " << p << " did not end";
        if (*statuses[p] == testing_support::kSavedStatus) {
            ++saved;
            winner = p;
        }
        changed += *statuses[p] == testing_support::kChangedStatus;
    }
    EXPECT_EQ(saved, 1);
    // With one saved and seven changed, all eight editors are accounted for; any other status
    // would leave one of the counts short.
    EXPECT_EQ(changed, kProcesses - 1);
    EXPECT_EQ(platform::ReadProfileString(job.profile, "GLOBAL", "NAME"),
              "Editor" + std::to_string(winner));
}

}  // namespace
