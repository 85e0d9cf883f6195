#include "platform/FileFind.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/PathMap.h"
#include "platform/Text.h"
#include "testing/ShareSim.h"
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

TEST(FileFindTest, DotsCountAsMatchesAndDirectoriesAreTold) {
    TempTree tree;
    tree.MakeDir("d/sub");
    tree.Write("d/f", "");
    ASSERT_EQ(symlink(tree.Host("d/sub").c_str(), tree.Host("d/link").c_str()), 0);
    FileFind find;
    ASSERT_TRUE(find.FindFile(tree.Text("d") + "\\*.*"));
    std::map<std::string, std::pair<bool, bool>> seen;  // name -> dots, directory
    while (find.FindNextFile())
        seen[find.GetFileName()] = {find.IsDots(), find.IsDirectory()};
    EXPECT_EQ(seen, (std::map<std::string, std::pair<bool, bool>>{{".", {true, true}},
                                                                  {"..", {true, true}},
                                                                  {"sub", {false, true}},
                                                                  {"f", {false, false}},
                                                                  {"link", {false, true}}}));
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

TEST(FileFindTest, EntriesAreToldByTheirNamesOnDisk) {
    TempTree tree;
    tree.MakeDir("d/Папка");
    tree.Write("d/Файл", "");
    ASSERT_EQ(symlink(tree.Host("d/Папка").c_str(), tree.Host("d/Ссылка").c_str()), 0);
    ASSERT_EQ(symlink(tree.Host("d/Файл").c_str(), tree.Host("d/НаФайл").c_str()), 0);
    FileFind find;
    ASSERT_TRUE(find.FindFile(tree.Text("d") + "\\*.*"));
    std::map<std::string, std::pair<bool, bool>> seen;  // name -> directory, link
    while (find.FindNextFile()) {
        if (!find.IsDots())
            seen[find.GetFileName()] = {find.IsDirectory(), find.IsLink()};
    }
    EXPECT_EQ(seen, (std::map<std::string, std::pair<bool, bool>>{{Cp("Папка"), {true, false}},
                                                                  {Cp("Файл"), {false, false}},
                                                                  {Cp("Ссылка"), {true, true}},
                                                                  {Cp("НаФайл"), {false, true}}}));
}

TEST(FileFindTest, NamesCp1251CannotHoldAndTemporariesAreNeverYielded) {
    TempTree tree;
    tree.MakeDir("d/玩家");
    tree.Write("d/Ёж中.cfg", "");
    tree.Write("d/\xC0\xED\xED\xE0.cfg", "");  // CP1251 bytes, not UTF-8
    tree.Write("d/.kestrovin-1f-2-3", "");     // an atomic write in progress
    tree.Write("d/Ёж.cfg", "");
    tree.Write("d/.hidden", "");
    FileFind find;
    ASSERT_TRUE(find.FindFile(tree.Text("d") + "\\*.*"));
    std::vector<std::string> names;
    while (find.FindNextFile())
        names.push_back(find.GetFileName());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", ".hidden", Cp("Ёж.cfg")}));
    // Not even a pattern made of "?" reaches them.
    EXPECT_TRUE(find.FindFile(tree.Text("d") + "\\??"));
    while (find.FindNextFile())
        EXPECT_TRUE(find.IsDots()) << find.GetFileName();
}

TEST(FileFindTest, EntriesAreToldByTheirNamesOnAFileSystemWithoutEntryTypes) {
    TempTree tree;
    tree.MakeDir("store/Папка");
    tree.Write("store/Файл", "");
    tree.Write("store/plain", "");
    ASSERT_EQ(symlink("Папка", tree.Host("store/Ссылка").c_str()), 0);
    std::string why;
    const auto share = testing_support::ShareSim::Start(
        tree.Host("store"), std::chrono::microseconds(0), why, {"--typeless"});
    if (!share)
        GTEST_SKIP() << "FUSE cannot be used here, so no file system without entry types: " << why;
    // The mount is what it claims to be: no entry comes with its type.
    {
        std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(share->MountPath().c_str()), closedir);
        ASSERT_TRUE(dir);
        int entries = 0;
        while (dirent* e = readdir(dir.get())) {
            EXPECT_EQ(e->d_type, DT_UNKNOWN) << e->d_name;
            ++entries;
        }
        EXPECT_EQ(entries, 6);
    }
    FileFind find;
    ASSERT_TRUE(find.FindFile(HostToPathText(share->MountPath()) + "\\*.*"));
    std::map<std::string, std::pair<bool, bool>> seen;  // name -> directory, link
    while (find.FindNextFile()) {
        if (!find.IsDots())
            seen[find.GetFileName()] = {find.IsDirectory(), find.IsLink()};
    }
    EXPECT_EQ(seen, (std::map<std::string, std::pair<bool, bool>>{{Cp("Папка"), {true, false}},
                                                                  {Cp("Файл"), {false, false}},
                                                                  {Cp("Ссылка"), {true, true}},
                                                                  {"plain", {false, false}}}));
}

}  // namespace
}  // namespace platform
