// The template copy through the shell: everything inside the template, recursively, into
// the new player's directory.

#include <gtest/gtest.h>

#include "platform/ShellCopy.h"
#include "testing/TempTree.h"

namespace platform {
namespace {

using testing_support::TempTree;

TEST(ShellCopyWin32Test, TheShellIsAskedForProgressOnce) {
    // The shell shows its own progress; the callback only hears that the copy began.
    TempTree tree;
    tree.Write("from/a", "1");
    tree.Write("from/sub/b", "2");
    tree.MakeDir("to");
    int asked = 0;
    ASSERT_TRUE(CopyDirectoryContents(tree.Text("from"), tree.Text("to"),
                                      [&](const CopyProgress&) { return ++asked, true; }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(tree.Read("to/sub/b"), "2");
}

TEST(ShellCopyWin32Test, AnEmptyTemplateCopiesNothingAndAMissingOneIsNamed) {
    TempTree tree;
    tree.MakeDir("empty");
    tree.MakeDir("to");
    std::vector<CopyFailure> failed;
    EXPECT_TRUE(CopyDirectoryContents(tree.Text("empty"), tree.Text("to"), {}, &failed));
    EXPECT_TRUE(failed.empty());
    EXPECT_FALSE(
        CopyDirectoryContents(tree.Text("nothing") + "\\.\\", tree.Text("to"), {}, &failed));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].path, tree.Text("nothing"));
    EXPECT_EQ(failed[0].failure.reason, FileFailure::Reason::MissingDirectory);
}

}  // namespace
}  // namespace platform
