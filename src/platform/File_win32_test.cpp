// The file rules where Windows has rules of its own: share modes between processes, the
// read-only attribute, devices, and publishing a new file without replacing one.

#include "platform/WinApi_win32.h"

#include <winioctl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "platform/File.h"
#include "platform/FileFind.h"
#include "platform/IniFile.h"
#include "testing/FileEdits.h"
#include "testing/FileFailures.h"
#include "testing/TempTree.h"
#include "testing/WinProcess_win32.h"

namespace platform {
namespace {

using testing_support::AppendRecord;
using testing_support::PeerProcess;
using testing_support::ReasonOf;
using testing_support::Rewrite;
using testing_support::TempTree;
using Reason = FileFailure::Reason;
using namespace std::chrono_literals;

// Raw Win32 calls such as SetFileAttributesW need this wide path. The functions under test get the
// narrow tree.Text path instead.
std::wstring SystemPathOf(const TempTree& tree, const std::string& rel) {
    return win32::WideHost(tree.Host(rel));
}

// A peer that holds `path` open for reading with `share`; empty when it says so.
std::string Held(PeerProcess& peer) {
    // A peer with a problem is reported before anything is read from it, so a failed
    // ASSERT_EQ(Held(peer), "") prints the cause.
    if (!peer.Problem().empty())
        return peer.Problem();
    const auto line = peer.ReadLine();
    // Any other line the peer sends, such as "refused 32", comes back unchanged and becomes the
    // text of the failed assertion.
    return line == "held" ? std::string() : line.value_or("the peer said nothing");
}

// Each peer lives in its own block because its hold has to end at the closing brace, before the
// next check opens the same file. The checks build on each other: the log's final text depends on
// which of the earlier opens succeeded.
TEST(FileWin32Test, AFileHeldWithoutSharingIsLockedForEveryOtherProcess) {
    TempTree tree;
    tree.Write("base/users/anna/user.lcfg", "[GLOBAL]\r\nNAME=Anna\r\n");
    tree.Write("base/global/logs/day.log", "first\n");
    const std::string profile = tree.Text("base/users/anna/user.lcfg");
    const std::string log = tree.Text("base/global/logs/day.log");
    {
        // A share mode of 0 lets nobody else open the file for reading, writing or deleting while
        // the peer's handle is open.
        PeerProcess peer({"hold", profile, "0"});
        ASSERT_EQ(Held(peer), "");
        EXPECT_FALSE(FileCanBeOpened(profile));
        EXPECT_EQ(ReasonOf(ReadFileBytes(profile)), Reason::HeldByAnother);
        // A profile that cannot be read gives an empty value here rather than an error, so only
        // the ReadFileBytes check above tells why.
        EXPECT_EQ(ReadProfileString(profile, "GLOBAL", "NAME"), "");
    }
    EXPECT_TRUE(FileCanBeOpened(profile));
    {
        // Even a reader that shares reading makes the exclusive open fail.
        PeerProcess peer({"hold", profile, std::to_string(FILE_SHARE_READ)});
        ASSERT_EQ(Held(peer), "");
        EXPECT_FALSE(FileCanBeOpened(profile));
        // The same hold that fails the open test still allows reading, so a false FileCanBeOpened
        // does not mean the file is unreadable.
        EXPECT_EQ(ReadProfileString(profile, "GLOBAL", "NAME"), "Anna");
    }
    {
        // Our own exclusive open of a log shuts every other process out.
        auto file = ExclusiveFile::Open(log, 0ms);
        ASSERT_TRUE(file);
        // The peer offers to share everything, so its refusal can only come from the share mode of
        // our own open handle.
        PeerProcess peer({"hold", log, std::to_string(win32::kShareAll)});
        EXPECT_EQ(peer.ReadLine(), "refused " + std::to_string(ERROR_SHARING_VIOLATION));
        EXPECT_TRUE(file->Append("second\n"));
    }
    {
        // The roles are now swapped. The peer shares reading, writing and deleting, yet the
        // exclusive open still fails, because it tolerates no other handle. The 100ms is how long
        // it must keep trying before it reports HeldByAnother.
        PeerProcess peer({"hold", log, std::to_string(win32::kShareAll)});
        ASSERT_EQ(Held(peer), "");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ReasonOf(ExclusiveFile::Open(log, 100ms)), Reason::HeldByAnother);
        EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms) << "gave up without waiting";
    }
    EXPECT_TRUE(AppendRecord(log, "third\n"));
    // One line for each append that succeeded, in order. The peer's refused open and our own
    // timed-out one left nothing behind.
    EXPECT_EQ(tree.Read("base/global/logs/day.log"), "first\nsecond\nthird\n");
}

