/*
 * Runs the POSIX file operations against a real temporary tree and then looks at what is on disk:
 * contents, mode, owner, kind of file. Failures are provoked for real, by permissions, links,
 * pipes, locks, a file size limit and killed processes. Work that depends on who asks runs under
 * another user's identity and hands back the names that went wrong, so an empty string means
 * success. Tests that need files of several owners skip themselves unless run as root.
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
#include "testing/FileHold.h"
#include "testing/PipeGuard.h"
#include "testing/ShareSim.h"
#include "testing/TempTree.h"

namespace platform {
namespace {

using testing_support::AppendRecord;
using testing_support::AsUnprivilegedUser;
using testing_support::InChild;
using testing_support::Rewrite;
using testing_support::TempTree;
using namespace std::chrono_literals;

// Uses lstat, so a link is reported as a link and not as what it leads to; the S_ISLNK checks
// below depend on that. A failure is noted but the test goes on with the zeroed status.
struct stat StatOf(const std::string& hostPath) {
    struct stat st {};
    EXPECT_EQ(lstat(hostPath.c_str(), &st), 0) << hostPath;
    return st;
}

TEST(FileTest, FileCanBeOpenedOnlyWhileNoOtherProcessHoldsItExclusively) {
    TempTree tree;
    tree.Write("base/users/default/user.lcfg", "[GLOBAL]\r\n");
    const std::string base = tree.Text("base");
    EXPECT_TRUE(FileCanBeOpened(base + "\\users\\default\\user.lcfg"));
    {
        // The hold ends with this block, and the check after it shows that the refusal came from
        // the lock alone. FileCanBeOpened asks for a shared lock without waiting, so it answers at
        // once while the file is held.
        testing_support::FileHold holder(tree, "base/users/default/user.lcfg");
        EXPECT_FALSE(FileCanBeOpened(base + "\\users\\default\\user.lcfg"));
    }
    EXPECT_TRUE(FileCanBeOpened(base + "\\users\\default\\user.lcfg"));
}

TEST(FileTest, FileCanBeOpenedIsFalseForAnUnreadableFile) {
    TempTree tree;
    // Mode 0222 tells reading apart from access in general: the file may be written, yet the open
    // for reading is refused.
    const struct {
        const char* name;
        mode_t mode;
        bool opens;
    } cases[] = {{"readable", 0644, true}, {"unreadable", 0, false}, {"write-only", 0222, false}};
    for (const auto& c : cases) {
        tree.Write(c.name, "x");
        ASSERT_EQ(chmod(tree.Host(c.name).c_str(), c.mode), 0);
    }
    // The other user must be able to reach the files through the root directory, or "readable"
    // would fail too and the modes would not be what is tested.
    testing_support::LetOthersIn(tree.Root());
    // Root reads every file: the test asks as a user whom the permissions bind.
    EXPECT_EQ(AsUnprivilegedUser([&] {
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
    // The replacement starts as a new file with 0666 less the umask, 0644 for a umask of 022, so
    // 0640 survives only because ReplaceWhole copies the old mode onto it.
    chmod(tree.Host("shared.ini").c_str(), 0640);
    ASSERT_TRUE(EditFileAtomically(tree.Text("shared.ini"), [](std::string& s) {
        s += "+new";
        return true;
    }));
    EXPECT_EQ(tree.Read("shared.ini"), "old+new");
    struct stat st;
    ASSERT_EQ(stat(tree.Host("shared.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // An ordinary user is already stopped at the open for writing. Root passes that, and
    // LockTarget refuses instead, since 0444 & 0222 is 0. Either way the edit is never called.
    chmod(tree.Host("shared.ini").c_str(), 0444);
    EXPECT_FALSE(EditFileAtomically(tree.Text("shared.ini"), [](std::string& s) {
        s = "lost";
        return true;
    }));
    EXPECT_EQ(tree.Read("shared.ini"), "old+new");
    // With the directory missing too, the open reports ENOENT and the edit goes the way of a new
    // file, but no temporary can be made in a directory that is not there. None is created on the
    // way.
    EXPECT_FALSE(EditFileAtomically(tree.Text("missing/x.ini"), [](std::string&) { return true; }));
}

// ---- A hostile or failing file system ---------------------------------------------------

TEST(FileTest, PipesSocketsAndDevicesAreNeitherReadNorWrittenAndNeverBlock) {
    TempTree tree;
    const std::string pipe = tree.Host("pipe");
    // Nobody has the other end of this pipe open, so an open for reading that was allowed to block
    // would wait for a writer that never comes.
    ASSERT_TRUE(testing_support::MakePipe(pipe));
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most one byte less than the array is copied, and the structure was zeroed, so the path
    // stays terminated even when it is cut.
    std::strncpy(address.sun_path, tree.Host("socket").c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(symlink("/dev/zero", tree.Host("device").c_str()), 0);  // reads follow links
    tree.MakeDir("directory");

    // Each operation returns whether it succeeded, so every pairing with the names below is
    // expected to give false.
    const struct {
        const char* name;
        std::function<bool(const std::string&)> run;  // on the path text
    } operations[] = {
        {"read", [](const std::string& p) { return ReadFileBytes(p).has_value(); }},
        {"open test", [](const std::string& p) { return FileCanBeOpened(p); }},
        {"replace", [](const std::string& p) { return Rewrite(p, "x"); }},
        {"log open", [](const std::string& p) { return ExclusiveFile::Open(p, 0ms).has_value(); }},
        {"picture",
         [&](const std::string& p) {
             // The picture loader takes a host path, not a path text, so the last name is cut from
             // the text and looked up in the tree again: a text ending in "\pipe" gives "pipe".
             return Bitmap::LoadFile(tree.Host(p.substr(p.rfind('\\') + 1)), 0,
                                     ClassicSystemColours())
                 .has_value();
         }},
    };
    for (const char* name : {"pipe", "socket", "device", "directory"}) {
        for (const auto& operation : operations) {
            SCOPED_TRACE(std::string(operation.name) + " of the " + name);
            // Starts as true so that an operation which never finishes counts as a failure, not as
            // a refusal.
            bool done = true;
            const auto took = testing_support::RunWithPipesGuarded(
                {pipe}, 2s, [&] { done = operation.run(tree.Text(name)); });
            EXPECT_FALSE(done);
            EXPECT_LT(took, 2s);
        }
    }
    // A replacement by rename would leave a regular file under the name, so the kinds are checked
    // as well as the results.
    EXPECT_TRUE(S_ISFIFO(StatOf(pipe).st_mode));
    EXPECT_TRUE(S_ISSOCK(StatOf(tree.Host("socket")).st_mode));
    EXPECT_TRUE(S_ISLNK(StatOf(tree.Host("device")).st_mode));
    close(listener);
}

TEST(FileTest, NoWriteFollowsALinkInTheLastName) {
    TempTree outside, tree;
    outside.Write("script.sh", "#!/bin/sh\n");
    ASSERT_EQ(symlink(outside.Host("script.sh").c_str(), tree.Host("user.lcfg").c_str()), 0);
    // This link leads to nothing, the case where a creating open that followed it would make
    // "made.log" in the other tree. With O_NOFOLLOW the open fails with ELOOP, not ENOENT, so
    // OpenTarget gives Refused and the name is not taken for a missing file.
    ASSERT_EQ(symlink(outside.Host("made.log").c_str(), tree.Host("dangling.log").c_str()), 0);
    const struct {
        const char* name;
        std::function<bool()> write;
    } cases[] = {
        {"replacing a profile", [&] { return Rewrite(tree.Text("user.lcfg"), "[GLOBAL]\r\n"); }},
        {"making a new profile",
         [&] { return Rewrite(tree.Text("dangling.log"), "[GLOBAL]\r\n", /*createOnly=*/true); }},
        {"making or replacing", [&] { return Rewrite(tree.Text("dangling.log"), "[GLOBAL]\r\n"); }},
        {"appending to a log", [&] { return AppendRecord(tree.Text("user.lcfg"), "anna\n"); }},
        {"making a log", [&] { return AppendRecord(tree.Text("dangling.log"), "anna\n"); }},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(c.write()) << c.name;
    EXPECT_EQ(outside.Read("script.sh"), "#!/bin/sh\n");
    EXPECT_FALSE(outside.Exists("made.log"));
    // Unchanged contents outside are not enough: a rename over the name would spare the script but
    // put a regular file where the link was.
    EXPECT_TRUE(S_ISLNK(StatOf(tree.Host("user.lcfg")).st_mode));
    EXPECT_TRUE(S_ISLNK(StatOf(tree.Host("dangling.log")).st_mode));
    // Reads may follow a link.
    EXPECT_EQ(ReadFileBytes(tree.Text("user.lcfg")), "#!/bin/sh\n");
}

