/*
 * Pins the event log down to the byte: file names, record layout, which directories get made, and
 * what is left after a failed write or a held file. The fixture replaces the clock and the system
 * names, which are shared by the whole process, so expected records can be written out in full.
 * Tests write through WriteLog and WriteLogRecords below a temporary base directory, move time by
 * changing m_now, and read the day's file back.
 */
#include "storage/EventLog.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/SysInfo.h"
#include "testing/FileFailures.h"
#include "testing/FileHold.h"
#include "testing/TempTree.h"

namespace {

using testing_support::Cp;
using testing_support::LocalTime;
using testing_support::ReasonOf;
using testing_support::TempTree;
using Reason = platform::FileFailure::Reason;

class EventLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The hook captures the fixture and not a copy of the time, so a test's `m_now += 5` shows
        // at the next reading of the clock.
        platform::SetClockForTests([this] { return m_now; });
        SetNames("PC1", "anna");
        // WriteLog makes "logs" but not the directory above it, so this one has to stand before a
        // test writes.
        m_tree.MakeDir("base/global");
        m_base = m_tree.Text("base");
    }
    void TearDown() override {
        // The clock hook points into this fixture, so it must be gone before the fixture is
        // destroyed.
        platform::SetClockForTests({});
        platform::SetSystemNamesForTests({});
    }
    // nullopt plays a name the system cannot give. The hooks copy both values, since they are
    // called after this function has returned.
    void SetNames(std::optional<std::string> computer, std::optional<std::string> user) {
        platform::SetSystemNamesForTests({[=] { return computer; }, [=] { return user; }});
    }
    TempTree m_tree;
    std::string m_base;
    std::time_t m_now = LocalTime(2006, 5, 2, 14, 3, 9);
};

TEST_F(EventLogTest, RecordAndFileNameAreExact) {
    EXPECT_EQ(LogFileName(m_now, "newuser"), "05-02-2006_newuser.log");
    EXPECT_EQ(LogRecord(m_now, "T", "PC1", "anna"), "14:03:09 T [COMP]:PC1 [USER]:anna\n");
    // Each line break character becomes one blank, so "\r\n" leaves two and the record stays on
    // one line.
    EXPECT_EQ(LogRecord(m_now, "a\r\nb\nc", "PC1", "anna"),
              "14:03:09 a  b c [COMP]:PC1 [USER]:anna\n");
}

TEST_F(EventLogTest, RecordsOfOneDayGoIntoOneFileInOrder) {
    const std::string text = Cp("[USER]:\"Анна\" saved [USER PROFILE]:\"\\users\\anna\"");
    ASSERT_TRUE(WriteLog(m_base, "main", text));
    m_now += 5;
    ASSERT_TRUE(WriteLog(m_base, "main", "second"));
    EXPECT_EQ(
        m_tree.Read("base/global/logs/05-02-2006_main.log"),
        "14:03:09 " + text + " [COMP]:PC1 [USER]:anna\n14:03:14 second [COMP]:PC1 [USER]:anna\n");
}

TEST_F(EventLogTest, MidnightStartsTheNextDaysFile) {
    m_now = LocalTime(2006, 5, 2, 23, 59, 59);
    ASSERT_TRUE(WriteLog(m_base, "access", "before"));
    // Two seconds past 23:59:59 is 00:00:01 on May 3: the file is chosen from the time of each
    // write, and the earlier file is left alone.
    m_now += 2;
    ASSERT_TRUE(WriteLog(m_base, "access", "after"));
    EXPECT_EQ(m_tree.Read("base/global/logs/05-02-2006_access.log"),
              "23:59:59 before [COMP]:PC1 [USER]:anna\n");
    EXPECT_EQ(m_tree.Read("base/global/logs/05-03-2006_access.log"),
              "00:00:01 after [COMP]:PC1 [USER]:anna\n");
}

TEST_F(EventLogTest, TheLogsDirectoryIsMadeAgainButNotItsParent) {
    ASSERT_TRUE(WriteLog(m_base, "main", "x"));
    // The first write already made the directory, so the second passes only if WriteLog makes it
    // again when needed.
    testing_support::RemoveTree(m_tree.Host("base/global/logs"));
    EXPECT_TRUE(WriteLog(m_base, "main", "y"));
    EXPECT_TRUE(m_tree.Exists("base/global/logs/05-02-2006_main.log"));
    testing_support::RemoveTree(m_tree.Host("base/global"));
    EXPECT_EQ(ReasonOf(WriteLog(m_base, "main", "z")), Reason::MissingDirectory);
    EXPECT_FALSE(m_tree.Exists("base/global"));
}

