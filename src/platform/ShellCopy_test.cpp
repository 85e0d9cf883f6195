#include "platform/ShellCopy.h"

#include <gtest/gtest.h>

#include "testing/TempTree.h"

namespace platform {
namespace {

using testing_support::TempTree;

TEST(ShellCopyTest, StopsWhenAskedAndFailsWithoutATarget) {
    TempTree tree;
    tree.Write("from/a", "1");
    tree.Write("from/b", "2");
    tree.MakeDir("to");
    EXPECT_FALSE(CopyDirectoryContents(tree.Text("from"), tree.Text("to"),
                                       [](const CopyProgress&) { return false; }));
    EXPECT_FALSE(tree.Exists("to/a") || tree.Exists("to/b"));
    EXPECT_FALSE(CopyDirectoryContents(tree.Text("from"), tree.Text("missing")));
    EXPECT_FALSE(CopyDirectoryContents(tree.Text("nothing"), tree.Text("to")));
}

}  // namespace
}  // namespace platform
