// The event log on a real SMB share (testing/SmbShare.h), written at once by editors on
// the server's own disk and by a client session of impacket's through the server, each
// as the editor writes a record: every record is there, whole, and none is glued to
// another.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "storage/EventLog.h"
#include "testing/SmbShare.h"
#include "testing/TempTree.h"

namespace {

using testing_support::ImpacketSession;
using testing_support::SambaServer;
using testing_support::TempTree;

TEST(EventLogOverSmbTest, RecordsOfTheServersDiskAndOfAClientAreAllThereAndNoneGlued) {
    constexpr int kEditors = 3;
    constexpr int kRecords = 100;  // of each editor, and of the client
    TempTree tree;
    tree.MakeDir("base/global/logs");
    std::string why;
    // The share's root is the base directory, so the client's "global\logs\" path and the editors'
    // direct path lead to one file.
    const auto server = SambaServer::Start(tree.Host("base"), why);
    ASSERT_TRUE(server) << why;
    const auto client = ImpacketSession::Start(*server, why);
    ASSERT_TRUE(client) << why;
    const std::time_t now = platform::Now();
    const std::string file = LogFileName(now, "main");
    const std::string padding(300, 'x');

    std::vector<pid_t> editors;
    for (int e = 0; e < kEditors; ++e) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Fixes the child's clock at the parent's reading, so its file name and times match
            // the lines expected below, even if the run crosses a second or midnight.
            platform::SetClockForTests([now] { return now; });
            bool ok = true;
            for (int r = 0; r < kRecords; ++r) {
                const std::string tag = "E" + std::to_string(e) + "R" + std::to_string(r);
                // WriteLog stands before "&& ok" so that later records are still tried after one
                // has failed.
                ok = WriteLog(tree.Text("base"), "main", "record " + tag + " " + padding) && ok;
            }
            // Ends the child at once, without running the destructors of the server, client and
            // tree it inherited from the parent.
            _exit(ok ? 0 : 1);
        }
        editors.push_back(pid);
    }
    // Asked before the children are waited for, so that the client and the editors append at the
    // same time.
    const std::string answer = client->Ask(
        "append global\\logs\\" + file + " " + std::to_string(kRecords) + " client " + padding,
        std::chrono::minutes(5));
    for (const pid_t pid : editors) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an editor dropped a record";
    }
    EXPECT_EQ(answer, "written " + std::to_string(kRecords) + " dropped 0");

    // Multisets keep duplicates, so a record written twice counts as a difference. Expected are 3
    // * 100 editor lines and 100 client lines, 400 in all; their order in the file is left open.
    std::multiset<std::string> expected, written;
    for (int e = 0; e < kEditors; ++e) {
        for (int r = 0; r < kRecords; ++r) {
            const std::string tag = "E" + std::to_string(e) + "R" + std::to_string(r);
            expected.insert(LogRecord(now, "record " + tag + " " + padding,
                                      QuerySystemName(kComputerName), QuerySystemName(kUserName)));
        }
    }
    // The client's lines carry no time or names, just its text and a running number from 0 to 99.
    for (int r = 0; r < kRecords; ++r)
        expected.insert("client " + padding + " " + std::to_string(r) + "\n");
    const std::string log = tree.Read("base/global/logs/" + file);
    std::istringstream lines(log);
    // getline drops the line break and it is put back here to match LogRecord's form. A last line
    // lacking its break would therefore look whole, which is why the log's final character is
    // checked separately below.
    for (std::string line; std::getline(lines, line);)
        written.insert(line + "\n");
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_TRUE(written == expected) << "records lost, torn or glued together";
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), '\n');
}

}  // namespace
