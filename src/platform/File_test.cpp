/*
 * Exercises file reading, atomic edits, exclusive appends and directory creation against real
 * files. The tests build their own TempTree, pass its path texts to the functions under test, then
 * look at the tree directly, so a wrong return value and a wrong state on disk are caught
 * separately. Failure tests arm a fault with FailFileOp, which lives outside the tree: it has to
 * be armed just before the call it should hit, and ResetFileOps clears it afterwards.
 */
#include "platform/File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/IniFile.h"
#include "testing/FileEdits.h"
#include "testing/FileHold.h"
#include "testing/TempTree.h"

namespace platform {
namespace {

using testing_support::AppendRecord;
using testing_support::FileHold;
using testing_support::Rewrite;
using testing_support::TempTree;
using namespace std::chrono_literals;

TEST(FileTest, FileCanBeOpenedOnlyForReadableRegularFiles) {
    TempTree tree;
    tree.Write("base/users/default/user.lcfg", "[GLOBAL]\r\n");
    tree.MakeDir("base/dir");
    const std::string base = tree.Text("base");
    EXPECT_TRUE(FileCanBeOpened(base + "\\users\\default\\user.lcfg"));
    // A doubled separator and a different letter case still have to reach the file written above.
    EXPECT_TRUE(FileCanBeOpened(base + "\\\\users\\DEFAULT\\User.lcfg"));
    EXPECT_FALSE(FileCanBeOpened(base + "\\dir"));
    EXPECT_FALSE(FileCanBeOpened(base + "\\missing"));
    // A name of 300 characters is longer than common file systems allow for one component; the
    // answer has to be a plain false.
    EXPECT_FALSE(FileCanBeOpened(base + "\\" + std::string(300, 'x')));
}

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
        // Resized after the text is written, so the profile's start stays in place and size alone
        // decides whether it can be read.
        tree.SetSize("user.lcfg", c.size);
        const auto start = std::chrono::steady_clock::now();
        const auto bytes = ReadFileBytes(tree.Text("user.lcfg"));
        EXPECT_EQ(bytes.has_value(), c.read);
        if (bytes) {
            EXPECT_EQ(bytes->size(), kMaxFileBytes);
        }
        EXPECT_EQ(ReadProfileString(tree.Text("user.lcfg"), "GLOBAL", "NAME"), c.read ? "Big" : "");
        if (!c.read) {
            // An edit starts from the current contents, so it must stop when they cannot be read;
            // going on would replace the whole file with "x".
            EXPECT_FALSE(Rewrite(tree.Text("user.lcfg"), "x"))
                << "a file too large to read was edited";
        }
        // Read no further than the limit, however large the file.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    }
}

TEST(FileTest, StaleTemporariesAreRemovedByTheNextWriterInTheirDirectory) {
    TempTree tree;
    tree.Write("anna/user.lcfg", "[GLOBAL]\r\n");
    const struct {
        std::string name;
        bool old, held, kept;
    } cases[] = {
        {"anna/.kestrovin-2f1c-1-9a3e", true, false, false},  // left by a crash
        {"anna/.kestrovin-Ab12Cd", true, false, false},       // an older build's name
        {"anna/.kestrovin-2f1d-4-77", true, true, true},      // a writer holds it
        {"anna/.kestrovin-2f1e-2-1b", false, false, true},    // being written now
        {"anna/keep.kestrovin-1", true, false, true},         // not ours
        {"other/.kestrovin-2f1f-3-5", true, false, true},     // another directory
    };
    // The holds must outlive the loop: the held temporary has to be in use still when Rewrite does
    // its cleanup below.
    std::vector<std::unique_ptr<FileHold>> holds;
    for (const auto& c : cases) {
        tree.Write(c.name, "half a profile");
        if (c.old)
            tree.SetAge(c.name, 3600);
        if (c.held)
            holds.push_back(std::make_unique<FileHold>(tree, c.name));
    }
    // Cleanup covers the directory of the file being written, so this call may clear "anna" but
    // must leave the equally old entry in "other".
    ASSERT_TRUE(Rewrite(tree.Text("anna/user.lcfg"), "[GLOBAL]\r\nNAME=x\r\n"));
    for (const auto& c : cases)
        EXPECT_EQ(tree.Exists(c.name), c.kept) << c.name;
}

TEST(FileTest, CreateOneDirectoryMakesOneLevelOnly) {
    TempTree tree;
    const std::string root = tree.Text();
    EXPECT_TRUE(CreateOneDirectory(root + "\\global"));
    EXPECT_FALSE(CreateOneDirectory(root + "\\global"));  // exists
    // The parent is found despite its different case, and the trailing separator does not count as
    // a further level.
    EXPECT_TRUE(CreateOneDirectory(root + "\\GLOBAL\\logs\\"));
    EXPECT_TRUE(tree.Exists("global/logs"));
    EXPECT_FALSE(CreateOneDirectory(root + "\\a\\b"));
    EXPECT_FALSE(tree.Exists("a"));
}

TEST(FileTest, ExclusiveFileAppendsAndWaitsForAHolder) {
    TempTree tree;
    tree.Write("log", "first\n");
    {
        // With no patience the open is still tried once; zero rules out waiting, not opening.
        auto file = ExclusiveFile::Open(tree.Text("log"), std::chrono::milliseconds(0));
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->Append("second\n"));
        // A second open while the first is held fails once its patience runs out.
        EXPECT_FALSE(ExclusiveFile::Open(tree.Text("log"), std::chrono::milliseconds(50)));
    }
    EXPECT_EQ(tree.Read("log"), "first\nsecond\n");
    {
        // Read once it is closed: where the system enforces the exclusive open, nothing
        // else reads the file meanwhile.
        auto created = ExclusiveFile::Open(tree.Text("new.log"), std::chrono::milliseconds(0));
        ASSERT_TRUE(created);
        EXPECT_TRUE(created->Append("x"));
    }
    EXPECT_EQ(tree.Read("new.log"), "x");
    // A missing file is created by the open, as with new.log, but a missing directory is not.
    EXPECT_FALSE(ExclusiveFile::Open(tree.Text("nodir/x.log"), std::chrono::milliseconds(0)));
}

