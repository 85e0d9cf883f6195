// The file services on a real SMB share (testing/SmbShare.h): the program on the server's
// own disk and a client session of impacket's exclude each other with the writers' lock,
// as the program on another computer would; and through an SMB client (smbnetfs) every
// save, cleanup and new file works, as no operation renames over or removes a file the
// program holds open.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/File.h"
#include "platform/IniFile.h"
#include "platform/PathMap.h"
#include "testing/FileEdits.h"
#include "testing/FileFailures.h"
#include "testing/FileHold.h"
#include "testing/SmbShare.h"
#include "testing/TempTree.h"

namespace platform {
namespace {

using testing_support::AppendRecord;
using testing_support::ImpacketSession;
using testing_support::ReasonOf;
using testing_support::Rewrite;
using testing_support::SambaServer;
using testing_support::SmbnetfsSession;
using testing_support::TempTree;
using Reason = FileFailure::Reason;
using namespace std::chrono_literals;

class FileOverSmbTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_tree.Write("users/anna/user.lcfg", "[GLOBAL]\r\nNAME=Anna\r\n");
        m_tree.Write("global/logs/day.log", "first\n");
        std::string why;
        m_server = SambaServer::Start(m_tree.Root(), why);
        ASSERT_TRUE(m_server) << why;
    }

    std::unique_ptr<ImpacketSession> Client() {
        std::string why;
        auto client = ImpacketSession::Start(*m_server, why);
        EXPECT_TRUE(client) << why;
        return client;
    }

    std::unique_ptr<SmbnetfsSession> Session() {
        std::string why;
        auto session = SmbnetfsSession::Start(*m_server, why);
        EXPECT_TRUE(session) << why;
        return session;
    }

    TempTree m_tree;  // the server's own disk
    std::unique_ptr<SambaServer> m_server;
};

// A client holds the lock of the profile's directory through the server: a save on the
// server's disk waits for it, saves once it is let go, and gives up after its patience
// while it is held. So does a record for the log's lock.
TEST_F(FileOverSmbTest, TheProgramOnTheServersDiskWaitsForAClientsLock) {
    auto client = Client();
    ASSERT_TRUE(client);
    const std::string lockFile = "users\\anna\\" + std::string(kLockFileName);
    ASSERT_EQ(client->Ask("open dir " + lockFile + " 7"), "ok");
    ASSERT_EQ(client->Ask("lock dir"), "granted");
    ASSERT_EQ(client->Ask("open log global\\logs\\day.log 7"), "ok");
    ASSERT_EQ(client->Ask("lock log"), "granted");

    const std::string profile = m_tree.Text("users/anna/user.lcfg");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReasonOf(Rewrite(profile, "lost")), Reason::HeldByAnother);
    EXPECT_GE(std::chrono::steady_clock::now() - start, kWritePatience - 100ms);
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReasonOf(ExclusiveFile::Open(m_tree.Text("global/logs/day.log"), 1000ms)),
              Reason::HeldByAnother);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 900ms);
    EXPECT_EQ(m_tree.Read("users/anna/user.lcfg"), "[GLOBAL]\r\nNAME=Anna\r\n");

    // Let go after a second, while the save waits.
    std::string answer;
    std::thread release([&] {
        std::this_thread::sleep_for(1s);
        answer = client->Ask("unlock dir");
    });
    start = std::chrono::steady_clock::now();
    const FileResult saved = Rewrite(profile, "saved");
    const auto waited = std::chrono::steady_clock::now() - start;
    release.join();
    EXPECT_EQ(answer, "ok");
    EXPECT_TRUE(saved);
    EXPECT_GE(waited, 900ms);
    EXPECT_EQ(m_tree.Read("users/anna/user.lcfg"), "saved");
}

