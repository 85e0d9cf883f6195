/*
 * Checks that reads, whole-file saves, conditional replacements and removals, log records,
 * directory renames and copies either do their work or leave the disk as it was and give the right
 * reason. A test builds its files in a TempTree, calls the platform functions on path text from
 * it, and then looks at the tree itself, so a wrong result cannot hide behind the function under
 * test. ReasonOf turns a result into its failure reason, or into nullopt on success, and
 * EntryCount finds leftovers beside the expected files. Failures come from real conditions (size,
 * read-only, a holder, a full disk) or from the FailFileOp seam, whose state lies outside the
 * tests and so has to be reset around its use.
 */
#include "platform/File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/FileFind.h"
#include "platform/IniFile.h"
#include "platform/ShellCopy.h"
#include "testing/FileEdits.h"
#include "testing/FileFailures.h"
#include "testing/FileHold.h"
#include "testing/FullDisk.h"
#include "testing/TempTree.h"

namespace platform {
namespace {

using testing_support::AppendRecord;
using testing_support::FileHold;
using testing_support::ReasonOf;
using testing_support::Rewrite;
using testing_support::TempTree;
using Reason = FileFailure::Reason;
using namespace std::chrono_literals;

// The entries of a directory but its lock file, which the first writer there makes and
// every later one locks, so it stays.
int EntryCount(const std::string& dir) {
    // Counts one level only, files and directories alike; a directory inside counts as one entry,
    // whatever it holds.
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        n += e.path().filename() != kLockFileName;
    return n;
}

// Doubled backslashes and other letter case still reach the file that was written in small
// letters. A directory is refused although it exists, and a name of 300 characters gives false
// like a missing file, with no failure of another kind.
TEST(FileTest, FileCanBeOpenedOnlyForReadableRegularFiles) {
    TempTree tree;
    tree.Write("base/users/default/user.lcfg", "[GLOBAL]\r\n");
    tree.MakeDir("base/dir");
    const std::string base = tree.Text("base");
    EXPECT_TRUE(FileCanBeOpened(base + "\\users\\default\\user.lcfg"));
    EXPECT_TRUE(FileCanBeOpened(base + "\\\\users\\DEFAULT\\User.lcfg"));
    EXPECT_FALSE(FileCanBeOpened(base + "\\dir"));
    EXPECT_FALSE(FileCanBeOpened(base + "\\missing"));
    EXPECT_FALSE(FileCanBeOpened(base + "\\" + std::string(300, 'x')));
}

// The limit is inclusive: exactly kMaxFileBytes still reads, one byte more does not.
TEST(FileTest, AFileLargerThanTheLimitReadsAsUnreadable) {
    TempTree tree;
    const struct {
        const char* name;
        std::uint64_t size;
        bool read;
    } cases[] = {
        {"at the limit", kMaxFileBytes, true},
        {"one byte over", kMaxFileBytes + 1, false},
        {"64 GiB", std::uint64_t{64} << 30, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tree.Write("user.lcfg", "[GLOBAL]\r\nNAME=Big\r\n");
        // The text stays at the front when the file grows to the wanted size, so at the limit the
        // INI lookup still finds NAME=Big.
        tree.SetSize("user.lcfg", c.size);
        const auto start = std::chrono::steady_clock::now();
        const auto bytes = ReadFileBytes(tree.Text("user.lcfg"));
        EXPECT_EQ(bytes.has_value(), c.read);
        if (bytes) {
            EXPECT_EQ(bytes->size(), kMaxFileBytes);
        } else {
            EXPECT_EQ(ReasonOf(bytes), Reason::TooLarge);
        }
        // ReadProfileString has no way to report a failure here: a file too large gives the same
        // empty text that a lookup without a value would.
        EXPECT_EQ(ReadProfileString(tree.Text("user.lcfg"), "GLOBAL", "NAME"), c.read ? "Big" : "");
        if (!c.read) {
            // Every change of a file refuses one it could not read.
            const std::string path = tree.Text("user.lcfg");
            EXPECT_EQ(ReasonOf(Rewrite(path, "x")), Reason::TooLarge);
            // The expected text does not match the grown file, yet the reason is TooLarge and not
            // ChangedOnDisk: the size is judged before there is anything to compare.
            EXPECT_EQ(ReasonOf(ReplaceFileIfUnchanged(path, "[GLOBAL]", "x")), Reason::TooLarge);
            EXPECT_EQ(ReasonOf(RemoveFileIfUnchanged(path, "[GLOBAL]")), Reason::TooLarge);
            EXPECT_TRUE(tree.Exists("user.lcfg"));
        }
        // Read no further than the limit, however large the file.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    }
}

// A temporary goes only if its name starts with the temporaries' prefix, it is old, nobody holds
// it, and it lies in the directory being written. Four of the rows that stay each break a single
// one of these conditions.
TEST(FileTest, StaleTemporariesAreRemovedByTheNextWriterInTheirDirectory) {
    TempTree tree;
    tree.Write("anna/user.lcfg", "[GLOBAL]\r\n");
    const struct {
        std::string name;
        // The flags are in the order old, held, kept: {true, true, true} is an old file that
        // survives because a writer holds it.
        bool old, held, kept;
    } cases[] = {
        {"anna/.kestrovin-2f1c-1-9a3e", true, false, false},  // left by a crash
        {"anna/.kestrovin-Ab12Cd", true, false, false},       // an older build's name
        {"anna/.kestrovin-2f1d-4-77", true, true, true},      // a writer holds it
        {"anna/.kestrovin-2f1e-2-1b", false, false, true},    // being written now
        {"anna/keep.kestrovin-1", true, false, true},         // not ours
        {"other/.kestrovin-2f1f-3-5", true, false, true},     // another directory
    };
    // The holds live until the end of the test, so the locks are still in force while the save
    // below does its cleanup; a hold dropped inside the loop would leave the held row looking
    // abandoned.
    std::vector<std::unique_ptr<FileHold>> holds;
    for (const auto& c : cases) {
        tree.Write(c.name, "half a profile");
        if (c.old)
            tree.SetAge(c.name, 3600);
        if (c.held)
            holds.push_back(std::make_unique<FileHold>(tree, c.name));
    }
    // The cleanup is a side effect of this ordinary save to anna, which is why the equally old
    // file in the other directory is still there afterwards.
    ASSERT_TRUE(Rewrite(tree.Text("anna/user.lcfg"), "[GLOBAL]\r\nNAME=x\r\n"));
    for (const auto& c : cases)
        EXPECT_EQ(tree.Exists(c.name), c.kept) << c.name;
}

// An existing directory is an error with a reason of its own, not a success, so a caller can tell
// whether it made the directory itself.
TEST(FileTest, CreateOneDirectoryMakesOneLevelOnly) {
    TempTree tree;
    const std::string root = tree.Text();
    EXPECT_TRUE(CreateOneDirectory(root + "\\global"));
    EXPECT_EQ(ReasonOf(CreateOneDirectory(root + "\\global")), Reason::NameTaken);
    // The capitals find the existing global directory, and the backslash at the end is accepted;
    // the next check looks for logs under the small-letter name.
    EXPECT_TRUE(CreateOneDirectory(root + "\\GLOBAL\\logs\\"));
    EXPECT_TRUE(tree.Exists("global/logs"));
    // The parent a is not made on the way: the call fails, and no half of the path is left behind.
    EXPECT_EQ(ReasonOf(CreateOneDirectory(root + "\\a\\b")), Reason::MissingDirectory);
    EXPECT_FALSE(tree.Exists("a"));
    EXPECT_EQ(ReasonOf(CreateOneDirectory(root + "\\" + std::string(300, 'x'))), Reason::BadPath);
}

// The patience given to Open is how long it may wait for another holder. With none at all, a free
// file still opens.
TEST(FileTest, ExclusiveFileAppendsAndWaitsForAHolder) {
    TempTree tree;
    tree.Write("log", "first\n");
    {
        // The handle holds the file until this block ends, so the second Open below meets a holder
        // even though it comes from the same process.
        auto file = ExclusiveFile::Open(tree.Text("log"), std::chrono::milliseconds(0));
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->Append("second\n"));
        // A second open while the first is held fails once its patience runs out.
        EXPECT_EQ(ReasonOf(ExclusiveFile::Open(tree.Text("log"), std::chrono::milliseconds(50))),
                  Reason::HeldByAnother);
    }
    EXPECT_EQ(tree.Read("log"), "first\nsecond\n");
    {
        // Read once it is closed: where the system enforces the exclusive open, nothing
        // else reads the file meanwhile.
        auto created = ExclusiveFile::Open(tree.Text("new.log"), std::chrono::milliseconds(0));
        // Open makes a missing file, but not a missing directory, as the nodir case at the end
        // shows.
        ASSERT_TRUE(created);
        EXPECT_TRUE(created->Append("x"));
    }
    EXPECT_EQ(tree.Read("new.log"), "x");
    EXPECT_EQ(ReasonOf(ExclusiveFile::Open(tree.Text("nodir/x.log"), std::chrono::milliseconds(0))),
              Reason::MissingDirectory);
}

// Fails one step of the replacement at a time, for a file that exists and for one that does not. A
// failed flush must leave "old" in a.ini, which holds only if the flush comes before the rename
// that puts the new bytes in place.
TEST(FileTest, AFailedReplacementLeavesTheOldFileWholeAndNothingElse) {
    // The seam fails a write as a full disk does; a flush or a rename with the system's
    // own input/output error.
    const struct {
        FileOp op;
        Reason reason;
    } cases[] = {{FileOp::Write, Reason::DiskFull},
                 {FileOp::Fsync, Reason::SystemError},
                 {FileOp::Rename, Reason::SystemError}};
    for (const auto& [op, reason] : cases) {
        TempTree tree;
        tree.Write("a.ini", "old");
        auto rewrite = [](std::string& s) {
            s = "new";
            return FileResult();
        };
        // Clears whatever an earlier row or test left in the seam, so that the failure armed next
        // meets this edit.
        ResetFileOps();
        FailFileOp(op, 1);
        EXPECT_EQ(ReasonOf(EditFileAtomically(tree.Text("a.ini"), rewrite)), reason);
        EXPECT_EQ(tree.Read("a.ini"), "old");
        // Armed anew, because the first edit has already met its failure; without this the edit of
        // b.ini would succeed.
        FailFileOp(op, 1);
        EXPECT_EQ(ReasonOf(EditFileAtomically(tree.Text("b.ini"), rewrite)), reason);
        EXPECT_FALSE(tree.Exists("b.ini")) << "a file made only for the lock must go again";
        // The one entry is a.ini. A leftover temporary or a b.ini would make it 2, while the lock
        // file is not counted.
        EXPECT_EQ(EntryCount(tree.Root()), 1) << "a temporary file was left behind";
        ResetFileOps();
    }
}

// A file past the read limit reads as unreadable and refuses every later edit: an edit
// never makes one, of a file that exists or of a new one.
TEST(FileTest, AnEditWhoseResultWouldPassTheReadLimitIsRefused) {
    TempTree tree;
    // Four bytes short of the limit, so that adding 5 passes it by one byte and adding 4 lands
    // exactly on it.
    const std::string nearlyFull(kMaxFileBytes - 4, 'x');
    tree.Write("a.ini", nearlyFull);
    const auto growBy = [](std::size_t n) {
        // The count is captured by value because the returned edit runs after growBy has returned,
        // when a reference to n would dangle.
        return [n](std::string& s) {
            s.append(n, 'y');
            return FileResult();
        };
    };
    EXPECT_EQ(ReasonOf(EditFileAtomically(tree.Text("a.ini"), growBy(5))), Reason::TooLarge);
    // Compared inside EXPECT_TRUE, so that a mismatch does not print two strings of nearly the
    // limit's size, as EXPECT_EQ would.
    EXPECT_TRUE(tree.Read("a.ini") == nearlyFull);
    EXPECT_EQ(ReasonOf(EditFileAtomically(tree.Text("b.ini"),
                                          [](std::string& s) {
                                              s.assign(kMaxFileBytes + 1, 'z');
                                              return FileResult();
                                          })),
              Reason::TooLarge);
    // The expected bytes do match the file, so the refusal can come only from the size of the new
    // contents, not from ChangedOnDisk.
    EXPECT_EQ(ReasonOf(ReplaceFileIfUnchanged(tree.Text("a.ini"), nearlyFull,
                                              std::string(kMaxFileBytes + 1, 'z'))),
              Reason::TooLarge);
    EXPECT_FALSE(tree.Exists("b.ini"));
    EXPECT_EQ(EntryCount(tree.Root()), 1) << "a temporary file was left behind";

    // The same file takes the edit that ends exactly at the limit and can be read back whole, so
    // the limit for writing and the limit for reading agree.
    ASSERT_TRUE(EditFileAtomically(tree.Text("a.ini"), growBy(4)));
    EXPECT_EQ(ReadFileBytes(tree.Text("a.ini"))->size(), kMaxFileBytes);
}

TEST(FileTest, ARecordCutShortIsTakenBack) {
    TempTree tree;
    tree.Write("day.log", "first\n");
    // The record is 108 bytes long, so the failed write leaves 54 of them after "first\n" unless
    // Append cuts the file back to its former end.
    const std::string record = "second " + std::string(100, 'x') + "\n";
    // The test seam's failed write writes half of the bytes, as a full disk does.
    ResetFileOps();
    FailFileOp(FileOp::Write, 1);
    EXPECT_EQ(ReasonOf(AppendRecord(tree.Text("day.log"), record)), Reason::DiskFull);
    // The seam goes back to normal before the next record, which has to reach the disk.
    ResetFileOps();
    EXPECT_EQ(tree.Read("day.log"), "first\n");
    EXPECT_TRUE(AppendRecord(tree.Text("day.log"), "third\n"));
    EXPECT_EQ(tree.Read("day.log"), "first\nthird\n") << "the next record glued onto a torn one";
}

// A writer killed in the middle of its record leaves a line unfinished; the next record
// starts on a line of its own, and a file that ends well gets nothing more than the record.
TEST(FileTest, ARecordAfterAnUnfinishedLineStartsOnALineOfItsOwn) {
    const struct {
        const char* name;
        std::string before, after;
    } cases[] = {
        {"an empty file", "", "next\n"},
        {"a file that ends in a line end", "first\n", "first\nnext\n"},
        {"a record cut off", "first\nhalf a rec", "first\nhalf a rec\nnext\n"},
        {"a line end of Windows", "first\r\n", "first\r\nnext\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        tree.Write("day.log", c.before);
        // The last byte decides. "first\nhalf a rec" ends in a letter, so a line end goes in
        // before the record; "first\r\n" already ends in one and gets nothing; an empty file has
        // no last byte and must not start with a blank line.
        EXPECT_TRUE(AppendRecord(tree.Text("day.log"), "next\n"));
        EXPECT_EQ(tree.Read("day.log"), c.after);
    }
}

// Every writer of a directory locks its lock file, so the file stays where the first
// writer made it: no list shows it, no cleanup takes it for a temporary however old it
// is, and it holds nothing.
TEST(FileTest, TheDirectorysLockFileStaysUnlistedAndEmpty) {
    TempTree tree;
    tree.Write("cfg/race.ucfg", "old");
    ASSERT_TRUE(Rewrite(tree.Text("cfg/race.ucfg"), "new"));
    ASSERT_TRUE(tree.Exists(std::string("cfg/") + std::string(kLockFileName)));
    // Made old so that the next save, which removes old temporaries in its directory, would remove
    // the lock file too if it took it for one.
    tree.SetAge(std::string("cfg/") + std::string(kLockFileName), 3600);
    // The last argument asks for a new file only. Making and then removing it sends two more
    // writers through the lock, and the lock file has to outlast both.
    ASSERT_TRUE(Rewrite(tree.Text("cfg/new.ucfg"), "made", true));
    ASSERT_TRUE(RemoveFileIfUnchanged(tree.Text("cfg/new.ucfg"), "made"));
    EXPECT_TRUE(tree.Exists(std::string("cfg/") + std::string(kLockFileName)));
    EXPECT_EQ(tree.Read(std::string("cfg/") + std::string(kLockFileName)), "");
    EXPECT_FALSE(IsTemporaryName(kLockFileName));
    EXPECT_TRUE(IsTemporaryName(".kestrovin-2f1c-1-9a3e"));
    FileFind find;
    ASSERT_TRUE(find.FindFile(tree.Text("cfg") + "\\*.*"));
    std::vector<std::string> listed;
    while (find.FindNextFile()) {
        if (!find.IsDots())
            listed.push_back(find.GetFileName());
    }
    // Only race.ucfg is left to list: new.ucfg was removed again above, and the loop skips the dot
    // entries.
    EXPECT_EQ(listed, std::vector<std::string>{"race.ucfg"});
    EXPECT_TRUE(find.LeftOut().empty()) << "the lock file was reported as left out";
    EXPECT_EQ(tree.Read("cfg/race.ucfg"), "new");
    // A copy of the directory (a new player's of the template) leaves it where it is.
    tree.MakeDir("copy");
    ASSERT_TRUE(CopyDirectoryQuietly(tree.Text("cfg"), tree.Text("copy")));
    EXPECT_EQ(tree.Read("copy/race.ucfg"), "new");
    EXPECT_FALSE(tree.Exists(std::string("copy/") + std::string(kLockFileName)));
}

// ---- Why a change was refused --------------------------------------------------------

TEST(FileTest, AReadOnlyFileIsNeitherChangedNorAppendedToNorRemoved) {
    // On POSIX systems a rename over a file needs write permission for the directory, not for the
    // file. A save that replaces by rename is therefore not stopped by the system and must look at
    // the file's own read-only state.
    TempTree tree;
    const std::string profile = "[GLOBAL]\r\nNAME=Anna\r\n";
    tree.Write("anna/user.lcfg", profile);
    tree.Write("logs/day.log", "first\n");
    tree.SetReadOnly("anna/user.lcfg");
    tree.SetReadOnly("logs/day.log");
    const std::string file = tree.Text("anna/user.lcfg");
    // The conditional changes are given the bytes the file really holds, so ReadOnly cannot be
    // mistaken for a mismatch.
    const struct {
        const char* name;
        std::function<FileResult()> run;
    } cases[] = {
        {"a save", [&] { return Rewrite(file, "lost"); }},
        {"an INI write", [&] { return WriteProfileString(file, "GLOBAL", "NAME", "Lost"); }},
        {"a conditional replacement", [&] { return ReplaceFileIfUnchanged(file, profile, "x"); }},
        {"a conditional removal", [&] { return RemoveFileIfUnchanged(file, profile); }},
        {"a log record", [&] { return AppendRecord(tree.Text("logs/day.log"), "lost\n"); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReasonOf(c.run()), Reason::ReadOnly) << c.name;
    EXPECT_EQ(tree.Read("anna/user.lcfg"), profile);
    EXPECT_EQ(tree.Read("logs/day.log"), "first\n");
    // Read-only bars changes, not reading: the file still reads in full through the platform's own
    // function.
    EXPECT_EQ(ReadFileBytes(file), profile);
}

TEST(FileTest, AFileHeldLongerThanTheWaitIsReportedAsHeld) {
    TempTree tree;
    const std::string profile = "[GLOBAL]\r\nNAME=Anna\r\n";
    tree.Write("anna/user.lcfg", profile);
    tree.Write("logs/day.log", "first\n");
    const std::string file = tree.Text("anna/user.lcfg");
    // A save waits for the lock of the profile's directory, as another writer holds it.
    auto holdProfile = std::make_unique<FileHold>(tree, "anna", FileHold::Of::Directory);
    auto holdLog = std::make_unique<FileHold>(tree, "logs/day.log");
    EXPECT_EQ(ReasonOf(ExclusiveFile::Open(tree.Text("logs/day.log"), 100ms)),
              Reason::HeldByAnother);
    // Each change waits its whole patience; side by side, the test waits it once.
    const std::function<FileResult()> changes[] = {
        [&] { return Rewrite(file, "lost"); },
        [&] { return ReplaceFileIfUnchanged(file, profile, "lost"); },
        [&] { return RemoveFileIfUnchanged(file, profile); },
    };
    // One slot for each thread, made before they start: no two threads write the same element and
    // the vector does not grow meanwhile, so no lock is needed. A slot still empty at the end
    // would fail the comparison below.
    std::vector<std::optional<Reason>> reasons(std::size(changes));
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < std::size(changes); ++i)
        threads.emplace_back([&, i] { reasons[i] = ReasonOf(changes[i]()); });
    // The reasons may be read only after every thread has been joined.
    for (std::thread& t : threads)
        t.join();
    // The three waits overlap, so the whole takes about one kWritePatience; the 100 ms leave room
    // for timer inaccuracy. A change that gave up at once would fall below this.
    EXPECT_GE(std::chrono::steady_clock::now() - start, kWritePatience - 100ms);
    for (const auto& reason : reasons)
        EXPECT_EQ(reason, Reason::HeldByAnother);
    // Both holds go before the files are read, since a system that enforces an exclusive open
    // would refuse the reads.
    holdProfile.reset();
    holdLog.reset();
    EXPECT_EQ(tree.Read("anna/user.lcfg"), profile);
    EXPECT_EQ(tree.Read("logs/day.log"), "first\n");
}

// The reasons separate a missing last name from a missing directory above it: anna/x gives
// MissingFile, nodir/x gives MissingDirectory. A directory where a file is wanted, and the
// reverse, have reasons of their own, so a message can name what is really wrong.
TEST(FileTest, AFailureNamesWhatIsWrongWithThePlace) {
    TempTree tree;
    tree.Write("anna/user.lcfg", "[GLOBAL]\r\n");
    tree.MakeDir("anna/cfg");
    const auto text = [&](const char* rel) { return tree.Text(rel); };
    const struct {
        const char* name;
        // Calls of different result types share one table because each is brought down to a
        // FileResult; a read drops its bytes through Result().
        std::function<FileResult()> run;
        // The removals pass empty expected bytes, and still a missing file is MissingFile and a
        // directory NotRegularFile: neither counts as an empty file. A key of two blanks counts as
        // no name at all.
        Reason reason;
    } cases[] = {
        {"a read in a missing directory", [&] { return ReadFileBytes(text("nodir/x")).Result(); },
         Reason::MissingDirectory},
        {"a read of a missing file", [&] { return ReadFileBytes(text("anna/x")).Result(); },
         Reason::MissingFile},
        {"a save in a missing directory", [&] { return Rewrite(text("nodir/x"), "x"); },
         Reason::MissingDirectory},
        {"a new file in a missing directory",
         [&] { return ReplaceFileIfUnchanged(text("nodir/x"), std::nullopt, "x"); },
         Reason::MissingDirectory},
        {"a log in a missing directory", [&] { return AppendRecord(text("nodir/x.log"), "x"); },
         Reason::MissingDirectory},
        {"a replacement of a missing file",
         [&] { return ReplaceFileIfUnchanged(text("anna/x"), "old", "new"); }, Reason::MissingFile},
        {"a removal of a missing file", [&] { return RemoveFileIfUnchanged(text("anna/x"), ""); },
         Reason::MissingFile},
        {"a rename of a missing directory",
         [&] { return RenameDirectory(text("nodir"), text("other")); }, Reason::MissingDirectory},
        {"a rename into a missing directory",
         [&] { return RenameDirectory(text("anna/cfg"), text("nodir/cfg")); },
         Reason::MissingDirectory},
        {"a copy of a missing file",
         [&] { return CopyFileWhole(tree.Host("anna/x"), tree.Host("anna/y")); },
         Reason::MissingFile},
        {"a copy into a missing directory",
         [&] { return CopyFileWhole(tree.Host("anna/user.lcfg"), tree.Host("nodir/y")); },
         Reason::MissingDirectory},
        {"a read of a directory", [&] { return ReadFileBytes(text("anna/cfg")).Result(); },
         Reason::NotRegularFile},
        {"a save of a directory", [&] { return Rewrite(text("anna/cfg"), "x"); },
         Reason::NotRegularFile},
        {"a log that is a directory", [&] { return AppendRecord(text("anna/cfg"), "x"); },
         Reason::NotRegularFile},
        {"a removal of a directory", [&] { return RemoveFileIfUnchanged(text("anna/cfg"), ""); },
         Reason::NotRegularFile},
        {"a rename of a file as a directory",
         [&] { return RenameDirectory(text("anna/user.lcfg"), text("anna/u")); },
         Reason::NotDirectory},
        {"a read of a path too long",
         [&] { return ReadFileBytes(text("anna/") + std::string(300, 'x')).Result(); },
         Reason::BadPath},
        {"an INI write naming no key",
         [&] { return WriteProfileString(text("anna/user.lcfg"), "GLOBAL", "  ", "x"); },
         Reason::EmptyName},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReasonOf(c.run()), c.reason) << c.name;
    // No failed save, log, rename or copy may make the directory it missed.
    EXPECT_FALSE(tree.Exists("nodir"));
    EXPECT_EQ(tree.Read("anna/user.lcfg"), "[GLOBAL]\r\n");
    // The two entries are user.lcfg and cfg, both there from the start; a leftover x, y, u or
    // temporary would raise the count.
    EXPECT_EQ(EntryCount(tree.Host("anna")), 2) << "something was left in the directory";
}

// ---- Changes that expect what a file holds ----------------------------------------------

TEST(FileTest, AConditionalReplacementChangesOnlyTheBytesItExpects) {
    const struct {
        const char* name;
        std::optional<std::string> file;  // none: missing
        // An expected value of none means that no file may be there, while an empty string means a
        // file that exists and holds nothing. The two must not be mixed up: over an existing file,
        // the first gives NameTaken.
        std::optional<std::string> expected;
        std::optional<Reason> reason;  // none: replaced
        std::optional<std::string> after;
    } cases[] = {
        {"unchanged", "old", "old", std::nullopt, "new"},
        {"changed meanwhile", "theirs", "old", Reason::ChangedOnDisk, "theirs"},
        {"an empty file, as expected", "", "", std::nullopt, "new"},
        {"removed meanwhile", std::nullopt, "old", Reason::MissingFile, std::nullopt},
        {"made where none is", std::nullopt, std::nullopt, std::nullopt, "new"},
        {"made meanwhile", "theirs", std::nullopt, Reason::NameTaken, "theirs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        tree.MakeDir("cfg");
        if (c.file)
            tree.Write("cfg/race.ucfg", *c.file);
        // The view points into the table's string, which outlives the call. The conversion is
        // spelled out so that none stays none and does not turn into an empty view.
        const std::optional<std::string_view> expected =
            c.expected ? std::optional<std::string_view>(*c.expected) : std::nullopt;
        EXPECT_EQ(ReasonOf(ReplaceFileIfUnchanged(tree.Text("cfg/race.ucfg"), expected, "new")),
                  c.reason);
        EXPECT_EQ(tree.Exists("cfg/race.ucfg"), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(tree.Read("cfg/race.ucfg"), *c.after);
        }
        // For "removed meanwhile" the count must be 0: a replacement that finds its file gone does
        // not bring it back.
        EXPECT_EQ(EntryCount(tree.Host("cfg")), c.after ? 1 : 0) << "a temporary was left";
    }
}

// The comparison is what guards another writer's work: other.ucfg holds "theirs" where "old" is
// expected, so it stays.
TEST(FileTest, AConditionalRemovalRemovesOnlyTheBytesItExpects) {
    TempTree tree;
    tree.Write("cfg/race.ucfg", "old");
    tree.Write("cfg/other.ucfg", "theirs");
    EXPECT_EQ(ReasonOf(RemoveFileIfUnchanged(tree.Text("cfg/other.ucfg"), "old")),
              Reason::ChangedOnDisk);
    EXPECT_EQ(tree.Read("cfg/other.ucfg"), "theirs");
    EXPECT_TRUE(RemoveFileIfUnchanged(tree.Text("cfg/race.ucfg"), "old"));
    EXPECT_FALSE(tree.Exists("cfg/race.ucfg"));
    // Removing the same file twice is reported, not passed over as already done.
    EXPECT_EQ(ReasonOf(RemoveFileIfUnchanged(tree.Text("cfg/race.ucfg"), "old")),
              Reason::MissingFile);
    // The one entry left is other.ucfg, untouched by either removal of race.ucfg.
    EXPECT_EQ(EntryCount(tree.Host("cfg")), 1);
}

// A path typed in other letters names the file and the directory that exist, as Windows'
// disks do: no second file beside them.
TEST(FileTest, AChangeInOtherLettersChangesTheFileThatExists) {
    const struct {
        const char* name;
        const char* typed;
        std::function<FileResult(const std::string&)> change;
        std::optional<Reason> reason;      // none: done
        std::optional<std::string> after;  // none: removed
    } cases[] = {
        {"a replacement of a file named in capitals", "users/anna/cfg/RACE.UCFG",
         [](const std::string& p) { return ReplaceFileIfUnchanged(p, "old", "new"); },
         std::nullopt, "new"},
        {"an edit through a directory in capitals", "USERS/Anna/CFG/race.ucfg",
         [](const std::string& p) { return Rewrite(p, "new"); }, std::nullopt, "new"},
        {"a file made anew where it exists in other letters", "users/anna/cfg/Race.Ucfg",
         [](const std::string& p) { return ReplaceFileIfUnchanged(p, std::nullopt, "new"); },
         Reason::NameTaken, "old"},
        {"a removal of a file named in capitals", "users/anna/cfg/RACE.ucfg",
         [](const std::string& p) { return RemoveFileIfUnchanged(p, "old"); }, std::nullopt,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        tree.Write("users/anna/cfg/race.ucfg", "old");
        EXPECT_EQ(ReasonOf(c.change(tree.Text(c.typed))), c.reason);
        // The file is looked up under its first spelling, so a change through RACE.UCFG has to
        // keep the name race.ucfg on disk as well as its single entry.
        EXPECT_EQ(tree.Exists("users/anna/cfg/race.ucfg"), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(tree.Read("users/anna/cfg/race.ucfg"), *c.after);
        }
        EXPECT_EQ(EntryCount(tree.Host("users/anna/cfg")), c.after ? 1 : 0)
            << "a second file or a temporary was left";
        // On a disk that tells letters apart, a path taken literally could make a second directory
        // beside anna; the count of 1 rules that out.
        EXPECT_EQ(EntryCount(tree.Host("users")), 1);
    }
}

// Any entry with the new name makes it taken, a plain file as much as a directory, and after a
// refusal both sides keep their contents.
TEST(FileTest, ADirectoryIsRenamedOnlyToAFreeName) {
    TempTree tree;
    tree.Write("users/anna/user.lcfg", "anna");
    tree.Write("users/boris/user.lcfg", "boris");
    tree.Write("users/notes.txt", "notes");
    const auto text = [&](const char* rel) { return tree.Text(rel); };
    EXPECT_EQ(ReasonOf(RenameDirectory(text("users/anna"), text("users/boris"))),
              Reason::NameTaken);
    EXPECT_EQ(ReasonOf(RenameDirectory(text("users/anna"), text("users/notes.txt"))),
              Reason::NameTaken);
    EXPECT_EQ(tree.Read("users/anna/user.lcfg"), "anna");
    EXPECT_EQ(tree.Read("users/boris/user.lcfg"), "boris");
    EXPECT_EQ(tree.Read("users/notes.txt"), "notes");

    // The directory moves with what is in it: the profile reads the same under the new name, and
    // the old name is gone.
    EXPECT_TRUE(RenameDirectory(text("users/anna"), text("users/anne")));
    EXPECT_FALSE(tree.Exists("users/anna"));
    EXPECT_EQ(tree.Read("users/anne/user.lcfg"), "anna");
}

// ---- A full disk ------------------------------------------------------------------------

TEST(FileTest, AFullDiskFailsASaveARecordAndACopyAndLeavesEveryFileWhole) {
    std::string why;
    const auto disk = testing_support::FullDisk::Make(256 * 1024, why);
    // Without a small disk to fill, the test is skipped with the reason and returns here, before
    // the disk is used.
    if (!disk)
        GTEST_SKIP() << "no disk to fill here: " << why;
    TempTree tree(disk->Root());
    const std::string profile = "[GLOBAL]\r\nNAME=Anna\r\n";
    tree.Write("anna/user.lcfg", profile);
    tree.Write("logs/day.log", "first\n");
    // Filled only after the files above are written, since they need room themselves.
    disk->Fill();
    // 20017 bytes, more than the unused rest of a 4 KiB block can take. A short record could still
    // fit behind "first\n" on a full disk and would not fail.
    const std::string large = "[GLOBAL]\r\nNAME=" + std::string(20000, 'n') + "\r\n";
    const std::string file = tree.Text("anna/user.lcfg");
    EXPECT_EQ(ReasonOf(Rewrite(file, large)), Reason::DiskFull);
    EXPECT_EQ(ReasonOf(ReplaceFileIfUnchanged(file, profile, large)), Reason::DiskFull);
    EXPECT_EQ(ReasonOf(Rewrite(tree.Text("anna/new.lcfg"), large, /*createOnly=*/true)),
              Reason::DiskFull);
    EXPECT_EQ(ReasonOf(AppendRecord(tree.Text("logs/day.log"), large)), Reason::DiskFull);
    // The log is just 6 bytes long, but its copy is a new file and needs space of its own, so even
    // this fails.
    EXPECT_EQ(ReasonOf(CopyFileWhole(tree.Host("logs/day.log"), tree.Host("anna/copy.log"))),
              Reason::DiskFull);
    EXPECT_EQ(tree.Read("anna/user.lcfg"), profile);
    EXPECT_EQ(tree.Read("logs/day.log"), "first\n") << "a record cut short was left";
    // Only user.lcfg remains: new.lcfg and copy.log must be gone, not left empty or cut short.
    EXPECT_EQ(EntryCount(tree.Host("anna")), 1) << "a temporary or a part was left";
}

}  // namespace
}  // namespace platform
