#include "platform/FileFind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/Text.h"
#include "testing/TempTree.h"

namespace platform {
namespace {

using testing_support::Cp;
using testing_support::TempTree;

TEST(FileFindTest, PatternsMatchWithoutCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"user.lcfg", "*.lcfg", true},
        {"USER.LCFG", "*.lcfg", true},
        {"user.lcfg.bak", "*.lcfg", false},
        {"noext", "*.*", true},
        {".", "*.*", true},
        {"a.lcfg", "*.LCFG", true},
        {"x.ucfg", "?.ucfg", true},
        {"xy.ucfg", "?.ucfg", false},
        {"race.exe", "race.exe", true},
        {".lcfg", "*.lcfg", true},
        {"lcfg", "*.lcfg", false},
        {"abc", "a*c*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST(FileFindTest, YieldsMatchesInDirectoryOrderWithFullPaths) {
    TempTree tree;
    tree.Write("base/users/anna/user.lcfg", "");
    tree.Write("base/users/anna/notes.txt", "");
    tree.MakeDir("base/users/anna/cfg");
    tree.Write("base/users/anna/Файл.lcfg", "");  // host names are UTF-8

    std::vector<std::string> expected;  // readdir order, as the file system yields it
    for (const auto& e : std::filesystem::directory_iterator(tree.Host("base/users/anna"))) {
        const std::string name = Utf8ToCp1251(e.path().filename().string());
        if (MatchesPattern(name, "*.lcfg"))
            expected.push_back(name);
    }
    FileFind find;
    // Doubled separators and another letter case in the directory still find it; the
    // full path is reported as the search was written, normalised.
    ASSERT_TRUE(find.FindFile(tree.Text("base") + "\\\\USERS\\anna\\*.lcfg"));
    std::vector<std::string> names;
    while (find.FindNextFile()) {
        names.push_back(find.GetFileName());
        EXPECT_EQ(find.GetFilePath(), tree.Text("base") + "\\USERS\\anna\\" + find.GetFileName());
        EXPECT_FALSE(find.IsDots());
        EXPECT_FALSE(find.IsDirectory());
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(names.size(), 2u);
    EXPECT_NE(std::find(names.begin(), names.end(), Cp("Файл.lcfg")), names.end());
}

TEST(FileFindTest, SearchesThatCannotStartFail) {
    TempTree tree;
    tree.Write("d/file", "");
    tree.MakeDir("d/empty");
    FileFind find;
    EXPECT_FALSE(find.FindFile(tree.Text("missing") + "\\*.*"));
    EXPECT_FALSE(find.FindFile(tree.Text("d/file") + "\\*.*"));
    EXPECT_FALSE(find.FindFile(tree.Text("d/empty") + "\\*.lcfg"));
    EXPECT_FALSE(find.FindFile("\\" + std::string(255, 'a') + "\\*.*"));
    EXPECT_FALSE(find.FindNextFile());
    EXPECT_TRUE(find.FindFile(tree.Text("d/empty") + "\\*.*"));
}

}  // namespace
}  // namespace platform
