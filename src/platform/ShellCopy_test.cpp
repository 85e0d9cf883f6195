/*
 * Checks what the directory copy promises on each platform, using only its public functions and a
 * temporary tree. The same expectations are put to the copy that may show a window and to the
 * quiet one where both should agree. The failure list is examined for the quiet copy only, since
 * the other may leave the reporting of single files to the shell.
 */
#include "platform/ShellCopy.h"

#include <gtest/gtest.h>

#include "platform/PathMap.h"
#include "testing/TempTree.h"

namespace platform {
namespace {

using testing_support::TempTree;

TEST(ShellCopyTest, CopiesEverythingRecursivelyAndReplacesWhatIsThere) {
    // On Windows the two functions take different routes; on POSIX the quiet one calls the other
    // without a progress function.
    for (const bool quietly : {false, true}) {
        SCOPED_TRACE(quietly ? "without a window" : "the shell's copy");
        TempTree tree;
        tree.Write("base/users/default/user.lcfg", "[GLOBAL]\r\nNAME=Template\r\n");
        tree.Write("base/users/default/cfg/race.ucfg", "[GLOBAL]\r\nNAME=Race\r\n");
        tree.Write("base/users/default/cfg/sub/deep.txt", "deep");
        tree.Write("base/users/default/Файл.txt", "cyrillic");
        // An empty directory has no file that would bring it along, so it must be created for its
        // own sake.
        tree.MakeDir("base/users/default/empty");
        // Already in the target under the same name, so the copy has to replace it without asking.
        tree.Write("base/users/user_0502143015/user.lcfg", "old");
        ASSERT_TRUE(quietly ? CopyDirectoryQuietly(tree.Text("base/users/default"),
                                                   tree.Text("base/users/user_0502143015"))
                            : CopyDirectoryContents(tree.Text("base/users/default"),
                                                    tree.Text("base/users/user_0502143015")));
        EXPECT_EQ(tree.Read("base/users/user_0502143015/user.lcfg"),
                  "[GLOBAL]\r\nNAME=Template\r\n");
        EXPECT_EQ(tree.Read("base/users/user_0502143015/cfg/race.ucfg"),
                  "[GLOBAL]\r\nNAME=Race\r\n");
        EXPECT_EQ(tree.Read("base/users/user_0502143015/cfg/sub/deep.txt"), "deep");
        EXPECT_EQ(tree.Read("base/users/user_0502143015/Файл.txt"), "cyrillic");
        EXPECT_TRUE(tree.Exists("base/users/user_0502143015/empty"));
        // The contents go into the target, not the source directory itself as a new level.
        EXPECT_FALSE(tree.Exists("base/users/user_0502143015/default"));
        EXPECT_EQ(tree.Read("base/users/default/user.lcfg"), "[GLOBAL]\r\nNAME=Template\r\n");
    }
}

// Without a window nobody sees the shell's own report: each file left out is named with
// why, and the rest is copied.
TEST(ShellCopyTest, ACopyWithoutAWindowNamesEachFileItLeftOutWithItsReason) {
    TempTree tree;
    tree.Write("from/a.txt", "a");
    tree.Write("from/cfg/b.ucfg", "b");
    tree.Write("from/cfg/c.ucfg", "c");
    tree.MakeDir("to/cfg/b.ucfg");  // a directory where the file is to go
    std::vector<CopyFailure> failed;
    EXPECT_FALSE(CopyDirectoryQuietly(tree.Text("from"), tree.Text("to"), &failed));
    // "to/cfg" exists already as the parent of the obstacle. An existing directory is no failure,
    // so only the file is listed.
    ASSERT_EQ(failed.size(), 1u);
    // The path is the source's, although what stands in the way is in the target.
    EXPECT_EQ(failed[0].path, *FullPathName(tree.Text("from/cfg/b.ucfg")));
    EXPECT_NE(failed[0].failure.reason, FileFailure::Reason::SystemError);
    EXPECT_EQ(tree.Read("to/a.txt"), "a");
    EXPECT_EQ(tree.Read("to/cfg/c.ucfg"), "c");

    // The copy appends to the list and does not empty it, so the earlier entry would be counted
    // again.
    failed.clear();
    EXPECT_FALSE(CopyDirectoryQuietly(tree.Text("nothing"), tree.Text("to"), &failed));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].failure.reason, FileFailure::Reason::MissingDirectory);
}

TEST(ShellCopyTest, StopsWhenAskedAndFailsWithoutATarget) {
    TempTree tree;
    tree.Write("from/a", "1");
    tree.Write("from/b", "2");
    tree.MakeDir("to");
    // The first call comes before anything is copied, so refusing there leaves the target without
    // either file.
    EXPECT_FALSE(CopyDirectoryContents(tree.Text("from"), tree.Text("to"),
                                       [](const CopyProgress&) { return false; }));
    EXPECT_FALSE(tree.Exists("to/a") || tree.Exists("to/b"));
    // A missing target is not created. With no failure list passed, the result alone tells of it.
    EXPECT_FALSE(CopyDirectoryContents(tree.Text("from"), tree.Text("missing")));
    EXPECT_FALSE(CopyDirectoryContents(tree.Text("nothing"), tree.Text("to")));
}

}  // namespace
}  // namespace platform