// Counts the direct entries of a directory; a subdirectory counts as one, whatever it holds.
int EntryCount(const std::string& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

TEST(FileTest, AFailedReplacementLeavesTheOldFileWholeAndNothingElse) {
    // These are the steps a replacement passes through in turn: fill the temporary, flush it, give
    // it the final name. A failure at any of them must look the same from outside.
    for (FileOp op : {FileOp::Write, FileOp::Fsync, FileOp::Rename}) {
        TempTree tree;
        tree.Write("a.ini", "old");
        auto rewrite = [](std::string& s) {
            s = "new";
            return true;
        };
        ResetFileOps();
        FailFileOp(op, 1);
        EXPECT_FALSE(EditFileAtomically(tree.Text("a.ini"), rewrite));
        EXPECT_EQ(tree.Read("a.ini"), "old");
        // Armed anew for the second edit, so that creating a file meets the same failure as
        // replacing one.
        FailFileOp(op, 1);
        EXPECT_FALSE(EditFileAtomically(tree.Text("b.ini"), rewrite));
        EXPECT_FALSE(tree.Exists("b.ini")) << "a file made only for the lock must go again";
        // The one entry is a.ini, so this also catches a leftover lock file.
        EXPECT_EQ(EntryCount(tree.Root()), 1) << "a temporary file was left behind";
        ResetFileOps();
    }
}

// A file past the read limit reads as unreadable and refuses every later edit: an edit
// never makes one, of a file that exists or of a new one.
TEST(FileTest, AnEditWhoseResultWouldPassTheReadLimitIsRefused) {
    TempTree tree;
    // Four bytes below the limit: adding 4 lands exactly on it and is allowed, adding 5 passes it
    // by one.
    const std::string nearlyFull(kMaxFileBytes - 4, 'x');
    tree.Write("a.ini", nearlyFull);
    const auto growBy = [](std::size_t n) {
        // The count is captured by value because the returned lambda outlives growBy's parameter.
        return [n](std::string& s) {
            s.append(n, 'y');
            return true;
        };
    };
    EXPECT_FALSE(EditFileAtomically(tree.Text("a.ini"), growBy(5)));
    // Compared inside EXPECT_TRUE so that a mismatch does not print both huge strings.
    EXPECT_TRUE(tree.Read("a.ini") == nearlyFull);
    EXPECT_FALSE(EditFileAtomically(tree.Text("b.ini"), [](std::string& s) {
        s.assign(kMaxFileBytes + 1, 'z');
        return true;
    }));
    EXPECT_FALSE(tree.Exists("b.ini"));
    EXPECT_EQ(EntryCount(tree.Root()), 1) << "a temporary file was left behind";

    // Relies on the refused edit having left a.ini at its old length; otherwise these 4 bytes
    // would not fit.
    ASSERT_TRUE(EditFileAtomically(tree.Text("a.ini"), growBy(4)));
    EXPECT_EQ(ReadFileBytes(tree.Text("a.ini"))->size(), kMaxFileBytes);
}

TEST(FileTest, ARecordCutShortIsTakenBack) {
    TempTree tree;
    tree.Write("day.log", "first\n");
    // The record is 7 + 100 + 1 = 108 bytes, so the failed write leaves 54 of them behind the 6
    // bytes of "first\n". Append has to cut the file back to 6.
    const std::string record = "second " + std::string(100, 'x') + "\n";
    // The test seam's failed write writes half of the bytes, as a full disk does.
    ResetFileOps();
    FailFileOp(FileOp::Write, 1);
    EXPECT_FALSE(AppendRecord(tree.Text("day.log"), record));
    ResetFileOps();
    EXPECT_EQ(tree.Read("day.log"), "first\n");
    // The append after the failure shows that the file's end is back where the first record
    // stopped.
    EXPECT_TRUE(AppendRecord(tree.Text("day.log"), "third\n"));
    EXPECT_EQ(tree.Read("day.log"), "first\nthird\n") << "the next record glued onto a torn one";
}

}  // namespace
}  // namespace platform
