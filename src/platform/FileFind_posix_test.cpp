#include "platform/FileFind.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/PathMap.h"
#include "platform/Text.h"
#include "testing/NamesFound.h"
#include "testing/ShareSim.h"
#include "testing/TempTree.h"

namespace platform {
namespace {

using testing_support::Cp;
using testing_support::TempTree;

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

TEST(FileFindTest, ANameInCp1251BytesIsNotYielded) {
    // Host names are UTF-8: these bytes name nothing the program could write back.
    TempTree tree;
    tree.Write("d/\xC0\xED\xED\xE0.cfg", "");
    tree.Write("d/plain.cfg", "");
    EXPECT_EQ(testing_support::NamesFound(tree.Text("d") + "\\*.cfg"),
              std::vector<std::string>{"plain.cfg"});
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

// What a search yields: name, full path, directory and link, in order.
std::vector<std::string> Listing(FileFind& find, bool started) {
    std::vector<std::string> seen;
    if (!started)
        return {"(no search)"};
    while (find.FindNextFile()) {
        seen.push_back(find.GetFileName() + " " + find.GetFilePath() + " " +
                       (find.IsDirectory() ? "dir" : "file") + (find.IsLink() ? " link" : ""));
    }
    return seen;
}

// A search of an entry's directory opened by its name in the searched directory must
// yield what a search by its path text yields, entry for entry; and a name that holds
// the separator is searched as its path text says.
TEST(FileFindTest, ASearchInAnEntryYieldsWhatASearchByItsPathYields) {
    TempTree tree;
    tree.Write("d/sub/a.lcfg", "");
    tree.Write("d/sub/b.txt", "");
    tree.MakeDir("d/sub/inner.lcfg");
    tree.Write("d/Папка/x.lcfg", "");
    tree.Write("d/file.lcfg", "");
    tree.Write("d/back\\slash/y.lcfg", "");  // a backslash in a host name
    tree.Write("d/back/slash/z.lcfg", "");   // what that name says as a path text
    ASSERT_EQ(symlink("sub", tree.Host("d/link").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", tree.Host("d/broken").c_str()), 0);

    FileFind outer;
    ASSERT_TRUE(outer.FindFile(tree.Text("d") + "\\*.*"));
    int compared = 0;
    while (outer.FindNextFile()) {
        if (outer.IsDots())
            continue;
        const FoundEntry entry = outer.Current();  // kept while the outer search goes on
        for (const char* pattern : {"\\*.*", "\\*.lcfg", "/*.txt"}) {
            SCOPED_TRACE(entry.GetFileName() + pattern);
            FileFind byPath, byEntry;
            const bool pathStarted = byPath.FindFile(entry.GetFilePath() + pattern);
            const bool entryStarted = byEntry.FindFileIn(entry, pattern);
            EXPECT_EQ(entryStarted, pathStarted);
            EXPECT_EQ(Listing(byEntry, entryStarted), Listing(byPath, pathStarted));
            if (entryStarted) {
                EXPECT_EQ(byEntry.SearchIdentity(), byPath.SearchIdentity());
            }
            ++compared;
        }
    }
    EXPECT_EQ(compared, 7 * 3);
    // The entry with a backslash in its name is found, but its text names d/back/slash.
    FileFind named;
    ASSERT_TRUE(named.FindFile(tree.Text("d") + "\\back\\slash\\*.lcfg"));
    ASSERT_TRUE(named.FindNextFile());
    EXPECT_EQ(named.GetFileName(), "z.lcfg");
}

TEST(FileFindTest, AnEntryReadsAsARegularFileOfBoundedSizeOnlyAndNeverBlocks) {
    TempTree tree;
    tree.Write("d/profile", "[GLOBAL]\r\nNAME=Anna\r\n");
    tree.Write("d/big", std::string(100, 'x'));
    tree.MakeDir("d/folder");
    ASSERT_EQ(mkfifo(tree.Host("d/pipe").c_str(), 0644), 0);
    ASSERT_EQ(symlink("profile", tree.Host("d/link").c_str()), 0);
    struct Case {
        const char* name;
        std::optional<std::string> bytes;
    } cases[] = {
        {"profile", "[GLOBAL]\r\nNAME=Anna\r\n"},
        {"link", "[GLOBAL]\r\nNAME=Anna\r\n"},
        {"big", std::nullopt},  // over the limit of 64 below
        {"folder", std::nullopt},
        {"pipe", std::nullopt},  // no writer: a blocking open would wait forever
    };
    FileFind find;
    ASSERT_TRUE(find.FindFile(tree.Text("d") + "\\*.*"));
    std::map<std::string, FoundEntry> entries;
    while (find.FindNextFile())
        entries[find.GetFileName()] = find.Current();
    find.Close();  // the entries keep what they need of the search
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(entries.contains(c.name));
        EXPECT_EQ(entries[c.name].ReadBytes(64), c.bytes);
    }
}

}  // namespace
}  // namespace platform