TEST(FileTest, ARecordCutShortByAFullDiskIsTakenBack) {
    TempTree tree;
    tree.Write("day.log", "first\n");
    const std::string record = "second " + std::string(100, 'x') + "\n";
    // A file size limit stands in for the full disk: the write stops part way through.
    EXPECT_EQ(InChild([&]() -> std::string {
                  // By default this signal ends the process; ignored, a write that starts at the
                  // limit merely fails with EFBIG.
                  signal(SIGXFSZ, SIG_IGN);
                  // The log holds 6 bytes and the record has 108, so 14 bytes fit under the limit
                  // of 20. Append sees 14 written instead of 108 and cuts the file back to 6. The
                  // limit is set in the child so that it does not bind the later tests.
                  const rlimit limit{20, 20};
                  if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                      return "no file size limit";
                  auto file = ExclusiveFile::Open(tree.Text("day.log"), 0ms);
                  if (!file)
                      return "not opened";
                  return file->Append(record) ? "a short write counted as done" : "";
              }),
              "");
    EXPECT_EQ(tree.Read("day.log"), "first\n");
    // Had the torn bytes stayed, "third" would follow "second xxxxxxx" on the same line.
    EXPECT_TRUE(AppendRecord(tree.Text("day.log"), "third\n"));
    EXPECT_EQ(tree.Read("day.log"), "first\nthird\n") << "the next record glued onto a torn one";
}

