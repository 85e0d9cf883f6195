// Paths on Windows are the system's: drive letters and network paths as they are, a path
// that begins with a single "\" rooted on the current drive but reported without it, and
// nothing in the device namespace.

#include <gtest/gtest.h>

#include "platform/File.h"
#include "platform/PathMap.h"
#include "platform/Text.h"
#include "platform/WinApi_win32.h"
#include "testing/TempTree.h"

namespace platform {
namespace {

using testing_support::Cp;
using testing_support::TempTree;

std::string CurrentDrive() {
    wchar_t dir[MAX_PATH];
    EXPECT_GT(GetCurrentDirectoryW(MAX_PATH, dir), 2u);
    EXPECT_EQ(dir[1], L':');
    return std::string(1, static_cast<char>(dir[0] & ~0x20)) + ":";
}

TEST(PathMapWin32Test, FullPathNameIsTheSystemsWithRunsOfSeparatorsFolded) {
    const std::string drive = CurrentDrive();
    struct Case {
        std::string path;
        std::optional<std::string> full;
    } cases[] = {
        {"C:\\launcher\\base", "C:\\launcher\\base"},
        {"c:/launcher//base\\", "C:\\launcher\\base"},
        {"C:\\launcher\\.\\x\\..\\base", "C:\\launcher\\base"},
        {"C:\\launcher\\base\\\\users\\anna", "C:\\launcher\\base\\users\\anna"},
        {"C:\\..\\..\\a", "C:\\a"},
        {"Q:", "Q:\\"},
        {"d:\\Games\\..\\..", "D:\\"},
        // Rooted on the current drive: the text keeps its form, as on the other build.
        {"\\srv\\launcher\\base", "\\srv\\launcher\\base"},
        {"/srv/launcher/base", "\\srv\\launcher\\base"},
        {"\\srv\\..\\..\\x", "\\x"},
        {"\\", "\\"},
        {drive + "\\srv\\launcher", drive + "\\srv\\launcher"},
        {"\\\\server\\share\\base", "\\\\server\\share\\base"},
        {"\\\\\\server\\\\share\\base\\", "\\\\server\\share\\base"},
        {Cp("K:\\Игры\\Гонка"), Cp("K:\\Игры\\Гонка")},
        {"", std::nullopt},
        {"C:\\" + std::string(256, 'a'), "C:\\" + std::string(256, 'a')},
        {"C:\\" + std::string(257, 'a'), std::nullopt},  // 260 characters
        {"C:\\a\\..\\" + std::string(250, 'a'), "C:\\" + std::string(250, 'a')},
        {"\\\\.\\pipe\\x", std::nullopt},
        {"//./NUL", std::nullopt},
        {"\\\\?\\C:\\base", std::nullopt},
        {"\\??\\C:\\base", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FullPathName(c.path), c.full) << c.path;
}

TEST(PathMapWin32Test, HostPathsAreTheSameInUtf8WithSlashes) {
    struct Case {
        std::string path;
        std::optional<std::string> host;
    } cases[] = {
        {"C:\\Games\\Race", "C:/Games/Race"},
        {"c:\\", "C:/"},
        {Cp("C:\\Игры\\Гонка"), "C:/Игры/Гонка"},
        {"\\\\server\\share\\base", "//server/share/base"},
        {"\\\\.\\NUL", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HostPath(c.path), c.host) << c.path;
        EXPECT_EQ(ResolveHostPath(c.path), c.host) << c.path;
    }
}

TEST(PathMapWin32Test, NamesAreFoundWithoutRegardToCaseAndCanonicalPathsSpellThemAsStored) {
    TempTree tree;
    tree.Write("Base/Users/Анна/user.lcfg", "[GLOBAL]\r\nNAME=Anna\r\n");
    const std::string typed = tree.Text() + Cp("\\base\\USERS\\анна\\USER.LCFG");
    EXPECT_TRUE(FileCanBeOpened(typed));
    EXPECT_EQ(ReadFileBytes(typed), "[GLOBAL]\r\nNAME=Anna\r\n");
    EXPECT_EQ(ExistingHostPath(typed), HostPath(typed));
    EXPECT_EQ(CanonicalHostPath(typed), RealHostPath(tree.Host("Base/Users/Анна/user.lcfg")));
    EXPECT_EQ(CanonicalHostPath(tree.Text() + Cp("\\base\\users\\АННА")),
              CanonicalHostPath(tree.Text("Base/Users/Анна")));
    EXPECT_FALSE(ExistingHostPath(tree.Text("Base/missing")));
    EXPECT_FALSE(CanonicalHostPath(tree.Text("Base/missing")));
    // The canonical path has no separator at its end, so "below" is a prefix and a "/".
    const auto users = CanonicalHostPath(tree.Text("Base/Users") + "\\");
    ASSERT_TRUE(users);
    EXPECT_EQ(users->back(), 's');
    EXPECT_EQ(CanonicalHostPath(typed)->rfind(*users + "/", 0), 0u);
}

}  // namespace
}  // namespace platform