// While the program on the server's disk saves a profile or writes a record, a client
// asking the server for the same lock is refused; afterwards it gets it.
TEST_F(FileOverSmbTest, AClientIsRefusedTheLockWhileTheProgramOnTheServersDiskHoldsIt) {
    auto client = Client();
    ASSERT_TRUE(client);
    const std::string lockFile = "users\\anna\\" + std::string(kLockFileName);
    std::string during;
    ASSERT_TRUE(EditFileAtomically(m_tree.Text("users/anna/user.lcfg"), [&](std::string& s) {
        during = client->Ask("open dir " + lockFile + " 7");
        during += ", " + client->Ask("lock dir");
        s += "SAVED=1\r\n";
        return FileResult();
    }));
    EXPECT_EQ(during, "ok, refused STATUS_LOCK_NOT_GRANTED");
    EXPECT_EQ(client->Ask("lock dir"), "granted");
    EXPECT_EQ(client->Ask("unlock dir"), "ok");

    ASSERT_EQ(client->Ask("open log global\\logs\\day.log 7"), "ok");
    {
        auto log = ExclusiveFile::Open(m_tree.Text("global/logs/day.log"), 0ms);
        ASSERT_TRUE(log);
        EXPECT_EQ(client->Ask("lock log"), "refused STATUS_LOCK_NOT_GRANTED");
        EXPECT_TRUE(log->Append("second\n"));
    }
    EXPECT_EQ(client->Ask("lock log"), "granted");
    EXPECT_EQ(m_tree.Read("global/logs/day.log"), "first\nsecond\n");
}

// Through an SMB client each save of an existing profile replaces it (the profile is
// closed before the rename over it), from either of two sessions, and no update is lost
// while they take turns.
TEST_F(FileOverSmbTest, SavesThroughAnSmbClientReplaceTheProfile) {
    auto first = Session();
    auto second = Session();
    ASSERT_TRUE(first && second);
    constexpr int kSaves = 40;
    for (int i = 0; i < kSaves; ++i) {
        const SmbnetfsSession& session = i % 2 ? *second : *first;
        const std::string path = HostToPathText(session.Host("users/anna/user.lcfg"));
        const FileResult saved = EditFileAtomically(path, [](std::string& s) {
            const std::string count = ReadIniText(s, "GLOBAL", "SAVES");
            WriteIniText(s, "GLOBAL", "SAVES", std::to_string(std::atoi(count.c_str()) + 1));
            return FileResult();
        });
        ASSERT_TRUE(saved) << "save " << i << ": "
                           << FailureLine(saved.Failure(), Language::English);
    }
    EXPECT_EQ(m_tree.Read("users/anna/user.lcfg"),
              "[GLOBAL]\r\nNAME=Anna\r\nSAVES=" + std::to_string(kSaves) + "\r\n");
}

// Another computer's program holds the profile open without letting it be deleted (the
// launcher reading it, say): a save through an SMB client waits for it to close the file,
// and gives up after its patience, the file as it was. (smbnetfs says so as EEXIST from
// its delete-then-rename; it removes such a file at once, so a removal is not shown here.)
TEST_F(FileOverSmbTest, AProfileAnotherClientHoldsOpenIsReplacedOnceItIsClosed) {
    auto client = Client();
    auto session = Session();
    ASSERT_TRUE(client && session);
    const std::string profile = HostToPathText(session->Host("users/anna/user.lcfg"));
    constexpr int kReadAndWrite = 3;  // no delete sharing
    ASSERT_EQ(client->Ask("open held users\\anna\\user.lcfg " + std::to_string(kReadAndWrite)),
              "ok");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReasonOf(Rewrite(profile, "lost")), Reason::HeldByAnother);
    EXPECT_GE(std::chrono::steady_clock::now() - start, kWritePatience - 100ms);
    EXPECT_EQ(m_tree.Read("users/anna/user.lcfg"), "[GLOBAL]\r\nNAME=Anna\r\n");

    std::string answer;
    std::thread release([&] {
        std::this_thread::sleep_for(1s);
        answer = client->Ask("close held");
    });
    start = std::chrono::steady_clock::now();
    const FileResult saved = Rewrite(profile, "saved");
    const auto waited = std::chrono::steady_clock::now() - start;
    release.join();
    EXPECT_EQ(answer, "ok");
    EXPECT_EQ(ReasonOf(saved), std::nullopt);
    EXPECT_GE(waited, 900ms);
    EXPECT_EQ(m_tree.Read("users/anna/user.lcfg"), "saved");
}