TEST(FileWin32Test, TheReadOnlyAttributeRefusesEveryWrite) {
    TempTree tree;
    tree.Write("anna/user.lcfg", "[GLOBAL]\r\nNAME=Anna\r\n");
    tree.Write("logs/day.log", "first\n");
    for (const char* file : {"anna/user.lcfg", "logs/day.log"})
        ASSERT_TRUE(SetFileAttributesW(SystemPathOf(tree, file).c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string profile = tree.Text("anna/user.lcfg");
    // One clock covers all three refusals. A read-only file must not be taken for one held by
    // another program, since retrying until the patience ran out would not help.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReasonOf(Rewrite(profile, "lost")), Reason::ReadOnly);
    EXPECT_EQ(ReasonOf(WriteProfileString(profile, "GLOBAL", "NAME", "Lost")), Reason::ReadOnly);
    EXPECT_EQ(ReasonOf(AppendRecord(tree.Text("logs/day.log"), "lost\n")), Reason::ReadOnly);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "a refusal waited for a lock";
    EXPECT_EQ(tree.Read("anna/user.lcfg"), "[GLOBAL]\r\nNAME=Anna\r\n");
    EXPECT_EQ(tree.Read("logs/day.log"), "first\n");
    EXPECT_EQ(ReadProfileString(profile, "GLOBAL", "NAME"), "Anna");
    // The attribute must still be set afterwards: a write may not get its way by clearing it
    // first.
    EXPECT_NE(
        GetFileAttributesW(SystemPathOf(tree, "anna/user.lcfg").c_str()) & FILE_ATTRIBUTE_READONLY,
        0u);
}

TEST(FileWin32Test, AReplacedFileKeepsItsAttributes) {
    TempTree tree;
    tree.Write("shared.ini", "old");
    const std::wstring path = SystemPathOf(tree, "shared.ini");
    // Windows commonly sets the archive bit on new files by itself, so the hidden bit is the one
    // that really shows the old file's attributes were carried over to the new contents.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_TRUE(Rewrite(tree.Text("shared.ini"), "new"));
    EXPECT_EQ(tree.Read("shared.ini"), "new");
    // The mask leaves out other bits the file system may report, so only the two set above are
    // compared.
    EXPECT_EQ(GetFileAttributesW(path.c_str()) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE),
              static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
}

// The callback plays both programs. Its first call gets an empty string, as no file exists yet,
// and creates "theirs" before returning. Create-only then ends with NameTaken after one call.
// Otherwise the edit starts again from the new contents, and the second call turns "theirs" into
// "theirs+mine", so neither writer's text is lost.
TEST(FileWin32Test, ANewFileIsPublishedWithoutReplacingOneMadeMeanwhile) {
    for (const bool createOnly : {true, false}) {
        SCOPED_TRACE(createOnly ? "create only" : "create or replace");
        TempTree tree;
        tree.MakeDir("cfg");
        std::vector<std::string> seen;
        // Another program makes the file while we write ours aside.
        const FileResult written = EditFileAtomically(
            tree.Text("cfg/new.ucfg"),
            [&](std::string& s) {
                seen.push_back(s);
                // Only the first call interferes, so the second pass finds a file that stays as it
                // is and can finish.
                if (seen.size() == 1)
                    tree.Write("cfg/new.ucfg", "theirs");
                s += "+mine";
                return FileResult();
            },
            createOnly);
        EXPECT_EQ(ReasonOf(written),
                  createOnly ? std::optional<Reason>(Reason::NameTaken) : std::nullopt);
        EXPECT_EQ(tree.Read("cfg/new.ucfg"), createOnly ? "theirs" : "theirs+mine");
        EXPECT_EQ(seen, (createOnly ? std::vector<std::string>{""}
                                    : std::vector<std::string>{"", "theirs"}));
        // Here the name is already taken before the call starts, and create-only must refuse that
        // just as it refuses a file that appears midway.
        EXPECT_EQ(ReasonOf(Rewrite(tree.Text("cfg/new.ucfg"), "again", /*createOnly=*/true)),
                  Reason::NameTaken);
        EXPECT_EQ(tree.Read("cfg/new.ucfg"), createOnly ? "theirs" : "theirs+mine");
    }
}

TEST(FileWin32Test, DevicesPipesAndDirectoriesAreNeitherReadNorWritten) {
    TempTree tree;
    tree.MakeDir("d/directory");
    // The process id keeps test runs going on at the same time from using the same pipe name.
    const std::wstring pipeName =
        L"\\\\.\\pipe\\kestrovin-test-" + std::to_wstring(GetCurrentProcessId());
    // The pipe really exists and has free instances, so opening its name could succeed. A refusal
    // therefore has to come from the check of the path.
    win32::Handle pipe(CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 4,
                                        4096, 4096, 0, nullptr));
    ASSERT_TRUE(pipe);
    const std::string dir = tree.Text("d");
    const std::string paths[] = {dir + "\\NUL",           dir + "\\CON",
                                 dir + "\\com1",          "\\\\.\\NUL",
                                 win32::Narrow(pipeName), "\\\\?\\" + dir + "\\file",
                                 dir + "\\directory"};
    // No path text may name a device: refused as a path before anything is opened. A
    // directory is opened, and is not a regular file.
    const struct {
        const char* name;
        std::function<FileResult(const std::string&)> run;
        // False where only the failure itself is checked. The open test returns a plain bool, so
        // the FileFailure made for it below carries no real reason.
        bool saysWhy;
    } operations[] = {
        {"read", [](const std::string& p) { return ReadFileBytes(p).Result(); }, true},
        {"open test",
         [](const std::string& p) {
             return FileCanBeOpened(p) ? FileResult() : FileResult(FileFailure{});
         },
         false},
        {"replace", [](const std::string& p) { return Rewrite(p, "x"); }, true},
        {"create", [](const std::string& p) { return Rewrite(p, "x", true); }, false},
        {"conditional removal", [](const std::string& p) { return RemoveFileIfUnchanged(p, ""); },
         true},
        {"log open", [](const std::string& p) { return ExclusiveFile::Open(p, 0ms).Result(); },
         true},
    };
    for (const std::string& path : paths) {
        const bool directory = path == dir + "\\directory";
        for (const auto& operation : operations) {
            SCOPED_TRACE(std::string(operation.name) + " of " + path);
            const auto start = std::chrono::steady_clock::now();
            const FileResult result = operation.run(path);
            EXPECT_FALSE(result);
            if (operation.saysWhy) {
                EXPECT_EQ(ReasonOf(result), directory ? Reason::NotRegularFile : Reason::BadPath);
            }
            // Opening a device or pipe can block, so each operation has its own time limit.
            EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
        }
    }
    std::vector<std::string> names;
    FileFind find;
    ASSERT_TRUE(find.FindFile(dir + "\\*.*"));
    while (find.FindNextFile())
        names.push_back(find.GetFileName());
    std::sort(names.begin(), names.end());
    // The directory must hold nothing but what the test made: no refused write may leave a file
    // called "file", "com1" or the like. The names are sorted first because the search promises no
    // order.
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "directory"}));
}