// Records of one batch stand together, whole, at one time: one write of them all, and a
// write cut short takes back all of them, not some.
TEST_F(EventLogTest, SeveralRecordsGoIntoTheDaysFileInOneWrite) {
    const std::string file = "base/global/logs/05-02-2006_admin.log";
    ASSERT_TRUE(WriteLogRecords(m_base, "admin", {}));
    EXPECT_FALSE(m_tree.Exists(file)) << "no records, no file";
    ASSERT_TRUE(WriteLog(m_base, "admin", "before"));
    // The count starts again here, so that the write of "before" is not taken for one of the
    // batch.
    platform::ResetFileOps();
    ASSERT_TRUE(WriteLogRecords(m_base, "admin", {"one", "two\nlines", "three"}));
    EXPECT_EQ(platform::FileOpCount(platform::FileOp::Write), 1);
    const std::string written =
        "14:03:09 before [COMP]:PC1 [USER]:anna\n"
        "14:03:09 one [COMP]:PC1 [USER]:anna\n"
        "14:03:09 two lines [COMP]:PC1 [USER]:anna\n"
        "14:03:09 three [COMP]:PC1 [USER]:anna\n";
    EXPECT_EQ(m_tree.Read(file), written);

    platform::ResetFileOps();
    platform::FailFileOp(platform::FileOp::Write, 1);
    EXPECT_EQ(ReasonOf(WriteLogRecords(m_base, "admin", {"four", "five"})), Reason::DiskFull);
    platform::ResetFileOps();
    // Comparing with the whole earlier text shows that neither "four" nor a part of it stayed
    // behind.
    EXPECT_EQ(m_tree.Read(file), written);
}

TEST_F(EventLogTest, ARecordIsDroppedWhenTheDaysFileIsHeldLongerThanTheWait) {
    ASSERT_TRUE(WriteLog(m_base, "main", "first"));
    const std::string file = "base/global/logs/05-02-2006_main.log";
    const std::string before = m_tree.Read(file);
    {
        testing_support::FileHold hold(m_tree, file);
        // The wait is measured in real time, because the replaced clock stands still at m_now.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ReasonOf(WriteLog(m_base, "main", "second")), Reason::HeldByAnother);
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900))
            << "the record was dropped without waiting";
    }
    EXPECT_EQ(m_tree.Read(file), before);
}

// Another computer's editor died in the middle of its record: the next record is a line
// of its own, and the unfinished one stays as it was left.
TEST_F(EventLogTest, ARecordAfterAnUnfinishedOneStartsOnALineOfItsOwn) {
    // The text has no line break at its end, so the next write has to supply one before its own
    // record.
    m_tree.Write("base/global/logs/05-02-2006_main.log", "14:00:00 [USER]:\"Bo");
    ASSERT_TRUE(WriteLog(m_base, "main", "next"));
    EXPECT_EQ(m_tree.Read("base/global/logs/05-02-2006_main.log"),
              "14:00:00 [USER]:\"Bo\n14:03:09 next [COMP]:PC1 [USER]:anna\n");
}

TEST_F(EventLogTest, NamesThatCannotBeHadBecomeThePlaceholder) {
    // A name of 32 characters is still taken; one of 33 is replaced whole, not cut. Each name is
    // judged by itself, so a bad user name leaves the computer name as it is.
    struct Case {
        std::optional<std::string> computer, user;
        std::string expectedComputer, expectedUser;
    } cases[] = {
        {"PC1", std::string(32, 'u'), "PC1", std::string(32, 'u')},
        {"PC1", std::string(33, 'u'), "PC1", kNameUnavailable},
        {std::string(33, 'c'), "anna", kNameUnavailable, "anna"},
        {std::nullopt, std::nullopt, kNameUnavailable, kNameUnavailable},
    };
    for (const auto& c : cases) {
        SetNames(c.computer, c.user);
        EXPECT_EQ(QuerySystemName(kComputerName), c.expectedComputer);
        EXPECT_EQ(QuerySystemName(kUserName), c.expectedUser);
    }
    // A number that stands for neither name gives an empty text, not the placeholder.
    EXPECT_EQ(QuerySystemName(2), "");
    EXPECT_EQ(std::string(kNameUnavailable).size(), 2u);
}

TEST_F(EventLogTest, TheUserQueryAsksForTheComputerFirst) {
    std::vector<std::string> asked;
    // Each hook notes its call before giving its name. They refer to the local `asked`, so no name
    // may be asked for between the end of this body and TearDown.
    platform::SetSystemNamesForTests(
        {[&] { return asked.push_back("computer"), std::optional<std::string>("PC"); },
         [&] { return asked.push_back("user"), std::optional<std::string>("u"); }});
    EXPECT_EQ(QuerySystemName(kUserName), "u");
    EXPECT_EQ(asked, (std::vector<std::string>{"computer", "user"}));
}

}  // namespace