// A temporary left by a crashed writer is removed by the next save in its directory
// through an SMB client (closed before it is removed); a recent one, or one that a writer
// of this session holds, stays. (A writer of another session is not seen: smbnetfs passes
// no locks to the server, so only its age speaks for it.)
TEST_F(FileOverSmbTest, StaleTemporariesAreRemovedByTheNextSaveThroughAnSmbClient) {
    auto session = Session();
    ASSERT_TRUE(session);
    m_tree.Write("users/anna/.kestrovin-1f-1-aa", "crashed");
    m_tree.SetAge("users/anna/.kestrovin-1f-1-aa", 3600);
    m_tree.Write("users/anna/.kestrovin-1f-2-bb", "being written");
    m_tree.Write("users/anna/.kestrovin-1f-3-cc", "held a long time");
    m_tree.SetAge("users/anna/.kestrovin-1f-3-cc", 3600);
    {
        // The holder takes the writers' lock through the same session's mount.
        testing_support::FileHold hold(session->Host("users/anna/.kestrovin-1f-3-cc"));
        ASSERT_TRUE(Rewrite(HostToPathText(session->Host("users/anna/user.lcfg")), "[GLOBAL]\r\n"));
    }
    // The server removes a file once the client has closed its every handle to it, and
    // smbnetfs closes one a moment after the program did.
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (m_tree.Exists("users/anna/.kestrovin-1f-1-aa") &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(m_tree.Exists("users/anna/.kestrovin-1f-1-aa"));
    EXPECT_TRUE(m_tree.Exists("users/anna/.kestrovin-1f-2-bb"));
    EXPECT_TRUE(m_tree.Exists("users/anna/.kestrovin-1f-3-cc"));
    EXPECT_EQ(m_tree.Read("users/anna/user.lcfg"), "[GLOBAL]\r\n");
}

// A new file through an SMB client, which has neither hard links nor the rename that
// never replaces: it appears whole, and never over a file that has the name.
TEST_F(FileOverSmbTest, ANewFileIsMadeThroughAnSmbClientAndNeverReplacesOne) {
    auto session = Session();
    ASSERT_TRUE(session);
    const std::string made = HostToPathText(session->Host("users/anna/new.ucfg"));
    ASSERT_TRUE(Rewrite(made, "[GLOBAL]\r\nNAME=New\r\n", true));
    EXPECT_EQ(m_tree.Read("users/anna/new.ucfg"), "[GLOBAL]\r\nNAME=New\r\n");
    EXPECT_EQ(ReasonOf(Rewrite(made, "lost", true)), Reason::NameTaken);
    EXPECT_EQ(ReasonOf(ReplaceFileIfUnchanged(made, std::nullopt, "lost")), Reason::NameTaken);
    EXPECT_EQ(m_tree.Read("users/anna/new.ucfg"), "[GLOBAL]\r\nNAME=New\r\n");
    EXPECT_EQ(ReasonOf(RemoveFileIfUnchanged(made, "[GLOBAL]\r\nNAME=New\r\n")), std::nullopt);
    EXPECT_FALSE(m_tree.Exists("users/anna/new.ucfg"));
}

// A record through an SMB client: written where the file ends, on a line of its own after
// an unfinished one.
TEST_F(FileOverSmbTest, ARecordIsAppendedThroughAnSmbClient) {
    auto session = Session();
    ASSERT_TRUE(session);
    m_tree.Write("global/logs/day.log", "first\nhalf");
    ASSERT_TRUE(AppendRecord(HostToPathText(session->Host("global/logs/day.log")), "next\n"));
    EXPECT_EQ(m_tree.Read("global/logs/day.log"), "first\nhalf\nnext\n");
    ASSERT_TRUE(AppendRecord(HostToPathText(session->Host("global/logs/new.log")), "made\n"));
    EXPECT_EQ(m_tree.Read("global/logs/new.log"), "made\n");
}

}  // namespace
}  // namespace platform