TEST(FileTest, ALogIsAppendedToOnlyWhereTheUserMayWriteIt) {
    if (geteuid() != 0)
        GTEST_SKIP() << "the logs must belong to a user other than the one the test switches to";
    TempTree tree;
    tree.MakeDir("logs");
    ASSERT_EQ(chmod(tree.Host("logs").c_str(), 0777), 0);
    testing_support::LetOthersIn(tree.Host("logs"));
    const struct {
        const char* name;
        // The files belong to root. The first has no write bit, which ExclusiveFile::Open refuses
        // even to root, though the kernel would let root open it; the second admits its owner
        // only.
        mode_t mode;
        bool byRoot, byUnprivileged;
    } cases[] = {
        {"no-write-bit.log", 0444, false, false},
        {"owners.log", 0644, true, false},
        {"shared.log", 0666, true, true},
    };
    for (const auto& c : cases) {
        tree.Write(std::string("logs/") + c.name, "old\n");
        // The mode is set explicitly because the one a file is created with depends on the umask.
        ASSERT_EQ(chmod(tree.Host(std::string("logs/") + c.name).c_str(), c.mode), 0);
    }
    EXPECT_EQ(AsUnprivilegedUser([&] {
                  std::string wrong;
                  for (const auto& c : cases) {
                      if (AppendRecord(tree.Text(std::string("logs/") + c.name), "nobody\n") !=
                          c.byUnprivileged)
                          wrong += std::string(c.name) + " ";
                  }
                  return wrong;
              }),
              "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("logs/") + c.name;
        EXPECT_EQ(AppendRecord(tree.Text(file), "root\n"), c.byRoot);
        // The unprivileged user went first, so the shared log has to read "old", "nobody", "root"
        // in that order, and a refused append must leave no bytes.
        EXPECT_EQ(tree.Read(file), std::string("old\n") + (c.byUnprivileged ? "nobody\n" : "") +
                                       (c.byRoot ? "root\n" : ""));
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
    // Renaming over a file needs write permission on the directory only, so here every replacement
    // could succeed whatever the file's own mode. What refuses the first two cases is that
    // OpenTarget opens the file itself for writing.
    ASSERT_EQ(chmod(tree.Host("anna").c_str(), 0777), 0);  // anyone may write the directory
    testing_support::LetOthersIn(tree.Host("anna"));
    const struct {
        const char* name;
        mode_t mode;
        gid_t group;
        bool written;
        // The replacement is a new file of the writer's. Giving it back to root fails, so
        // ReplaceWhole then tries the group alone: that works for "groups.lcfg", whose group the
        // writer is in, but not for group 0 of "everyones.lcfg", which ends up with the writer's
        // own.
        uid_t newOwner;  // owner and group after the write
        gid_t newGroup;
    } cases[] = {
        {"owners.lcfg", 0644, 0, false, 0, 0},
        {"read-only.lcfg", 0444, kUnprivilegedGid, false, 0, kUnprivilegedGid},
        // The group stays where the writer belongs to it; the owner cannot be given away.
        {"groups.lcfg", 0664, kUnprivilegedGid, true, kUnprivilegedUid, kUnprivilegedGid},
        {"everyones.lcfg", 0666, 0, true, kUnprivilegedUid, kUnprivilegedGid},
    };
    for (const auto& c : cases) {
        const std::string file = std::string("anna/") + c.name;
        tree.Write(file, "old");
        ASSERT_EQ(chown(tree.Host(file).c_str(), 0, c.group), 0);
        ASSERT_EQ(chmod(tree.Host(file).c_str(), c.mode), 0);
    }
    EXPECT_EQ(AsUnprivilegedUser([&] {
                  std::string wrong;
                  for (const auto& c : cases) {
                      if (Rewrite(tree.Text(std::string("anna/") + c.name), "new") != c.written)
                          wrong += std::string(c.name) + " ";
                  }
                  return wrong;
              }),
              "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("anna/") + c.name;
        EXPECT_EQ(tree.Read(file), c.written ? "new" : "old");
        const struct stat st = StatOf(tree.Host(file));
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(st.st_uid, c.newOwner);
        EXPECT_EQ(st.st_gid, c.newGroup);
    }
    // Root is refused a file without any write bit as well.
    EXPECT_FALSE(Rewrite(tree.Text("anna/read-only.lcfg"), "root"));
    EXPECT_EQ(tree.Read("anna/read-only.lcfg"), "old");
}

TEST(FileTest, AReplacedFileKeepsItsOwnerGroupAndModeWhereTheWriterMaySetThem) {
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may keep another user's ownership";
    TempTree tree;
    // Mode 0604 gives others more than the group, and 02664 carries the set-group-ID bit, which is
    // why the comparison below masks with 07777 and not 0777.
    for (const mode_t mode : {mode_t{0640}, mode_t{0604}, mode_t{02664}}) {
        SCOPED_TRACE(mode);
        tree.Write("shared.ini", "old");
        // These ids need no accounts behind them: chown takes plain numbers.
        ASSERT_EQ(chown(tree.Host("shared.ini").c_str(), 1234, 5678), 0);
        // The mode comes after the owner, as a change of owner may clear the set-group-ID bit.
        // ReplaceWhole keeps the same order.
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
    // Each user's own group differs from kAdmins, so a file that lost its shared group shows up
    // with 60001 instead of 60100.
    const testing_support::UserIdentity alice{60001, 60001, {kAdmins}};
    const testing_support::UserIdentity boris{60002, 60002, {kAdmins}};
    TempTree tree;
    tree.MakeDir("shared");
    ASSERT_EQ(chown(tree.Host("shared").c_str(), 0, kAdmins), 0);
    // Both users write here through the group bits. The directory has no set-group-ID bit, so it
    // does not hand its group down to new files; the group has to be put back by the save itself.
    ASSERT_EQ(chmod(tree.Host("shared").c_str(), 0775), 0);
    testing_support::LetOthersIn(tree.Host("shared"));
    const struct {
        const char* name;
        uid_t owner;
        gid_t group;
        mode_t mode;
        // Alice cannot keep kOthers, as she is not in it, so "others.lcfg" falls to her own group.
        // Its mode 0666 is kept, and that is what still lets Boris write it.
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
    const auto saveAll = [&](const char* text) {
        // The text is captured by value because the parameter is gone once saveAll returns, while
        // the tree and the cases outlive both calls.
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
    // By now Alice owns all the files, so Boris got in through the group's write bit or, for
    // "others.lcfg", through that of everyone else.
    for (const auto& c : cases)
        EXPECT_EQ(tree.Read(std::string("shared/") + c.name), "boris") << c.name;
}

TEST(FileTest, ANewFileAppearsOnlyWithItsWholeContents) {
    TempTree tree;
    tree.MakeDir("cfg");
    // A writer that dies in the middle of making a file leaves no name behind.
    for (const bool createOnly : {true, false}) {
        SCOPED_TRACE(createOnly ? "create only" : "create or replace");
        EXPECT_EQ(InChild([&] {
                      EditFileAtomically(
                          tree.Text("cfg\\new.ucfg"),
                          [](std::string&) {
                              // The edit runs before CreateWhole makes its temporary, so the
                              // process dies with nothing on disk yet.
                              raise(SIGKILL);
                              return true;
                          },
                          createOnly);
                      // Reached only by a writer that survived; the text then differs from the
                      // expected "ended by signal 9", SIGKILL being 9.
                      return std::string("the writer lived on");
                  }),
                  "ended by signal 9");
        EXPECT_FALSE(tree.Exists("cfg/new.ucfg"));
    }
    // Writers killed at random moments: every name that appears holds everything. Each
    // writer says when it runs and when it has made a file; every fourth one is killed
    // only after its first file, so some files are surely made.
    const std::string contents = "[GLOBAL]\r\nNAME=" + std::string(5000, 'n') + "\r\n";
    // The fixed seed gives the same delays in every run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 random(11);
    for (int round = 0; round < 60; ++round) {
        int told[2];
        ASSERT_EQ(pipe(told), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            (void)!write(told[1], "r", 1);
            // The child stays in this loop until it is killed, so it never runs on into the
            // parent's part of the test. The round and the counter make each name new, as
            // create-only writes require.
            for (int i = 0;; ++i) {
                Rewrite(
                    tree.Text("cfg\\g" + std::to_string(round) + "_" + std::to_string(i) + ".ucfg"),
                    contents, true);
                (void)!write(told[1], "d", 1);
            }
        }
        char c;
        // Waits for the "r", so the delay before the kill counts from a running writer and is not
        // used up by the fork.
        ASSERT_EQ(read(told[0], &c, 1), 1);
        if (round % 4 == 0) {
            ASSERT_EQ(read(told[0], &c, 1), 1);
        }
        // Between 0 and 3999 microseconds, to let the kill fall into different steps of a write.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        kill(pid, SIGKILL);
        // Once the writer is reaped nothing more can appear under its names. The pipe is closed
        // only afterwards, so the writer never meets a closed one.
        waitpid(pid, nullptr, 0);
        close(told[0]);
        close(told[1]);
    }
    int profiles = 0;
    FileFind find;
    // Killed writers may leave half-written temporaries behind. The search must not yield those,
    // or their sizes would fail the check below; a whole file has 5017 bytes.
    ASSERT_TRUE(find.FindFile(tree.Text("cfg") + "\\*.*"));
    while (find.FindNextFile()) {
        if (find.IsDots())
            continue;
        ++profiles;
        EXPECT_EQ(tree.Read("cfg/" + find.GetFileName()).size(), contents.size())
            << find.GetFileName();
    }
    // Without a single file the loop above would have checked nothing and passed.
    EXPECT_GT(profiles, 0);
}

TEST(FileTest, AWriterWaitsForTheLockAsLongAsItsPatienceUnderContention) {
    TempTree tree;
    tree.Write("busy.ini", "[A]\r\n");
    const std::string host = tree.Host("busy.ini");
    // Contention at its worst: a chain of writers, each replacing the file and locking the
    // new one before it lets go of the old, so whoever waits for a lock is always handed
    // one that is no longer current. The chain ends after 1.5 seconds.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t chain = fork();
    ASSERT_GE(chain, 0);
    if (chain == 0) {
        // The chain has the lock before it writes "+", so the parent's edit surely starts against
        // a locked file.
        int held = open(host.c_str(), O_RDWR);
        flock(held, LOCK_EX);
        (void)!write(ready[1], "+", 1);
        const auto end = std::chrono::steady_clock::now() + 1500ms;
        for (int i = 0; std::chrono::steady_clock::now() < end; ++i) {
            std::this_thread::sleep_for(1ms);
            const std::string next = host + ".next";
            const int fd = open(next.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
            // The new file is locked before it takes the name, and the old lock goes only with the
            // close after the rename. A waiter that then gets the old lock finds another inode
            // under the name, LockTarget gives Replaced, and the edit opens the file again, only
            // to find it locked too.
            flock(fd, LOCK_EX);
            const std::string text = "[A]\r\nCHAIN=" + std::to_string(i) + "\r\n";
            (void)!write(fd, text.data(), text.size());
            rename(next.c_str(), host.c_str());
            close(held);
            held = fd;
        }
        // Leaves without the exit handlers and buffered output that the child inherited from the
        // test program.
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    const auto start = std::chrono::steady_clock::now();
    // The retries are bounded by kWritePatience alone, so this passes only while that is longer
    // than the chain's 1.5 seconds.
    const bool saved = EditFileAtomically(tree.Text("busy.ini"), [](std::string& s) {
        WriteIniText(s, "A", "MAIN", "1");
        return true;
    });
    const auto waited = std::chrono::steady_clock::now() - start;
    waitpid(chain, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_TRUE(saved) << "gave up after "
                       << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count()
                       << " ms";
    // The chain's clock may start a little before the parent's, hence 100 ms of slack. A shorter
    // wait would mean that the edit slipped in while the chain still held the file.
    EXPECT_GE(waited, 1400ms);
    EXPECT_EQ(ReadProfileString(tree.Text("busy.ini"), "A", "MAIN"), "1");
}

// Over a network share every read is a round trip: a small file read whole is read with
// one request, not a second one that only hears the end.
TEST(FileTest, ASmallFileIsReadWithOneRequestOfAShare) {
    TempTree tree;
    tree.Write("user.lcfg", std::string(300, 'x'));
    tree.Write("empty.lcfg", "");
    std::string why;
    const auto share = testing_support::ShareSim::Start(tree.Host(""), 0ms, why);
    if (!share)
        GTEST_SKIP() << "FUSE cannot be used here, so no simulated share: " << why;
    for (const char* name : {"user.lcfg", "empty.lcfg"}) {
        SCOPED_TRACE(name);
        // The share names its files by host path, while ReadFileBytes takes a path text.
        const std::string path = HostToPathText(share->Host(name));
        const std::string expected = std::string(name) == "user.lcfg" ? std::string(300, 'x') : "";
        // Clears what earlier requests counted, so the number below belongs to this one read.
        share->ResetCounters();
        EXPECT_EQ(ReadFileBytes(path), expected);
        // Exactly one for the empty file as well: it is still asked for its contents once, but not
        // a second time.
        EXPECT_EQ(share->Counters().Of("read"), 1u);
    }
}

}  // namespace
}  // namespace platform
