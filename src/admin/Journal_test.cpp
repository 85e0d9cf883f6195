/*
 * Drives the change journal against a temporary directory tree, with files on disk and a fixed
 * point in time. The tests share one path: claim an ID, which leaves a directory below
 * base/global/backup, write a journal under that ID, then read it back by ID or through the list.
 * The claim has to come first, because the journal's files lie in the claimed directory. Some
 * tests also look at those files directly, to check how bytes are stored or to damage them.
 */
#include "admin/Journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "platform/Clock.h"
#include "platform/File.h"
#include "testing/TempTree.h"

namespace {

using testing_support::LocalTime;
using testing_support::TempTree;

class JournalTest : public ::testing::Test {
  protected:
    // No backup directory is made here, so a first claim has to manage without one.
    void SetUp() override { m_tree.MakeDir("base/global"); }
    std::string Base() const { return m_tree.Text("base"); }

    JournalHeader Header(const std::string& id) const {
        JournalHeader h;
        h.id = id;
        h.time = "16-12-2026 14:03:09";
        h.computer = "CLUB07";
        h.user = "admin";
        // Cyrillic letters and double quotes in the command: a journal that mangled either would
        // fail the comparison after reading back.
        h.command = testing_support::Cp("set-game race.ucfg NAME=\"Гонки 2\" --all");
        return h;
    }

