// The template copy through the shell: everything inside the template, recursively, into
// the new player's directory.

#include <gtest/gtest.h>

#include "platform/ShellCopy.h"
#include "testing/TempTree.h"

namespace platform {
namespace {

using testing_support::TempTree;

TEST(ShellCopyWin32Test, TheShellCopiesEverythingRecursivelyAndReplacesWhatIsThere) {
    TempTree tree;
    tree.Write("base/users/default/user.lcfg", "[GLOBAL]\r\nNAME=Template\r\n");
    tree.Write("base/users/default/cfg/race.ucfg", "[GLOBAL]\r\nNAME=Race\r\n");
    tree.Write("base/users/default/cfg/sub/deep.txt", "deep");
    tree.Write("base/users/default/Файл.txt", "cyrillic");
    tree.MakeDir("base/users/default/empty");
    tree.Write("base/users/user_0502143015/user.lcfg", "old");
    int asked = 0;
    ASSERT_TRUE(CopyDirectoryContents(tree.Text("base/users/default"),
                                      tree.Text("base/users/user_0502143015"),
                                      [&](const CopyProgress&) { return ++asked, true; }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(tree.Read("base/users/user_0502143015/user.lcfg"), "[GLOBAL]\r\nNAME=Template\r\n");
    EXPECT_EQ(tree.Read("base/users/user_0502143015/cfg/race.ucfg"), "[GLOBAL]\r\nNAME=Race\r\n");
    EXPECT_EQ(tree.Read("base/users/user_0502143015/cfg/sub/deep.txt"), "deep");
    EXPECT_EQ(tree.Read("base/users/user_0502143015/Файл.txt"), "cyrillic");
    EXPECT_TRUE(tree.Exists("base/users/user_0502143015/empty"));
    EXPECT_FALSE(tree.Exists("base/users/user_0502143015/default"));
    EXPECT_EQ(tree.Read("base/users/default/user.lcfg"), "[GLOBAL]\r\nNAME=Template\r\n");
}

TEST(ShellCopyWin32Test, AnEmptyTemplateCopiesNothingAndAMissingOneIsNamed) {
    TempTree tree;
    tree.MakeDir("empty");
    tree.MakeDir("to");
    std::vector<std::string> failed;
    EXPECT_TRUE(CopyDirectoryContents(tree.Text("empty"), tree.Text("to"), {}, &failed));
    EXPECT_TRUE(failed.empty());
    EXPECT_FALSE(
        CopyDirectoryContents(tree.Text("nothing") + "\\.\\", tree.Text("to"), {}, &failed));
    EXPECT_EQ(failed, std::vector<std::string>{tree.Text("nothing")});
}

}  // namespace
}  // namespace platform
