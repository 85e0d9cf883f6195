/*
 * Checks the results of CopyDirectoryContents through TempTree alone, without system calls: what
 * arrives in the target, what is replaced, and when the answer is false.
 */
#include "platform/ShellCopy.h"

#include <gtest/gtest.h>

#include "testing/TempTree.h"

namespace platform {
namespace {

using testing_support::TempTree;

TEST(ShellCopyTest, CopiesEverythingRecursivelyAndReplacesWhatIsThere) {
    TempTree tree;
    tree.Write("base/users/default/user.lcfg", "[GLOBAL]\r\nNAME=Template\r\n");
    tree.Write("base/users/default/cfg/race.ucfg", "[GLOBAL]\r\nNAME=Race\r\n");
    tree.Write("base/users/default/cfg/sub/deep.txt", "deep");
    // A name outside ASCII has to survive the conversion between path text and the system's own
    // names.
    tree.Write("base/users/default/Файл.txt", "cyrillic");
    tree.MakeDir("base/users/default/empty");
    // An older file under the same name must give way to the template's.
    tree.Write("base/users/user_0502143015/user.lcfg", "old");
    ASSERT_TRUE(CopyDirectoryContents(tree.Text("base/users/default"),
                                      tree.Text("base/users/user_0502143015")));
    EXPECT_EQ(tree.Read("base/users/user_0502143015/user.lcfg"), "[GLOBAL]\r\nNAME=Template\r\n");
    EXPECT_EQ(tree.Read("base/users/user_0502143015/cfg/race.ucfg"), "[GLOBAL]\r\nNAME=Race\r\n");
    EXPECT_EQ(tree.Read("base/users/user_0502143015/cfg/sub/deep.txt"), "deep");
    EXPECT_EQ(tree.Read("base/users/user_0502143015/Файл.txt"), "cyrillic");
    // An empty directory is copied although it holds no file to bring it along.
    EXPECT_TRUE(tree.Exists("base/users/user_0502143015/empty"));
    // The contents go into the target, not the source directory itself as a new level.
    EXPECT_FALSE(tree.Exists("base/users/user_0502143015/default"));
    EXPECT_EQ(tree.Read("base/users/default/user.lcfg"), "[GLOBAL]\r\nNAME=Template\r\n");
}

TEST(ShellCopyTest, StopsWhenAskedAndFailsWithoutATarget) {
    TempTree tree;
    tree.Write("from/a", "1");
    tree.Write("from/b", "2");
    tree.MakeDir("to");
    // The callback refuses at its first call, which comes before any file, so neither may appear.
    EXPECT_FALSE(CopyDirectoryContents(tree.Text("from"), tree.Text("to"),
                                       [](const CopyProgress&) { return false; }));
    EXPECT_FALSE(tree.Exists("to/a") || tree.Exists("to/b"));
    EXPECT_FALSE(CopyDirectoryContents(tree.Text("from"), tree.Text("missing")));
    EXPECT_FALSE(CopyDirectoryContents(tree.Text("nothing"), tree.Text("to")));
}

}  // namespace
}  // namespace platform