    TempTree m_tree;
    // Fixed, so that expected IDs can be written out: this second gives 20261216-140309, followed
    // by a two-digit counter.
    std::time_t m_when = LocalTime(2026, 12, 16, 14, 3, 9);
};

TEST_F(JournalTest, IdsComeFromTheTimeAndNeverTwice) {
    EXPECT_EQ(ChangeId(m_when, 0), "20261216-140309-00");
    EXPECT_TRUE(IsChangeId("20261216-140309-00"));
    // In turn: no counter, a letter among the digits, a path that climbs out of its directory, and
    // nothing at all.
    for (const char* wrong : {"20261216-140309", "2026121x-140309-00", "../x", ""})
        EXPECT_FALSE(IsChangeId(wrong)) << wrong;

    EXPECT_EQ(*ClaimChangeId(Base(), m_when), "20261216-140309-00");
    // The same second again: the directory left by the first claim takes 00, so the counter goes
    // to 01.
    EXPECT_EQ(*ClaimChangeId(Base(), m_when), "20261216-140309-01");
    // A later ID made by a computer whose clock runs ahead: the next comes after it.
    m_tree.MakeDir("base/global/backup/20261216-150000-99");
    // The counter of the latest ID is at 99 and has no two-digit successor, so the second moves on
    // instead: 150000-99 is followed by 150001-00.
    EXPECT_EQ(*ClaimChangeId(Base(), m_when), "20261216-150001-00");
    EXPECT_TRUE(m_tree.Exists("base/global/backup/20261216-150001-00"));
}

// Several tools claiming at once, as two computers on one share: every one its own ID.
TEST_F(JournalTest, ToolsClaimingAtOnceGetIdsOfTheirOwn) {
    std::mutex mutex;
    std::set<std::string> ids;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 5; ++i) {
                // Claimed outside the lock, so that the claims really race; the mutex guards only
                // the set.
                const auto id = ClaimChangeId(Base(), m_when);
                // A failed ASSERT returns from this lambda only: the other threads go on, and the
                // count at the end falls short as well.
                ASSERT_TRUE(id);
                const std::lock_guard lock(mutex);
                EXPECT_TRUE(ids.insert(*id).second) << *id << " given twice";
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    // 8 threads with 5 claims each. The set is read without the lock, which is right only after
    // the joins.
    EXPECT_EQ(ids.size(), 40u);
}

TEST_F(JournalTest, AJournalReadsBackWhatWasWrittenEachTextOnce) {
    const std::string id = *ClaimChangeId(Base(), m_when);
    const SharedBytes shared = ShareBytes("[GLOBAL]\r\nNAME=Race\r\n");
    std::vector<FileChange> changes;
    for (int i = 0; i < 50; ++i)
        changes.push_back({"users\\p" + std::to_string(i) + "\\cfg\\race.ucfg", ChangeAction::Add,
                           nullptr, shared});
    // Its new bytes equal the shared ones but sit in a buffer of their own, so comparing pointers
    // alone would store them twice.
    changes.push_back({"users\\anna\\cfg\\quest.ucfg", ChangeAction::Change, ShareBytes("old"),
                       ShareBytes("[GLOBAL]\r\nNAME=Race\r\n")});
    // A tab and a percent sign in the path test how the journal escapes names. The bytes before
    // are empty, which is not the same as having none.
    changes.push_back({"users\\a\tb\\100%.ucfg", ChangeAction::Remove, ShareBytes(""), nullptr});
    ASSERT_TRUE(WriteJournal(Base(), Header(id), changes));

    // The template's bytes once, however many players get them, equal bytes included.
    const std::string data = m_tree.Read("base/global/backup/" + id + "/data-0001");
    // 50 additions and one change store the shared text once, "old" follows it, and the empty text
    // adds nothing.
    EXPECT_EQ(data, *shared + "old");

    const JournalRead read = ReadJournal(Base(), id);
    ASSERT_EQ(read.failure, JournalFailure::None);
    EXPECT_EQ(read.journal.header.command, Header(id).command);
    EXPECT_EQ(read.journal.header.computer, "CLUB07");
    ASSERT_EQ(read.journal.changes.size(), changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const FileChange& a = changes[i];
        const FileChange& b = read.journal.changes[i];
        EXPECT_EQ(a.file, b.file);
        EXPECT_EQ(a.action, b.action);
        // A null pointer is shown as "(none)", so empty bytes that came back as null, or the
        // reverse, make the test fail.
        EXPECT_EQ(a.before ? *a.before : "(none)", b.before ? *b.before : "(none)");
        EXPECT_EQ(a.after ? *a.after : "(none)", b.after ? *b.after : "(none)");
    }
    EXPECT_FALSE(read.journal.takenBack);
}

TEST_F(JournalTest, ALargeChangeSpreadsOverPartsBelowTheReadLimit) {
    const std::string id = *ClaimChangeId(Base(), m_when);
    std::vector<FileChange> changes;
    // Four files, a to d, of 3 MiB each. A letter of its own per file makes bytes read from the
    // wrong place show.
    for (char c = 'a'; c < 'e'; ++c)
        changes.push_back({std::string("users\\") + c + "\\cfg\\big.ucfg", ChangeAction::Add,
                           nullptr, ShareBytes(std::string(3 * 1024 * 1024, c))});
    ASSERT_TRUE(WriteJournal(Base(), Header(id), changes));
    for (const char* part : {"data-0001", "data-0002"}) {
        const std::string host = m_tree.Host("base/global/backup/" + id + "/" + part);
        EXPECT_LE(std::filesystem::file_size(host), kJournalPartBytes) << part;
    }
    const JournalRead read = ReadJournal(Base(), id);
    ASSERT_EQ(read.failure, JournalFailure::None);
    ASSERT_EQ(read.journal.changes.size(), 4u);
    EXPECT_EQ(*read.journal.changes[3].after, std::string(3 * 1024 * 1024, 'd'));
}

// A journal is there only when whole, and one whose bytes do not add up is never replayed.
TEST_F(JournalTest, AnIncompleteOrDamagedJournalSaysSo) {
    const std::string id = *ClaimChangeId(Base(), m_when);
    // The claim alone has made the directory, so the ID is known but its journal is not whole; an
    // ID nobody claimed is Missing instead.
    EXPECT_EQ(ReadJournal(Base(), id).failure, JournalFailure::Incomplete);
    EXPECT_TRUE(ListJournals(Base()).empty()) << "an incomplete journal is no change";
    EXPECT_EQ(ReadJournal(Base(), "20990101-000000-00").failure, JournalFailure::Missing);

    ASSERT_TRUE(WriteJournal(Base(), Header(id),
                             {{"users\\anna\\user.lcfg", ChangeAction::Change, ShareBytes("before"),
                               ShareBytes("after")}}));
    ASSERT_EQ(ReadJournal(Base(), id).failure, JournalFailure::None);
    const std::string part = "base/global/backup/" + id + "/data-0001";
    // As long as the "beforeafter" it replaces, 11 bytes, so a check of the size alone would not
    // notice.
    m_tree.Write(part, "beforeAFTER");
    EXPECT_EQ(ReadJournal(Base(), id).failure, JournalFailure::Damaged);
}

TEST_F(JournalTest, TheHistoryListsTheChangesInOrderAndWhatWasTakenBack) {
    const std::string first = *ClaimChangeId(Base(), m_when);
    const std::string second = *ClaimChangeId(Base(), m_when + 60);
    // Written latest first, so the order expected below must come from the IDs and not from the
    // order of writing.
    for (const std::string& id : {second, first}) {
        JournalHeader h = Header(id);
        h.changed = 1;
        ASSERT_TRUE(WriteJournal(
            Base(), h,
            {{"users\\anna\\user.lcfg", ChangeAction::Change, ShareBytes("a"), ShareBytes("b")}}));
    }
    ASSERT_TRUE(MarkTakenBack(Base(), first, "16-12-2026 15:00:00 CLUB07 admin"));
    ASSERT_TRUE(MarkTakenBack(Base(), first, "again")) << "marked already: taken back all the same";
    const std::vector<Journal> history = ListJournals(Base());
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].header.id, first);
    EXPECT_TRUE(history[0].takenBack);
    // The second mark succeeded but did not replace the text of the first.
    EXPECT_EQ(history[0].takenBackText, "16-12-2026 15:00:00 CLUB07 admin");
    EXPECT_EQ(history[1].header.id, second);
    EXPECT_FALSE(history[1].takenBack);
    EXPECT_EQ(history[1].header.changed, 1u);
    EXPECT_TRUE(ReadJournal(Base(), first).journal.takenBack);
}

}  // namespace
