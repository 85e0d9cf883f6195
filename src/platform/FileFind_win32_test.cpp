// The directory search over the system's own: what entries are, which names are never
// yielded, and the identity that lets a walk visit each directory once.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/FileFind.h"
#include "platform/Text.h"
#include "testing/TempTree.h"

namespace platform {
namespace {

using testing_support::Cp;
using testing_support::TempTree;

// Each entry's three flags are gathered under its name and the whole map is compared, so a missing
// or extra entry fails as well as a wrong flag, while the order the system gives does not matter.
TEST(FileFindWin32Test, DotsCountAsMatchesAndDirectoriesAreTold) {
    TempTree tree;
    tree.MakeDir("d/sub");
    tree.MakeDir("d/Папка");
    tree.Write("d/f", "");
    tree.Write("d/Файл", "");
    FileFind find;
    ASSERT_TRUE(find.FindFile(tree.Text("d") + "\\*.*"));
    std::map<std::string, std::vector<bool>> seen;  // name -> dots, directory, link
    while (find.FindNextFile())
        seen[find.GetFileName()] = {find.IsDots(), find.IsDirectory(), find.IsLink()};
    EXPECT_EQ(seen,
              (std::map<std::string, std::vector<bool>>{{".", {true, true, false}},
                                                        {"..", {true, true, false}},
                                                        {"sub", {false, true, false}},
                                                        {"f", {false, false, false}},
                                                        {Cp("Папка"), {false, true, false}},
                                                        {Cp("Файл"), {false, false, false}}}));
}

TEST(FileFindWin32Test, ADirectoryHasOneIdentityHoweverItIsNamed) {
    TempTree tree;
    tree.MakeDir("base/users/anna");
    tree.MakeDir("base/users/bob");
    auto identity = [](const std::string& dir) {
        FileFind find;
        // Only reported, not fatal, as the lambda has to return a value. Without a search
        // SearchIdentity gives {0, 0}, so two failed searches would compare equal unnoticed if
        // this check were not here.
        EXPECT_TRUE(find.FindFile(dir + "\\*.*")) << dir;
        return find.SearchIdentity();
    };
    const std::string users = tree.Text("base/users");
    const DirectoryIdentity anna = identity(users + "\\anna");
    // FindFile reads the identity from an opened handle, not from the text, so another letter
    // case, a doubled separator, "." or ".." in the path leaves it the same.
    EXPECT_EQ(identity(users + "\\ANNA"), anna);
    EXPECT_EQ(identity(users + "\\\\anna\\."), anna);
    EXPECT_EQ(identity(users + "\\bob\\..\\anna"), anna);
    EXPECT_NE(identity(users + "\\bob"), anna);
    EXPECT_NE(identity(users), anna);
}

}  // namespace
}  // namespace platform
