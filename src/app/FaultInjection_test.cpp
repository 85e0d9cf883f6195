// A save that fails at any write, fsync or rename of the file system leaves each profile
// wholly old or wholly new, and the user is told when it is not saved. The save's log
// record is whole or absent: a failed write of it is cut back, so no record is torn.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/File.h"
#include "testing/DialogFixture.h"
#include "ui/StringTable.h"

namespace {

using platform::FileOp;
using testing_support::DialogTest;

class FaultInjectionTest : public DialogTest {
  protected:
    void TearDown() override {
        platform::ResetFileOps();
        DialogTest::TearDown();
    }

    int EntriesIn(const std::string& rel) {
        int n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(m_tree.Host(rel)))
            ++n;
        return n;
    }

    // Runs `save` failing the n-th operation of each kind in turn, until a run meets no
    // failure; checks the file after each run.
    void FailEveryStep(const std::string& file, const std::function<void()>& open,
                       const std::function<void()>& save) {
        const std::string dir = std::filesystem::path(file).parent_path().string();
        // The file as the warning names it: below the base directory, with "\\".
        std::string shown = file.substr(std::string("base/").size());
        std::replace(shown.begin(), shown.end(), '/', '\\');
        for (FileOp op : {FileOp::Write, FileOp::Fsync, FileOp::Rename}) {
            bool recordDropped = false;  // a run in which the log's own write failed
            for (int n = 1;; ++n) {
                SCOPED_TRACE("operation " + std::to_string(static_cast<int>(op)) + " #" +
                             std::to_string(n));
                ASSERT_LT(n, 20) << "the save never ran without an injected failure";
                m_tree.Write(file, m_old);
                const int entries = EntriesIn(dir);
                const std::string logBefore = LogOf("main");
                open();
                m_boxes.clear();
                platform::ResetFileOps();
                platform::FailFileOp(op, n);
                save();
                const bool failed = platform::FileOpCount(op) >= n;
                platform::ResetFileOps();
                const std::string now = m_tree.Read(file);
                EXPECT_TRUE(now == m_old || now == m_new) << "a torn file:\n" << now;
                EXPECT_EQ(EntriesIn(dir), entries) << "a temporary file was left behind";
                if (now != m_new) {
                    ASSERT_EQ(m_boxes.size(), 1u) << "a failed save was not reported";
                    // The seam fails a write as a full disk does, a flush or a rename with
                    // the system's own error.
                    const std::string warning = SaveFailedText(
                        shown, op == FileOp::Write ? platform::FileFailure::Reason::DiskFull
                                                   : platform::FileFailure::Reason::SystemError);
                    EXPECT_TRUE(m_boxes[0].text.starts_with(warning)) << m_boxes[0].text;
                }
                const std::string log = LogOf("main");
                ASSERT_EQ(log.compare(0, logBefore.size(), logBefore), 0) << "the log lost lines";
                const std::string record = log.substr(logBefore.size());
                if (now != m_new || !failed) {
                    EXPECT_EQ(record.empty(), now != m_new) << record;
                }
                recordDropped = recordDropped || (now == m_new && record.empty());
                if (!record.empty()) {
                    EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 1) << record;
                    EXPECT_TRUE(record.ends_with(" [COMP]:CLUB07 [USER]:admin\n"))
                        << "a torn record: " << record;
                }
                if (!failed) {
                    EXPECT_TRUE(m_boxes.empty());
                    EXPECT_EQ(now, m_new);
                    break;
                }
            }
            if (op == FileOp::Write) {
                EXPECT_TRUE(recordDropped) << "no run failed the log's write";
            }
        }
    }

    std::string m_old, m_new;
};

TEST_F(FaultInjectionTest, APlayerSaveIsWhollyOldOrWhollyNew) {
    WritePlayer("anna", "Anna", "pw", "LASTLOGON=a\r\nCREATED=b\r\n");
    m_old = m_tree.Read("base/users/anna/user.lcfg");
    // The bytes of a save that succeeds, made once without failures.
    Start({"user:anna"});
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
    Type(IDC_PLAYER_NAME, "Anne");
    Type(IDC_PASSWORD, "pw");
    Click(IDC_SAVE);
    m_new = m_tree.Read("base/users/anna/user.lcfg");
    ASSERT_NE(m_new, m_old);

    FailEveryStep(
        "base/users/anna/user.lcfg",
        [&] {
            Start({"user:anna"});
            SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
            Type(IDC_PLAYER_NAME, "Anne");
            Type(IDC_PASSWORD, "pw");
        },
        [&] { Click(IDC_SAVE); });
}

TEST_F(FaultInjectionTest, AGameSaveIsWhollyOldOrWhollyNew) {
    WritePlayer("anna", "Anna", "pw");
    m_old = "[GLOBAL]\r\nNAME=Race\r\nURL=old\r\n[RUN]\r\nRUN0=x.exe\r\n";
    m_tree.Write("base/users/anna/cfg/race.ucfg", m_old);
    const auto open = [&] {
        Start({"user:anna"});
        SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
        DoubleClickLine(IDC_GAME_LIST, 0);
        SelectTreeItem(LoadText(IDS_PAGE_GAME_GENERAL));
        Type(IDC_GAME_URL, "http://new");
    };
    open();
    Click(IDC_SAVE);
    m_new = m_tree.Read("base/users/anna/cfg/race.ucfg");
    ASSERT_NE(m_new.find("URL=http://new"), std::string::npos);

    FailEveryStep("base/users/anna/cfg/race.ucfg", open, [&] { Click(IDC_SAVE); });
}

}  // namespace
