#include "game/GameProfile.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "platform/File.h"
#include "platform/IniFile.h"
#include "testing/TempTree.h"

namespace {

using testing_support::TempTree;

// The search for the directory is case-sensitive, so d:\games\race stays as typed. A directory
// ending in "\" takes that separator with it: D:\Games\Race\bin becomes %GAMEDIR%bin. In the entry
// with C:\Games.bak and C:\Games, the first match ends before a "." and stays, and the second ends
// before a "\" and is replaced.
TEST(GameProfileFile, RunEntriesAreSavedWithTheGameDirectoryAsPlaceholder) {
    struct Case {
        const char* gameDir;
        const char* entry;
        const char* saved;
    } cases[] = {
        {"D:\\Games\\Race", "D:\\Games\\Race\\bin\\race.exe", "%GAMEDIR%\\bin\\race.exe"},
        {"D:\\Games\\Race", "d:\\games\\race\\bin\\race.exe", "d:\\games\\race\\bin\\race.exe"},
        {"D:\\Games\\Race", "E:\\Tools\\patch.exe", "E:\\Tools\\patch.exe"},
        {"D:\\Games\\Race", "%GAMEDIR%\\bin\\race.exe", "%GAMEDIR%\\bin\\race.exe"},
        {"D:\\Games\\Race", "D:\\Games\\Race\\a.exe D:\\Games\\Race\\b",
         "%GAMEDIR%\\a.exe %GAMEDIR%\\b"},
        {"D:\\Games\\Race\\", "D:\\Games\\Race\\bin\\race.exe", "%GAMEDIR%bin\\race.exe"},
        {"", "D:\\Games\\Race\\bin\\race.exe", "D:\\Games\\Race\\bin\\race.exe"},
        {"D:\\Games\\Race", "\"D:\\Games\\Race\\a.exe\" -dir=D:\\Games\\Race\\data",
         "\"%GAMEDIR%\\a.exe\" -dir=%GAMEDIR%\\data"},
        // A relative game directory inside a full path is part of that path.
        {"games\\Race", "\\srv\\games\\Race\\bin\\race.exe", "\\srv\\games\\Race\\bin\\race.exe"},
        {"Race", "D:\\Games\\Race\\bin\\race.exe Race\\x",
         "D:\\Games\\Race\\bin\\race.exe %GAMEDIR%\\x"},
        // A sibling whose name begins with the game directory's is another directory.
        {"C:\\Games", "C:\\GamesOld\\x.exe", "C:\\GamesOld\\x.exe"},
        {"C:\\Games", "C:\\Games.bak\\x.exe C:\\Games\\y.exe",
         "C:\\Games.bak\\x.exe %GAMEDIR%\\y.exe"},
        {"C:\\Games", "C:\\Games", "%GAMEDIR%"},
        {"C:\\Games", "\"C:\\Games\" -x", "\"%GAMEDIR%\" -x"},
        {"C:\\Games", "C:\\Games/x.exe", "%GAMEDIR%/x.exe"},
        {"C:\\Games\\", "C:\\Games\\Old\\x.exe", "%GAMEDIR%Old\\x.exe"},
    };
    TempTree tree;
    const std::string path = tree.Text("race.ucfg");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gameDir) + " | " + c.entry);
        GameProfileData data;
        data.gameDir = c.gameDir;
        data.runList = {c.entry};
        // Each case writes over the same file, so an empty game directory must also clear the
        // GAMEDIR of the case before.
        ASSERT_TRUE(WriteGameProfile(path, data));
        EXPECT_EQ(platform::ReadProfileString(path, "RUN", "RUN0"), c.saved);
        EXPECT_EQ(platform::ReadProfileString(path, "GLOBAL", "GAMEDIR"), c.gameDir);
    }
}