TEST(FileWin32Test, ANewFileAppearsOnlyWithItsWholeContents) {
    TempTree tree;
    tree.MakeDir("cfg");
    // Writers ended at random moments once they are under way, as a crash ends them:
    // every name that appears holds everything.
    const std::size_t size = std::string("[GLOBAL]\r\nNAME=\r\n").size() + 5000;
    // The fixed seed repeats the same delays on every run, though where in its work a writer is
    // stopped still varies.
    std::mt19937 random(11);
    for (int round = 0; round < 16; ++round) {
        // The text is a backslash followed by the letter r, not a carriage return. The second loop
        // names the same directories with a forward slash.
        const std::string dir = "cfg\\r" + std::to_string(round);
        ASSERT_TRUE(CreateOneDirectory(tree.Text(dir)));
        PeerProcess peer({"create", tree.Text(dir)});
        ASSERT_EQ(peer.Problem(), "");
        // Waiting for this line keeps the process's start-up out of the random delay. Otherwise
        // many kills could come before the writer had done anything.
        ASSERT_EQ(peer.ReadLine(), "made");
        // The delay is between 0 and 19999 microseconds, so just under 20ms at most.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        peer.Kill();
    }
    int profiles = 0;
    for (int round = 0; round < 16; ++round) {
        const std::string dir = "cfg/r" + std::to_string(round);
        FileFind find;
        ASSERT_TRUE(find.FindFile(tree.Text(dir) + "\\*.*"));
        while (find.FindNextFile()) {
            if (find.IsDots())
                continue;
            ++profiles;
            // The search takes in every name, not just finished profiles, so a half-written file
            // left under a temporary name would fail here too.
            EXPECT_EQ(tree.Read(dir + "/" + find.GetFileName()).size(), size)
                << dir << "/" << find.GetFileName();
        }
    }
    // Without this the test would pass with nothing checked if no writer had ever published a
    // file.
    EXPECT_GT(profiles, 0);
}

