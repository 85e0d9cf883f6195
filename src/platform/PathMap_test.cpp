/*
 * Checks that relative texts are resolved against the process's current directory, which is moved
 * into a temporary tree for the purpose.
 */
#include "platform/PathMap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "testing/TempTree.h"

namespace platform {
namespace {

using testing_support::TempTree;

TEST(PathTest, RelativePathsResolveAgainstTheCurrentDirectory) {
    TempTree tree;
    tree.MakeDir("system");
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(tree.Root().c_str()), 0);
    EXPECT_EQ(FullPathName("system\\kestrovin.ini"), tree.Text("system/kestrovin.ini"));
    EXPECT_EQ(HostPath("system\\..\\base"), tree.Host("base"));
    EXPECT_EQ(HostPath("."), tree.Root());
    // The directory belongs to the whole process, so later tests need it put back.
    ASSERT_EQ(chdir(old), 0);
}

}  // namespace
}  // namespace platform