TEST(GameProfileFile, OneSaveReplacesTheFileOnceWithTheBytesOfSingleWrites) {
    const std::string before =
        "[RUN]\r\nRUN0=old.exe\r\nRUN1=older.exe\r\nRUN2=oldest.exe\r\n[GLOBAL]\r\nNAME=Old\r\n"
        "INFO=x\r\n[COPY]\r\nCOPY3=\\keep=%GAMEDIR%\\keep\r\n";
    GameProfileData data{"Race",
                         "Ice",
                         "\\skins\\winter",
                         "D:\\Games\\Race",
                         "race.example",
                         {"D:\\Games\\Race\\bin\\race.exe", "E:\\patch.exe"},
                         {"\\anna\\race.cfg=%GAMEDIR%\\race.cfg"}};
    TempTree tree;
    tree.Write("one.ucfg", before);
    tree.Write("single.ucfg", before);
    const std::string single = tree.Text("single.ucfg");
    const char* writes[][3] = {
        {"GLOBAL", "NAME", "Race"},
        {"GLOBAL", "INFO", "Ice"},
        {"GLOBAL", "SKIN", "\\skins\\winter"},
        {"GLOBAL", "GAMEDIR", "D:\\Games\\Race"},
        {"GLOBAL", "URL", "race.example"},
        {"COPY", "COPY0", "\\anna\\race.cfg=%GAMEDIR%\\race.cfg"},
        {"COPY", "COPY1", ""},
        {"RUN", "RUN0", "%GAMEDIR%\\bin\\race.exe"},
        {"RUN", "RUN1", "E:\\patch.exe"},
        {"RUN", "RUN2", ""},
    };
    for (const auto& w : writes)
        ASSERT_TRUE(platform::WriteProfileString(single, w[0], w[1], w[2]));
    // COPY3 stood behind the list's end.
    ASSERT_TRUE(platform::WriteProfileString(single, "COPY", "COPY3", ""));

    platform::ResetFileOps();
    ASSERT_TRUE(WriteGameProfile(tree.Text("one.ucfg"), data));

    EXPECT_EQ(platform::FileOpCount(platform::FileOp::Rename), 1);
    EXPECT_EQ(tree.Read("one.ucfg"), tree.Read("single.ucfg"));
}

TEST(GameProfileFile, ASavedListLeavesNoEntryBehindItsEnd) {
    struct Case {
        const char* name;
        std::string before;
        std::vector<std::string> runs;
        std::string after;
    } cases[] = {
        {"two of three removed",
         "[RUN]\r\nRUN0=a\r\nRUN1=b\r\nRUN2=c\r\n",
         {"a"},
         "[RUN]\r\nRUN0=a\r\nRUN1=\r\nRUN2=\r\n"},
        {"entries hidden behind an empty one, empty slots and keys past the limit kept",
         "[RUN]\r\nRUN0=a\r\nRUN1= \r\nRUN2=\r\nRUN3=x\r\nRUN4=y\r\nRUN5=z\r\n",
         {"a"},
         "[RUN]\r\nRUN0=a\r\nRUN1=\r\nRUN2=\r\nRUN3=\r\nRUN4=\r\nRUN5=z\r\n"},
        {"all removed",
         "[RUN]\r\nRUN0=a\r\nRUN1=b\r\n",
         {},
         "[RUN]\r\nRUN0=\r\nRUN1=\r\n"},
        {"a full list", "[RUN]\r\n", {"1", "2", "3", "4", "5"},
         "[RUN]\r\nRUN0=1\r\nRUN1=2\r\nRUN2=3\r\nRUN3=4\r\nRUN4=5\r\n"},
    };
    TempTree tree;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree.Write("race.ucfg", c.before);
        GameProfileData data;
        data.runList = c.runs;
        ASSERT_TRUE(WriteGameProfile(tree.Text("race.ucfg"), data));
        const std::string bytes = tree.Read("race.ucfg");
        const std::size_t run = bytes.find("[RUN]");
        EXPECT_EQ(bytes.substr(run, bytes.find('[', run + 1) - run), c.after);
        EXPECT_EQ(ParseGameProfile(IniSnapshot::OfBytes(bytes)).runList, c.runs);
        // The copy list's slots were never there: nothing but its empty key is added.
        EXPECT_EQ(platform::IniKeyNames(bytes, "COPY"), std::vector<std::string>{"COPY0"});
    }
}

// The refused write must report failure and leave the old bytes. The same data then goes into a
// new name, which shows that it was the existing file that stopped it.
TEST(GameProfileFile, CreateOnlyLeavesAnExistingFileAlone) {
    TempTree tree;
    tree.Write("taken.ucfg", "[GLOBAL]\r\nNAME=Mine\r\n");
    GameProfileData data;
    data.name = "Other";

    EXPECT_FALSE(WriteGameProfile(tree.Text("taken.ucfg"), data, /*createOnly=*/true));
    EXPECT_EQ(tree.Read("taken.ucfg"), "[GLOBAL]\r\nNAME=Mine\r\n");
    EXPECT_TRUE(WriteGameProfile(tree.Text("fresh.ucfg"), data, /*createOnly=*/true));
    EXPECT_EQ(platform::ReadProfileString(tree.Text("fresh.ucfg"), "GLOBAL", "NAME"), "Other");
}

}  // namespace
