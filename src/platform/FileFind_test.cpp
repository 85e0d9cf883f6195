#include "platform/FileFind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/Text.h"
#include "testing/NamesFound.h"
#include "testing/TempTree.h"

namespace platform {
namespace {

using testing_support::Cp;
using testing_support::NamesFound;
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

TEST(FileFindTest, YieldsMatchesWithFullPaths) {
    TempTree tree;
    tree.Write("base/users/anna/user.lcfg", "");
    tree.Write("base/users/anna/notes.txt", "");
    tree.MakeDir("base/users/anna/cfg");
    tree.Write("base/users/anna/Файл.lcfg", "");  // host names are UTF-8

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
    EXPECT_EQ(names, (std::vector<std::string>{"user.lcfg", Cp("Файл.lcfg")}));
}

// The same directory lists the same on every disk and share: as Windows' own disks list
// it, names compared as upper case in UTF-16 ("Ё" before "А", "_" after the letters).
TEST(FileFindTest, ListsEveryDirectoryInTheOrderOfWindowsOwnDisks) {
    const std::vector<std::string> listed = {".",         "..",         "1x",         "ab",
                                             "Anna",      "a_b",        "boris",      "zed",
                                             "_under",    Cp("Ёж"),     Cp("ёлка"),   Cp("Анна"),
                                             Cp("борис"), Cp("Шаблон"), Cp("яблоко"), Cp("Яна")};
    // Made in another order, so the disk's own order (of creation or of a hash) is not it.
    TempTree tree;
    tree.MakeDir("d");
    for (auto name = listed.rbegin(); name != listed.rend(); ++name) {
        if (*name != "." && *name != "..")
            tree.Write("d/" + Cp1251ToUtf8(*name), "");
    }
    EXPECT_EQ(NamesFound(tree.Text("d") + "\\*.*"), listed);

    for (std::size_t i = 0; i + 1 < listed.size(); ++i) {
        EXPECT_TRUE(ListedBefore(listed[i], listed[i + 1])) << i;
        EXPECT_FALSE(ListedBefore(listed[i + 1], listed[i])) << i;
    }
    // Names only a case-sensitive disk can hold side by side keep one order: capitals first.
    EXPECT_TRUE(ListedBefore("ANNA", "anna"));
    EXPECT_FALSE(ListedBefore("anna", "ANNA"));
    EXPECT_FALSE(ListedBefore("anna", "anna"));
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

TEST(FileFindTest, NamesCp1251CannotHoldAndTemporariesAreNeverYielded) {
    TempTree tree;
    tree.MakeDir("d/玩家");
    tree.Write("d/Ёж中.cfg", "");
    tree.Write("d/.kestrovin-1f-2-3", "");  // an atomic write in progress
    tree.Write("d/Ёж.cfg", "");
    tree.Write("d/.hidden", "");
    std::vector<std::string> names = NamesFound(tree.Text("d") + "\\*.*");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", ".hidden", Cp("Ёж.cfg")}));
    // Not even a pattern made of "?" reaches them.
    FileFind find;
    if (find.FindFile(tree.Text("d") + "\\??")) {
        while (find.FindNextFile())
            EXPECT_TRUE(find.IsDots()) << find.GetFileName();
    }
    EXPECT_FALSE(find.FindFile(tree.Text("d") + Cp("\\Ёж?.cfg")));
}

}  // namespace
}  // namespace platform
