/*
 * Checks the path texts, the drive table and the search without regard to case on a POSIX system.
 * The table is kept once read, so the fixture reloads it after each change of the variable. The
 * tests of plain mapping use paths that need not exist, while those of the search lay out a
 * temporary tree, because the answer depends on what the directories hold.
 */
#include "platform/PathMap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/Text.h"
#include "testing/TempTree.h"

namespace platform {
namespace {

using testing_support::Cp;
using testing_support::TempTree;

class PathMapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Mixes good and bad items: D has a slash to drop and "k:" a colon, while "bad" has no
        // "=", "7" is no letter and E has no root.
        setenv("KESTROVIN_DRIVES", "D=/mnt/games/;k:=/srv/share;bad;7=/x;E=", 1);
        ReloadDriveTable();
    }
    void TearDown() override {
        unsetenv("KESTROVIN_DRIVES");
        // Leaves an empty table, so the drives set here do not reach later tests in the same
        // process.
        ReloadDriveTable();
    }
};

// The last two rows stand on either side of the limit: 1 + 258 = 259 characters pass, 1 + 259 =
// 260 do not.
TEST_F(PathMapTest, FullPathNameFoldsSeparatorsDotsAndDrives) {
    struct Case {
        std::string path;
        std::optional<std::string> full;
    } cases[] = {
        {"/srv/launcher/base", "\\srv\\launcher\\base"},
        {"\\srv\\\\launcher//base\\", "\\srv\\launcher\\base"},
        {"\\srv\\launcher\\.\\x\\..\\base", "\\srv\\launcher\\base"},
        {"\\..\\..\\a", "\\a"},
        {"\\", "\\"},
        {"d:/Games\\\\Race", "D:\\Games\\Race"},
        {"D:", "D:\\"},
        {"D:\\Games\\..\\..", "D:\\"},
        {"", std::nullopt},
        {"\\" + std::string(258, 'a'), "\\" + std::string(258, 'a')},
        {"\\" + std::string(259, 'a'), std::nullopt},  // 260 characters
    };
    for (const auto& c : cases)
        EXPECT_EQ(FullPathName(c.path), c.full) << c.path;
}

// A network path has no special meaning here: its two leading separators fold like any other run,
// so the server becomes an ordinary first name.
TEST_F(PathMapTest, HostPathMapsDrivesThroughTheTable) {
    struct Case {
        std::string path;
        std::optional<std::string> host;
    } cases[] = {
        {"D:\\Games\\Race", "/mnt/games/Games/Race"},
        {"d:\\", "/mnt/games"},
        {"K:\\base\\users", "/srv/share/base/users"},
        {"E:\\x", std::nullopt},  // an empty root maps nothing
        {"Z:\\x", std::nullopt},
        {"\\srv\\base", "/srv/base"},
        {"\\\\server\\share", "/server/share"},
        {"\\", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostPath(c.path), c.host) << c.path;
}

TEST_F(PathMapTest, HostPathConvertsCp1251NamesToUtf8) {
    EXPECT_EQ(HostPath(Cp("\\srv\\Игры\\Гонка")), "/srv/Игры/Гонка");
}

// Needs a file system that tells letter case apart, as names such as "a" and "A" must exist side
// by side.
TEST_F(PathMapTest, ResolveFallsBackToTheOneNameMatchingWithoutCase) {
    TempTree tree;
    tree.Write("Base/Users/Анна/user.lcfg", "x");
    tree.Write("Two/a", "1");
    tree.Write("Two/A", "2");
    const std::string root = tree.Text();
    EXPECT_EQ(ResolveHostPath(root + Cp("\\base\\users\\анна\\USER.LCFG")),
              tree.Host("Base/Users/Анна/user.lcfg"));
    // A name that does not exist yet keeps its spelling; what follows it too.
    EXPECT_EQ(ResolveHostPath(root + "\\BASE\\new\\File"), tree.Host("Base/new/File"));
    // Exact spelling wins; two case-insensitive matches are ambiguous and none is taken.
    EXPECT_EQ(ResolveHostPath(root + "\\Two\\A"), tree.Host("Two/A"));
    tree.Write("Two/b", "");
    tree.Write("Two/B", "");
    // "two" is found as "Two", while "x" matches nothing there and stays as written.
    EXPECT_EQ(ResolveHostPath(root + "\\two\\x"), tree.Host("Two/x"));
    tree.Write("Three/Ab", "");
    tree.Write("Three/aB", "");
    // Both "Ab" and "aB" match "ab", so neither is chosen.
    EXPECT_EQ(ResolveHostPath(root + "\\Three\\ab"), tree.Host("Three/ab"));
}

TEST_F(PathMapTest, NamesCp1251CannotHoldAreNeverFoundThroughTheirQuestionMarks) {
    TempTree tree;
    tree.Write("users/玩家/user.lcfg", "x");
    tree.Write("users/Ёж中/user.lcfg", "x");
    tree.Write("users/\xC0\xED\xED\xE0/user.lcfg", "x");  // CP1251 bytes: no UTF-8 name
    const std::string users = tree.Text("users");
    // The "?" forms, in any letter case, and what a typed "用户" becomes.
    for (const std::string& lossy :
         {std::string("??"), Cp("ёж?"), Cp("ЁЖ?"), std::string("????")}) {
        SCOPED_TRACE(lossy);
        const auto resolved = ResolveHostPath(users + "\\" + lossy + "\\user.lcfg");
        // Stops before the empty result would be dereferenced below.
        ASSERT_TRUE(resolved);
        EXPECT_EQ(*resolved, tree.Host("users/") + Cp1251ToUtf8(lossy) + "/user.lcfg");
        // Resolving still gives a path for the missing name; only this call tells that nothing is
        // there.
        EXPECT_FALSE(ExistingHostPath(users + "\\" + lossy + "\\user.lcfg"));
    }
    // A name that CP1251 holds is still found without regard to case.
    tree.Write("users/Ёжик/user.lcfg", "x");
    EXPECT_EQ(ResolveHostPath(users + Cp("\\ЁЖИК\\user.lcfg")), tree.Host("users/Ёжик/user.lcfg"));
}

}  // namespace
}  // namespace platform