TEST(FileWin32Test, ASaveWaitsForAProgramHoldingTheProfileAsLongAsItsPatience) {
    TempTree tree;
    tree.Write("busy.ini", "[A]\r\n");
    const std::string path = tree.Text("busy.ini");
    // No patience is passed, so the save uses its default. The first case needs that to be longer
    // than 1.5 seconds, and the second measures it against kWritePatience.
    auto save = [&](const char* value) {
        return EditFileAtomically(path, [&](std::string& s) {
            WriteIniText(s, "A", "MAIN", value);
            return FileResult();
        });
    };
    {
        // A reader that does not share writing, as the launcher may read a profile, lets
        // go after 1.5 seconds.
        PeerProcess reader({"hold", path, std::to_string(FILE_SHARE_READ)});
        ASSERT_EQ(Held(reader), "");
        // The save blocks this thread, so another one has to tell the peer to let go by closing
        // its input.
        std::thread release([&] {
            std::this_thread::sleep_for(1500ms);
            reader.CloseInput();
        });
        const auto start = std::chrono::steady_clock::now();
        const FileResult saved = save("1");
        const auto waited = std::chrono::steady_clock::now() - start;
        // The join comes before the checks and before the reader goes out of scope, because the
        // thread uses the reader by reference and destroying a joinable std::thread ends the
        // program.
        release.join();
        EXPECT_TRUE(saved);
        // The thread may begin its 1.5 seconds slightly before the clock starts, so the limit
        // allows 100ms less.
        EXPECT_GE(waited, 1400ms);
    }
    EXPECT_EQ(ReadProfileString(path, "A", "MAIN"), "1");
    {
        // One that holds it longer than the patience: the save gives up, the file stays.
        PeerProcess reader({"hold", path, std::to_string(FILE_SHARE_READ)});
        ASSERT_EQ(Held(reader), "");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ReasonOf(save("2")), Reason::HeldByAnother);
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_GE(waited, kWritePatience - 100ms);
        EXPECT_LT(waited, kWritePatience + 3s);
    }
    // Still the value from the first save: giving up changed nothing.
    EXPECT_EQ(ReadProfileString(path, "A", "MAIN"), "1");
}

// A symbolic link in the last name is never written through. Wine makes none (its
// CreateSymbolicLinkW succeeds without making a reparse point, and a link of the host's
// reads as the file it leads to), so there the test says so and stops.
TEST(FileWin32Test, NoWriteGoesThroughASymbolicLink) {
    // The links go in one tree and their targets in another, so a write that followed a link would
    // show up outside.
    TempTree outside, tree;
    outside.Write("script.cmd", "@echo off\r\n");
    outside.MakeDir("dir");
    const std::wstring fileLink = SystemPathOf(tree, "user.lcfg");
    const std::wstring dirLink = SystemPathOf(tree, "anna");
    // The results of both calls are ignored because success proves nothing on Wine. The attributes
    // read below decide.
    CreateSymbolicLinkW(fileLink.c_str(), SystemPathOf(outside, "script.cmd").c_str(),
                        SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    CreateSymbolicLinkW(
        dirLink.c_str(), SystemPathOf(outside, "dir").c_str(),
        SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    const DWORD attributes = GetFileAttributesW(fileLink.c_str());
    // GetFileAttributesW describes the link itself, not its target. INVALID_FILE_ATTRIBUTES has
    // every bit set, so without its own check a missing file link would look like a reparse point.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
        (GetFileAttributesW(dirLink.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        GTEST_SKIP() << "this system makes no symbolic links here (Wine makes none)";
    const std::string file = tree.Text("user.lcfg");
    EXPECT_EQ(ReasonOf(Rewrite(file, "lost")), Reason::Link);
    // The expected text matches what the target holds, so the comparison would succeed through the
    // link. Only the link itself can be the reason for refusing.
    EXPECT_EQ(ReasonOf(ReplaceFileIfUnchanged(file, "@echo off\r\n", "lost")), Reason::Link);
    EXPECT_EQ(ReasonOf(RemoveFileIfUnchanged(file, "@echo off\r\n")), Reason::Link);
    EXPECT_EQ(ReasonOf(AppendRecord(file, "lost\r\n")), Reason::Link);
    EXPECT_EQ(ReasonOf(RenameDirectory(tree.Text("anna"), tree.Text("anne"))), Reason::Link);
    EXPECT_EQ(outside.Read("script.cmd"), "@echo off\r\n");
    EXPECT_EQ(ReadFileBytes(file), "@echo off\r\n") << "a read follows the link";
}

}  // namespace
}  // namespace platform
