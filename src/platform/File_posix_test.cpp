/*
 * Tests the file operations of the platform layer against a real POSIX file system: opening tests,
 * whole reads, atomic edits, conditional replacement and removal, log appends and directory
 * renames. Most tests build a temporary tree, set modes, owners or links on it, run an operation
 * on the path text and then look at the result through the host path. Steps that need another
 * user, a resource limit or a sudden death run in child processes, which report back through a
 * returned string or a pipe. Tests that switch between users skip themselves unless run as root,
 * and those that need a simulated share skip where FUSE cannot be used.
 */
#include "platform/File.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/FileFind.h"
#include "platform/IniFile.h"
#include "platform/PathMap.h"
#include "platform/gfx/Bitmap.h"
#include "testing/ChildProcess.h"
#include "testing/FileEdits.h"
#include "testing/FileFailures.h"
#include "testing/FileHold.h"
#include "testing/PipeGuard.h"
#include "testing/ShareSim.h"
#include "testing/TempTree.h"

namespace platform {
namespace {

using testing_support::AppendRecord;
using testing_support::AsUnprivilegedUser;
using testing_support::InChild;
using testing_support::ReasonOf;
using testing_support::Rewrite;
using testing_support::TempTree;
using Reason = FileFailure::Reason;
using namespace std::chrono_literals;

// The English text of a reason, for a child's report; "written" for none.
std::string Said(const std::optional<Reason>& reason) {
    // An empty reason stands for success throughout these tests, because the tables compare the
    // same optional with what ReasonOf returns.
    return reason ? std::string(FailureText(*reason, Language::English)) : "written";
}

// Uses lstat, so a symbolic link is reported as the link itself and not as its target; the link
// checks below depend on that. If the call fails, the test is marked as failed and a zeroed struct
// comes back.
struct stat StatOf(const std::string& hostPath) {
    struct stat st {};
    EXPECT_EQ(lstat(hostPath.c_str(), &st), 0) << hostPath;
    return st;
}

// Asks three times, before, during and after the hold, so that a refusal is known to come from the
// holder and to end with it.
TEST(FileTest, FileCanBeOpenedOnlyWhileNoOtherProcessHoldsItExclusively) {
    TempTree tree;
    tree.Write("base/users/default/user.lcfg", "[GLOBAL]\r\n");
    const std::string base = tree.Text("base");
    EXPECT_TRUE(FileCanBeOpened(base + "\\users\\default\\user.lcfg"));
    {
        // The hold lasts as long as this object: the inner block ends it before the last question
        // is asked.
        testing_support::FileHold holder(tree, "base/users/default/user.lcfg");
        EXPECT_FALSE(FileCanBeOpened(base + "\\users\\default\\user.lcfg"));
    }
    EXPECT_TRUE(FileCanBeOpened(base + "\\users\\default\\user.lcfg"));
}

TEST(FileTest, FileCanBeOpenedIsFalseForAnUnreadableFile) {
    TempTree tree;
    // The write-only case shows that the question is about reading: mode 0222 lets anyone write,
    // and the answer must still be false.
    const struct {
        const char* name;
        mode_t mode;
        bool opens;
    } cases[] = {{"readable", 0644, true}, {"unreadable", 0, false}, {"write-only", 0222, false}};
    for (const auto& c : cases) {
        tree.Write(c.name, "x");
        // The mode is set after the contents are written, since a file of mode 0 could not be
        // filled by an ordinary user.
        ASSERT_EQ(chmod(tree.Host(c.name).c_str(), c.mode), 0);
    }
    testing_support::LetOthersIn(tree.Root());
    // Root reads every file: the test asks as a user whom the permissions bind.
    EXPECT_EQ(AsUnprivilegedUser([&] {
                  // The names of the wrong cases are gathered into one string, so the comparison
                  // with the empty string both decides the test and names what went wrong.
                  std::string wrong;
                  for (const auto& c : cases) {
                      if (FileCanBeOpened(tree.Text(c.name)) != c.opens)
                          wrong += std::string(c.name) + " ";
                  }
                  return wrong;
              }),
              "");
}

TEST(FileTest, EditFileAtomicallyKeepsPermissionsAndRefusesReadOnlyFiles) {
    TempTree tree;
    tree.Write("shared.ini", "old");
    // 0640 differs from the 0644 that a new file usually gets under a umask of 022, so an edit
    // that put a file with default permissions in place would be noticed.
    chmod(tree.Host("shared.ini").c_str(), 0640);
    ASSERT_TRUE(EditFileAtomically(tree.Text("shared.ini"), [](std::string& s) {
        s += "+new";
        return FileResult();
    }));
    EXPECT_EQ(tree.Read("shared.ini"), "old+new");
    struct stat st;
    ASSERT_EQ(stat(tree.Host("shared.ini").c_str(), &st), 0);
    // The mask 07777 drops the file type bits and keeps the permission bits together with
    // set-user-ID, set-group-ID and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    chmod(tree.Host("shared.ini").c_str(), 0444);
    EXPECT_EQ(ReasonOf(EditFileAtomically(tree.Text("shared.ini"),
                                          [](std::string& s) {
                                              // Whether or not the callback is run, its text must
                                              // not reach the file; the read below expects the
                                              // result of the first edit.
                                              s = "lost";
                                              return FileResult();
                                          })),
              Reason::ReadOnly);
    EXPECT_EQ(tree.Read("shared.ini"), "old+new");
    EXPECT_EQ(ReasonOf(EditFileAtomically(tree.Text("missing/x.ini"),
                                          [](std::string&) { return FileResult(); })),
              Reason::MissingDirectory);
}

// ---- A hostile or failing file system ---------------------------------------------------

TEST(FileTest, PipesSocketsAndDevicesAreNeitherReadNorWrittenAndNeverBlock) {
    TempTree tree;
    const std::string pipe = tree.Host("pipe");
    ASSERT_TRUE(testing_support::MakePipe(pipe));
    // Binding a Unix socket to a path creates a socket node there, which is all that is needed;
    // nothing listens on it or connects to it.
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The struct starts out zeroed and at most its size less one is copied, so the path stays
    // terminated however long it is.
    std::strncpy(address.sun_path, tree.Host("socket").c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(symlink("/dev/zero", tree.Host("device").c_str()), 0);  // reads follow links
    tree.MakeDir("directory");

    // An operation that says why says that it is not a regular file; a change is refused
    // the link to the device before it looks further. A test of opening and a picture
    // only fail.
    const std::optional<Reason> notRegular = Reason::NotRegularFile;
    // Turns a plain yes or no into a FileResult, so that operations without a reason fit the same
    // table: true becomes success, false a default failure.
    const auto failed = [](bool done) { return done ? FileResult() : FileResult(FileFailure{}); };
    // Each operation has two expected reasons because the device is reached through a link: a read
    // follows it and finds a device, while a write is refused the link itself. An empty reason
    // means that only the failure is checked.
    const struct {
        const char* name;
        std::function<FileResult(const std::string&)> run;  // on the path text
        std::optional<Reason> reason;                       // none: not asked
        std::optional<Reason> deviceReason;                 // through the link to the device
    } operations[] = {
        {"read", [](const std::string& p) { return ReadFileBytes(p).Result(); }, notRegular,
         notRegular},
        {"open test", [&](const std::string& p) { return failed(FileCanBeOpened(p)); }, {}, {}},
        {"replace", [](const std::string& p) { return Rewrite(p, "x"); }, notRegular, Reason::Link},
        {"conditional replace",
         [](const std::string& p) { return ReplaceFileIfUnchanged(p, "", "x"); }, notRegular,
         Reason::Link},
        {"conditional removal", [](const std::string& p) { return RemoveFileIfUnchanged(p, ""); },
         notRegular, Reason::Link},
        {"log open", [](const std::string& p) { return ExclusiveFile::Open(p, 0ms).Result(); },
         notRegular, Reason::Link},
        {"picture",
         [&](const std::string& p) {
             // LoadFile is given a host path, so the last name is cut from the path text and
             // looked up in the tree again. Without a backslash rfind gives npos, npos + 1 wraps
             // to 0, and the whole text is taken as the name.
             return failed(
                 Bitmap::LoadFile(tree.Host(p.substr(p.rfind('\\') + 1)), 0, ClassicSystemColours())
                     .has_value());
         },
         {},
         {}},
    };
    for (const char* name : {"pipe", "socket", "device", "directory"}) {
        for (const auto& operation : operations) {
            SCOPED_TRACE(std::string(operation.name) + " of the " + name);
            // A default FileResult counts as success, so an operation that did not set it would
            // fail the check below.
            FileResult result;
            // Opening a pipe in the ordinary way waits until the other end is opened, which nobody
            // does here. The guard is given the pipe and the two seconds, and the time taken is
            // checked against the same bound.
            const auto took = testing_support::RunWithPipesGuarded(
                {pipe}, 2s, [&] { result = operation.run(tree.Text(name)); });
            EXPECT_FALSE(result);
            const auto reason =
                std::string(name) == "device" ? operation.deviceReason : operation.reason;
            if (reason) {
                EXPECT_EQ(ReasonOf(result), reason);
            }
            EXPECT_LT(took, 2s);
        }
    }
    // A replacement by rename would have left a regular file under these names, and a removal
    // nothing at all, so the node types show that the refused operations changed nothing.
    EXPECT_TRUE(S_ISFIFO(StatOf(pipe).st_mode));
    EXPECT_TRUE(S_ISSOCK(StatOf(tree.Host("socket")).st_mode));
    EXPECT_TRUE(S_ISLNK(StatOf(tree.Host("device")).st_mode));
    close(listener);
}

TEST(FileTest, NoWriteFollowsALinkInTheLastName) {
    // The link targets live in a tree of their own, so a write that went through a link would show
    // up there.
    TempTree outside, tree;
    outside.Write("script.sh", "#!/bin/sh\n");
    ASSERT_EQ(symlink(outside.Host("script.sh").c_str(), tree.Host("user.lcfg").c_str()), 0);
    // The target of this link does not exist: an ordinary open with O_CREAT would follow the link
    // and make made.log in the other tree.
    ASSERT_EQ(symlink(outside.Host("made.log").c_str(), tree.Host("dangling.log").c_str()), 0);
    tree.MakeDir("users");
    ASSERT_EQ(symlink(outside.Root().c_str(), tree.Host("users/anna").c_str()), 0);
    const struct {
        const char* name;
        std::function<FileResult()> write;
    } cases[] = {
        {"replacing a profile", [&] { return Rewrite(tree.Text("user.lcfg"), "[GLOBAL]\r\n"); }},
        {"making a new profile",
         [&] { return Rewrite(tree.Text("dangling.log"), "[GLOBAL]\r\n", /*createOnly=*/true); }},
        {"making or replacing", [&] { return Rewrite(tree.Text("dangling.log"), "[GLOBAL]\r\n"); }},
        {"replacing what it holds",
         [&] { return ReplaceFileIfUnchanged(tree.Text("user.lcfg"), "#!/bin/sh\n", "x"); }},
        {"removing what it holds",
         [&] { return RemoveFileIfUnchanged(tree.Text("user.lcfg"), "#!/bin/sh\n"); }},
        {"appending to a log", [&] { return AppendRecord(tree.Text("user.lcfg"), "anna\n"); }},
        {"making a log", [&] { return AppendRecord(tree.Text("dangling.log"), "anna\n"); }},
        {"renaming a player directory",
         [&] { return RenameDirectory(tree.Text("users/anna"), tree.Text("users/anne")); }},
    };
    // The cases share the same three links, so each one relies on those before it having been
    // refused and having left the links in place.
    for (const auto& c : cases)
        EXPECT_EQ(ReasonOf(c.write()), Reason::Link) << c.name;
    EXPECT_TRUE(S_ISLNK(StatOf(tree.Host("users/anna")).st_mode));
    EXPECT_FALSE(tree.Exists("users/anne"));
    EXPECT_EQ(outside.Read("script.sh"), "#!/bin/sh\n");
    EXPECT_FALSE(outside.Exists("made.log"));
    // The links must still be links: putting a new file over the name would spare the target but
    // lose the link.
    EXPECT_TRUE(S_ISLNK(StatOf(tree.Host("user.lcfg")).st_mode));
    EXPECT_TRUE(S_ISLNK(StatOf(tree.Host("dangling.log")).st_mode));
    // Reads may follow a link.
    EXPECT_EQ(ReadFileBytes(tree.Text("user.lcfg")), "#!/bin/sh\n");
}

TEST(FileTest, ARecordCutShortByAFullDiskIsTakenBack) {
    TempTree tree;
    tree.Write("day.log", "first\n");
    // The record is 7 + 100 + 1 = 108 bytes long. With 6 bytes already in the log and a limit of
    // 20, only 14 of them fit.
    const std::string record = "second " + std::string(100, 'x') + "\n";
    // A file size limit stands in for the full disk: the write stops part way through.
    EXPECT_EQ(InChild([&]() -> std::string {
                  // SIGXFSZ ends a process by default; once it is ignored, a write beyond the
                  // limit returns EFBIG instead and Append can clean up.
                  signal(SIGXFSZ, SIG_IGN);
                  // Sets both the soft and the hard limit. This is done in the child, so the limit
                  // ends with it and the appends and reads of the parent are not bound by it.
                  const rlimit limit{20, 20};
                  if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                      return "no file size limit";
                  auto file = ExclusiveFile::Open(tree.Text("day.log"), 0ms);
                  if (!file)
                      return "not opened";
                  // The limit is no full disk: the system's own error says what it is.
                  const FileResult appended = file->Append(record);
                  if (appended)
                      return "a short write counted as done";
                  return appended.Failure() == FileFailure{Reason::SystemError, EFBIG}
                             ? ""
                             : FailureLine(appended.Failure(), Language::English);
              }),
              "");
    // The 14 bytes that did fit must be gone again, leaving the 6 of the first record, so that the
    // next append begins on a line of its own.
    EXPECT_EQ(tree.Read("day.log"), "first\n");
    EXPECT_TRUE(AppendRecord(tree.Text("day.log"), "third\n"));
    EXPECT_EQ(tree.Read("day.log"), "first\nthird\n") << "the next record glued onto a torn one";
}

TEST(FileTest, ALogIsAppendedToOnlyWhereTheUserMayWriteIt) {
    if (geteuid() != 0)
        GTEST_SKIP() << "the logs must belong to a user other than the one the test switches to";
    TempTree tree;
    tree.MakeDir("logs");
    // The directory is open to everyone, so a refusal can only come from the mode of the log
    // itself.
    ASSERT_EQ(chmod(tree.Host("logs").c_str(), 0777), 0);
    testing_support::LetOthersIn(tree.Host("logs"));
    const struct {
        const char* name;
        mode_t mode;
        // A log without any write bit is refused even to root, whom the kernel would let write it;
        // the reason is then ReadOnly and not NoPermission.
        std::optional<Reason> byRoot, byUnprivileged;  // why refused; none: written
    } cases[] = {
        {"no-write-bit.log", 0444, Reason::ReadOnly, Reason::ReadOnly},
        {"owners.log", 0644, std::nullopt, Reason::NoPermission},
        {"shared.log", 0666, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        tree.Write(std::string("logs/") + c.name, "old\n");
        ASSERT_EQ(chmod(tree.Host(std::string("logs/") + c.name).c_str(), c.mode), 0);
    }
    // The unprivileged user goes first and root second, which fixes the order of the lines
    // expected below.
    EXPECT_EQ(AsUnprivilegedUser([&] {
                  std::string wrong;
                  for (const auto& c : cases) {
                      const auto reason = ReasonOf(
                          AppendRecord(tree.Text(std::string("logs/") + c.name), "nobody\n"));
                      if (reason != c.byUnprivileged)
                          wrong += std::string(c.name) + ": " + Said(reason) + " ";
                  }
                  return wrong;
              }),
              "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("logs/") + c.name;
        EXPECT_EQ(ReasonOf(AppendRecord(tree.Text(file), "root\n")), c.byRoot);
        // The expected text is put together from who was let in: shared.log ends as old, nobody,
        // root; owners.log as old, root; no-write-bit.log keeps only old.
        EXPECT_EQ(tree.Read(file), std::string("old\n") + (c.byUnprivileged ? "" : "nobody\n") +
                                       (c.byRoot ? "" : "root\n"));
        EXPECT_EQ(StatOf(tree.Host(file)).st_mode & 07777, c.mode);
    }
}

TEST(FileTest, AFileIsReplacedOnlyWhenTheUserMayWriteIt) {
    if (geteuid() != 0)
        GTEST_SKIP() << "the files must belong to a user other than the one the test switches to";
    using testing_support::kUnprivilegedGid;
    using testing_support::kUnprivilegedUid;
    TempTree tree;
    tree.MakeDir("anna");
    ASSERT_EQ(chmod(tree.Host("anna").c_str(), 0777), 0);  // anyone may write the directory
    testing_support::LetOthersIn(tree.Host("anna"));
    // A rename into place needs rights only on the directory, which everyone has here, so the
    // refusals show that the rights on the old file are asked as well. A successful save puts a
    // new file there, which is why the owner becomes the writer. The file of group 0 falls to the
    // writer's own group, since the writer does not belong to group 0.
    const struct {
        const char* name;
        mode_t mode;
        gid_t group;
        std::optional<Reason> refused;  // none: written
        uid_t newOwner;                 // owner and group after the write
        gid_t newGroup;
    } cases[] = {
        {"owners.lcfg", 0644, 0, Reason::NoPermission, 0, 0},
        {"read-only.lcfg", 0444, kUnprivilegedGid, Reason::ReadOnly, 0, kUnprivilegedGid},
        // The group stays where the writer belongs to it; the owner cannot be given away.
        {"groups.lcfg", 0664, kUnprivilegedGid, std::nullopt, kUnprivilegedUid, kUnprivilegedGid},
        {"everyones.lcfg", 0666, 0, std::nullopt, kUnprivilegedUid, kUnprivilegedGid},
    };
    for (const auto& c : cases) {
        const std::string file = std::string("anna/") + c.name;
        tree.Write(file, "old");
        // All the files are given to root, so the unprivileged writer gets in only through the
        // group bits or the bits for others.
        ASSERT_EQ(chown(tree.Host(file).c_str(), 0, c.group), 0);
        ASSERT_EQ(chmod(tree.Host(file).c_str(), c.mode), 0);
    }
    EXPECT_EQ(AsUnprivilegedUser([&] {
                  std::string wrong;
                  for (const auto& c : cases) {
                      const auto reason =
                          ReasonOf(Rewrite(tree.Text(std::string("anna/") + c.name), "new"));
                      if (reason != c.refused)
                          wrong += std::string(c.name) + ": " + Said(reason) + " ";
                  }
                  return wrong;
              }),
              "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("anna/") + c.name;
        // A refusal must leave contents, mode, owner and group as they were; the owner and group
        // columns of the refused rows therefore repeat the starting values.
        EXPECT_EQ(tree.Read(file), c.refused ? "old" : "new");
        const struct stat st = StatOf(tree.Host(file));
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(st.st_uid, c.newOwner);
        EXPECT_EQ(st.st_gid, c.newGroup);
    }
    // Root is refused a file without any write bit as well.
    EXPECT_EQ(ReasonOf(Rewrite(tree.Text("anna/read-only.lcfg"), "root")), Reason::ReadOnly);
    EXPECT_EQ(tree.Read("anna/read-only.lcfg"), "old");
}

TEST(FileTest, AReplacedFileKeepsItsOwnerGroupAndModeWhereTheWriterMaySetThem) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may keep another user's ownership";
    TempTree tree;
    // 0604 gives others a right that the group lacks, and 02664 carries the set-group-ID bit,
    // which lies outside 0777; both would be lost if only the usual modes were restored.
    for (const mode_t mode : {mode_t{0640}, mode_t{0604}, mode_t{02664}}) {
        // The trace prints the mode in decimal: 0640 appears as 416, 0604 as 388 and 02664 as
        // 1460.
        SCOPED_TRACE(mode);
        tree.Write("shared.ini", "old");
        // Plain numbers suffice for chown; no account with these ids has to exist. They differ
        // from each other, so an owner and a group that were swapped would show.
        ASSERT_EQ(chown(tree.Host("shared.ini").c_str(), 1234, 5678), 0);
        ASSERT_EQ(chmod(tree.Host("shared.ini").c_str(), mode), 0);
        ASSERT_TRUE(Rewrite(tree.Text("shared.ini"), "new"));
        const struct stat st = StatOf(tree.Host("shared.ini"));
        EXPECT_EQ(st.st_uid, 1234u);
        EXPECT_EQ(st.st_gid, 5678u);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(tree.Read("shared.ini"), "new");
    }
}

// Two members of a group share a directory: a save by one keeps the file the group's, so
// the other may still write it. A group the saver does not belong to cannot be kept.
TEST(FileTest, AFileSavedByAMemberOfItsGroupStaysTheGroups) {
    if (geteuid() != 0)
        GTEST_SKIP() << "the test switches between two users of its own";
    constexpr gid_t kAdmins = 60100, kOthers = 60200;
    // Both users have a primary group of their own and share only kAdmins as an additional group,
    // so a new file would by default get a group that the other one is not in.
    const testing_support::UserIdentity alice{60001, 60001, {kAdmins}};
    const testing_support::UserIdentity boris{60002, 60002, {kAdmins}};
    TempTree tree;
    tree.MakeDir("shared");
    ASSERT_EQ(chown(tree.Host("shared").c_str(), 0, kAdmins), 0);
    ASSERT_EQ(chmod(tree.Host("shared").c_str(), 0775), 0);
    testing_support::LetOthersIn(tree.Host("shared"));
    // Alice may write each file for a different reason: the first two through the group bits, the
    // last through the bits for others. She is not in kOthers, so that file falls to her own group
    // 60001.
    const struct {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        gid_t groupAfter;  // after alice's save; she becomes the owner
    } cases[] = {
        {"roots.lcfg", 0, kAdmins, 0664, kAdmins},
        {"boris.lcfg", boris.uid, kAdmins, 0660, kAdmins},
        {"others.lcfg", boris.uid, kOthers, 0666, alice.gid},
    };
    for (const auto& c : cases) {
        const std::string file = std::string("shared/") + c.name;
        tree.Write(file, "old");
        ASSERT_EQ(chown(tree.Host(file).c_str(), c.owner, c.group), 0);
        ASSERT_EQ(chmod(tree.Host(file).c_str(), c.mode), 0);
    }
    // Builds the step that a user runs: it saves every file and returns the names that failed. The
    // text is captured by value because the parameter is gone by the time the step runs; the tree
    // and the table outlive it and are captured by reference.
    const auto saveAll = [&](const char* text) {
        return [&tree, text, &cases] {
            std::string failed;
            for (const auto& c : cases) {
                if (!Rewrite(tree.Text(std::string("shared/") + c.name), text))
                    failed += std::string(c.name) + " ";
            }
            return failed;
        };
    };
    EXPECT_EQ(testing_support::AsUser(alice, saveAll("alice")), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const struct stat st = StatOf(tree.Host(std::string("shared/") + c.name));
        EXPECT_EQ(st.st_uid, alice.uid);
        EXPECT_EQ(st.st_gid, c.groupAfter);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
    }
    // The other member of the group still may.
    EXPECT_EQ(testing_support::AsUser(boris, saveAll("boris")), "");
    for (const auto& c : cases)
        EXPECT_EQ(tree.Read(std::string("shared/") + c.name), "boris") << c.name;
}

TEST(FileTest, ANewFileAppearsOnlyWithItsWholeContents) {
    TempTree tree;
    tree.MakeDir("cfg");
    // A writer that dies in the middle of making a file leaves no name behind.
    for (const bool createOnly : {true, false}) {
        SCOPED_TRACE(createOnly ? "create only" : "create or replace");
        // The writer kills itself inside the edit callback, before the new text has been handed
        // back, so the name must not exist yet at that point either. SIGKILL cannot be caught, so
        // no clean-up code runs.
        EXPECT_EQ(InChild([&] {
                      EditFileAtomically(
                          tree.Text("cfg\\new.ucfg"),
                          [](std::string&) {
                              raise(SIGKILL);
                              return FileResult();
                          },
                          createOnly);
                      return std::string("the writer lived on");
                  }),
                  "ended by signal 9");
        EXPECT_FALSE(tree.Exists("cfg/new.ucfg"));
    }
    // Writers killed at random moments: every name that appears holds everything. Each
    // writer says when it runs and when it has made a file; every fourth one is killed
    // only after its first file, so some files are surely made.
    const std::string contents = "[GLOBAL]\r\nNAME=" + std::string(5000, 'n') + "\r\n";
    // The fixed seed gives the same delays on every run, though where a kill falls still depends
    // on scheduling.
    std::mt19937 random(11);
    for (int round = 0; round < 60; ++round) {
        int told[2];
        ASSERT_EQ(pipe(told), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            (void)!write(told[1], "r", 1);
            for (int i = 0;; ++i) {
                // Round and counter make every name new, so a create-only write does not meet an
                // existing file: the second file of round 3 is g3_1.ucfg. The loop has no end;
                // only the kill stops the child, so it does not go on into the rest of the test.
                Rewrite(
                    tree.Text("cfg\\g" + std::to_string(round) + "_" + std::to_string(i) + ".ucfg"),
                    contents, true);
                (void)!write(told[1], "d", 1);
            }
        }
        char c;
        // Takes the byte that says the child is running, so the delay is not used up by the start
        // of the process.
        ASSERT_EQ(read(told[0], &c, 1), 1);
        if (round % 4 == 0) {
            // In rounds 0, 4, 8 and so on the second byte is awaited too, the one sent after the
            // first file.
            ASSERT_EQ(read(told[0], &c, 1), 1);
        }
        // Waits between 0 and 3999 microseconds, so the kill can fall at any stage of making a
        // file.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        kill(pid, SIGKILL);
        // Besides collecting the child, this makes sure that it has ended before the next round
        // begins or the directory is examined.
        waitpid(pid, nullptr, 0);
        close(told[0]);
        close(told[1]);
    }
    int profiles = 0;
    FileFind find;
    ASSERT_TRUE(find.FindFile(tree.Text("cfg") + "\\*.*"));
    while (find.FindNextFile()) {
        if (find.IsDots())
            continue;
        ++profiles;
        // Whatever the search lists has to be a whole profile; a half-made file listed under any
        // name would fail here by its size.
        EXPECT_EQ(tree.Read("cfg/" + find.GetFileName()).size(), contents.size())
            << find.GetFileName();
    }
    // Without this the test would pass on an empty directory, having checked nothing.
    EXPECT_GT(profiles, 0);
}

TEST(FileTest, AWriterWaitsForTheLockAsLongAsItsPatienceUnderContention) {
    TempTree tree;
    tree.Write("busy.ini", "[A]\r\n");
    const std::string host = tree.Host("busy.ini");
    // Another writer holds the directory's lock for 1.5 seconds and replaces the file again
    // and again meanwhile: the waiting writer is not put off by the new files, and edits
    // the last of them once the lock is free.
    int ready[2], last[2];
    // The first pipe says that the lock is held, so the parent does not start too early; the
    // second hands over the number of the last replacement.
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(last), 0);
    const pid_t chain = fork();
    ASSERT_GE(chain, 0);
    if (chain == 0) {
        const int lock = open(tree.Host(kLockFileName).c_str(), O_RDWR | O_CREAT, 0666);
        // Zeroing matters: F_OFD_SETLK requires l_pid to be 0, and l_whence 0 means that the
        // offset counts from the start of the file.
        struct flock range {};
        range.l_type = F_WRLCK;
        // The lock covers a single byte. It has to be the byte that writers lock, or the edit in
        // the parent would not wait for it.
        range.l_start = static_cast<off_t>(kWriterLockOffset);
        range.l_len = 1;
        if (fcntl(lock, F_OFD_SETLK, &range) != 0)
            _exit(1);
        (void)!write(ready[1], "+", 1);
        const auto end = std::chrono::steady_clock::now() + 1500ms;
        int i = 0;
        for (; std::chrono::steady_clock::now() < end; ++i) {
            std::this_thread::sleep_for(1ms);
            const std::string next = host + ".next";
            const int fd = open(next.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
            const std::string text = "[A]\r\nCHAIN=" + std::to_string(i) + "\r\n";
            (void)!write(fd, text.data(), text.size());
            close(fd);
            // Each rename puts a different file behind the name, so anything the waiting writer
            // had opened or read before is out of date.
            rename(next.c_str(), host.c_str());
        }
        // The counter has already moved past the last replacement: after files 0, 1 and 2 it
        // stands at 3, and 2 is told.
        const std::string told = std::to_string(i - 1);
        (void)!write(last[1], told.data(), told.size());
        // Ends the child without atexit handlers and without running on into the test. It also
        // closes the lock file's descriptor, which releases the lock.
        _exit(0);
    }
    // With its own copy of the write end closed, the parent reads an end of file if the child ends
    // without telling a number, instead of waiting for ever.
    close(last[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    const auto start = std::chrono::steady_clock::now();
    const bool saved =
        static_cast<bool>(EditFileAtomically(tree.Text("busy.ini"), [](std::string& s) {
            // Adds a key of its own and leaves CHAIN alone, so the result shows both that the edit
            // was made and which file it was made on.
            WriteIniText(s, "A", "MAIN", "1");
            return FileResult();
        }));
    const auto waited = std::chrono::steady_clock::now() - start;
    // The buffer is zeroed and one byte is kept back from the read, so the number is a terminated
    // string for the comparison below.
    char told[32] = {};
    ASSERT_GT(read(last[0], told, sizeof told - 1), 0);
    waitpid(chain, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    close(last[0]);
    EXPECT_TRUE(saved) << "gave up after "
                       << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()
                       << " ms";
    // The clock here starts slightly after the child's 1500 ms began, so 100 ms are allowed for
    // the gap between the two.
    EXPECT_GE(waited, 1400ms);
    EXPECT_EQ(ReadProfileString(tree.Text("busy.ini"), "A", "MAIN"), "1");
    EXPECT_EQ(ReadProfileString(tree.Text("busy.ini"), "A", "CHAIN"), told)
        << "the edit was made on a file older than the last one";
}

// Writers of long records killed at random moments, some in the middle of a record: no
// line holds more than one record, whatever a killed writer left.
TEST(FileTest, RecordsOfWritersKilledAtRandomAreNeverGluedTogether) {
    TempTree tree;
    tree.MakeDir("logs");
    const std::string log = tree.Text("logs/day.log");
    // A long body makes it likely that a kill falls in the middle of a write.
    const std::string body(200000, 'x');
    std::mt19937 random(7);
    for (int round = 0; round < 30; ++round) {
        std::vector<pid_t> writers;
        for (int w = 0; w < 3; ++w) {
            const pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                // A record looks like R4W1N0, a blank, the body and a line end. The letter R
                // stands only at its start and the body holds only x, so a second R in a line
                // gives away two records run together.
                for (int n = 0;; ++n)
                    AppendRecord(log, "R" + std::to_string(round) + "W" + std::to_string(w) +
                                          "N" + std::to_string(n) + " " + body + "\n");
            }
            writers.push_back(pid);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        // The writers are stopped in turn, so those still alive may go on appending after whatever
        // the killed one left.
        for (const pid_t pid : writers) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    const std::string text = tree.Read("logs/day.log");
    ASSERT_FALSE(text.empty());
    std::size_t whole = 0, start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last record may have been torn with nobody coming after it, so the text can end
        // without a line end; the rest then counts as a line.
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + start, end - start);
        const std::size_t blank = line.find(' ');
        // This fails for an empty line as well, since its first character is missing.
        EXPECT_EQ(line.substr(0, 1), "R") << "a line starts inside a record";
        EXPECT_EQ(line.find('R', 1), std::string_view::npos) << "two records glued together";
        // A record torn before its blank has no body to check; one torn later must still hold
        // nothing but x after the blank.
        if (blank != std::string_view::npos) {
            const std::string_view rest = line.substr(blank + 1);
            EXPECT_EQ(rest.find_first_not_of('x'), std::string_view::npos);
            // Adds one for a body of full length, so that torn records are not counted as whole.
            whole += rest.size() == body.size();
        }
        start = end + 1;
    }
    // At least one whole record must be there, or the line checks would have proved little.
    EXPECT_GT(whole, 0u);
}

// Who may write a directory may take its lock, whatever the umask of the editor that
// made the lock file: it gets the directory's group and write bits.
TEST(FileTest, TheLockFileMayBeTakenByWhoeverMayWriteTheDirectory) {
    if (geteuid() != 0)
        GTEST_SKIP() << "the test switches between two users of its own";
    constexpr gid_t kEditors = 60100;
    const testing_support::UserIdentity alice{60001, 60001, {kEditors}};
    const testing_support::UserIdentity boris{60002, 60002, {kEditors}};
    TempTree tree;
    tree.MakeDir("shared");
    ASSERT_EQ(chown(tree.Host("shared").c_str(), 0, kEditors), 0);
    ASSERT_EQ(chmod(tree.Host("shared").c_str(), 0775), 0);
    testing_support::LetOthersIn(tree.Host("shared"));
    tree.Write("shared/user.lcfg", "old");
    ASSERT_EQ(chown(tree.Host("shared/user.lcfg").c_str(), 0, kEditors), 0);
    ASSERT_EQ(chmod(tree.Host("shared/user.lcfg").c_str(), 0664), 0);
    const auto saveAs = [&](const char* text) {
        return [&tree, text] {
            // With this umask a file created with 0666 would end up as 0644, without the write bit
            // that the other editor needs.
            umask(022);
            const FileResult saved = Rewrite(tree.Text("shared/user.lcfg"), text);
            return saved ? std::string() : FailureLine(saved.Failure(), Language::English);
        };
    };
    EXPECT_EQ(testing_support::AsUser(alice, saveAs("alice")), "");
    // Looked at between the two saves, while the lock file is still as alice's save made it.
    const struct stat lock = StatOf(tree.Host("shared/" + std::string(kLockFileName)));
    // The directory's 0775 without its execute bits gives 0664.
    EXPECT_EQ(lock.st_mode & 07777, 0664u);
    // The directory has no set-group-ID bit, so a new file would normally get alice's own group
    // 60001; the group must have been set on purpose.
    EXPECT_EQ(lock.st_gid, kEditors);
    // Boris is not the owner of the lock file, so he can open it for writing only through the
    // group set above.
    EXPECT_EQ(testing_support::AsUser(boris, saveAs("boris")), "");
    EXPECT_EQ(tree.Read("shared/user.lcfg"), "boris");
}

// What the user's rights do not allow is refused as such: the file's or the directory's.
// (As root the steps run as an unprivileged user; otherwise as the owner of modes that
// refuse the owner too.)
TEST(FileTest, WhatTheUserMayNotDoIsRefusedForWantOfPermission) {
    TempTree tree;
    // Everything inside the directory has to be made before it loses its write bits; that is why
    // its chmod comes last.
    tree.Write("locked/user.lcfg", "old");
    tree.MakeDir("locked/cfg");
    tree.Write("open/secret.lcfg", "secret");
    // The file itself is open to everyone, so a refused save, replacement or removal must be due
    // to the directory. In the other directory it is the reverse: the directory is open and the
    // file has mode 0.
    ASSERT_EQ(chmod(tree.Host("locked/user.lcfg").c_str(), 0666), 0);
    ASSERT_EQ(chmod(tree.Host("open").c_str(), 0777), 0);
    ASSERT_EQ(chmod(tree.Host("open/secret.lcfg").c_str(), 0), 0);
    ASSERT_EQ(chmod(tree.Host("locked").c_str(), 0555), 0);
    testing_support::LetOthersIn(tree.Root());
    const auto text = [&](const char* rel) { return tree.Text(rel); };
    const struct {
        const char* name;
        std::function<FileResult()> run;
    } cases[] = {
        {"a read", [&] { return ReadFileBytes(text("open/secret.lcfg")).Result(); }},
        {"a save", [&] { return Rewrite(text("locked/user.lcfg"), "new"); }},
        {"a new file", [&] { return Rewrite(text("locked/new.lcfg"), "new"); }},
        {"a replacement",
         [&] { return ReplaceFileIfUnchanged(text("locked/user.lcfg"), "old", "new"); }},
        {"a removal", [&] { return RemoveFileIfUnchanged(text("locked/user.lcfg"), "old"); }},
        {"a new log", [&] { return AppendRecord(text("locked/day.log"), "x\n"); }},
        {"a directory", [&] { return CreateOneDirectory(text("locked/new")); }},
        {"a rename", [&] { return RenameDirectory(text("locked/cfg"), text("locked/cfg2")); }},
    };
    EXPECT_EQ(AsUnprivilegedUser([&] {
                  std::string wrong;
                  for (const auto& c : cases) {
                      const auto reason = ReasonOf(c.run());
                      // The reason must match exactly; a success or another failure is reported
                      // with the name of the case.
                      if (reason != Reason::NoPermission)
                          wrong += std::string(c.name) + ": " + Said(reason) + "; ";
                  }
                  return wrong;
              }),
              "");
    EXPECT_EQ(tree.Read("locked/user.lcfg"), "old");
    // None of the refused steps may leave the name that it was to make.
    for (const char* made : {"locked/new.lcfg", "locked/day.log", "locked/new", "locked/cfg2"})
        EXPECT_FALSE(tree.Exists(made)) << made;
}

TEST(FileTest, ADirectoryIsNotRenamedToANameTakenInAnotherLetterCase) {
    TempTree tree;
    tree.Write("users/anna/user.lcfg", "anna");
    // On a case-sensitive file system BORIS is still free beside Boris, and a plain rename would
    // succeed; the refusal has to come from a comparison that ignores letter case.
    tree.Write("users/Boris/user.lcfg", "boris");
    EXPECT_EQ(ReasonOf(RenameDirectory(tree.Text("users/anna"), tree.Text("users/BORIS"))),
              Reason::NameTaken);
    EXPECT_EQ(tree.Read("users/anna/user.lcfg"), "anna");
    EXPECT_FALSE(tree.Exists("users/BORIS"));
}

// The share simulator's limit of space stands in for a full disk on a file server.
TEST(FileTest, ASaveOnAFullShareFailsAsOnAFullDisk) {
    TempTree tree;
    const std::string profile = "[GLOBAL]\r\nNAME=Anna\r\n";
    tree.Write("anna/user.lcfg", profile);
    tree.Write("logs/day.log", "first\n");
    std::string why;
    // The limit is 21 bytes of profile, 6 of log and 10 to spare, 37 in all. The large text of 117
    // bytes does not fit, while the short profile saved at the end takes exactly 10 and fits even
    // beside the old one.
    const auto share = testing_support::ShareSim::Start(
        tree.Root(), 0ms, why, {"--space-bytes", std::to_string(profile.size() + 6 + 10)});
    if (!share)
        GTEST_SKIP() << "FUSE cannot be used here, so no simulated share: " << why;
    // Gives the path through the mounted share, where the limit applies; tree.Read looks at the
    // directory behind it directly.
    const auto text = [&](const char* rel) { return HostToPathText(share->Host(rel)); };
    const std::string large = "[GLOBAL]\r\nNAME=" + std::string(100, 'n') + "\r\n";
    EXPECT_EQ(ReasonOf(Rewrite(text("anna/user.lcfg"), large)), Reason::DiskFull);
    EXPECT_EQ(ReasonOf(AppendRecord(text("logs/day.log"), large)), Reason::DiskFull);
    EXPECT_EQ(tree.Read("anna/user.lcfg"), profile);
    EXPECT_EQ(tree.Read("logs/day.log"), "first\n");
    // A save that failed half way must remove the file it was preparing: only the profile and the
    // lock file may remain.
    for (const auto& e : std::filesystem::directory_iterator(tree.Host("anna"))) {
        const std::string name = e.path().filename();
        EXPECT_TRUE(name == "user.lcfg" || name == kLockFileName) << "left behind: " << name;
    }
    // What fits is saved.
    EXPECT_TRUE(Rewrite(text("anna/user.lcfg"), "[GLOBAL]\r\n"));
}

// Over a network share every read is a round trip: a small file read whole is read with
// one request, not a second one that only hears the end.
TEST(FileTest, ASmallFileIsReadWithOneRequestOfAShare) {
    TempTree tree;
    tree.Write("user.lcfg", std::string(300, 'x'));
    // An empty file is the edge case in which the first request already returns the end.
    tree.Write("empty.lcfg", "");
    std::string why;
    const auto share = testing_support::ShareSim::Start(tree.Host(""), 0ms, why);
    if (!share)
        GTEST_SKIP() << "FUSE cannot be used here, so no simulated share: " << why;
    for (const char* name : {"user.lcfg", "empty.lcfg"}) {
        SCOPED_TRACE(name);
        const std::string path = HostToPathText(share->Host(name));
        const std::string expected = std::string(name) == "user.lcfg" ? std::string(300, 'x') : "";
        // Reset for each file and just before the read, so requests made while mounting or for the
        // other file are not counted.
        share->ResetCounters();
        EXPECT_EQ(ReadFileBytes(path), expected);
        // Reading on until a request returns 0 bytes would count 2 for the file of 300 bytes.
        EXPECT_EQ(share->Counters().Of("read"), 1u);
    }
}

}  // namespace
}  // namespace platform
