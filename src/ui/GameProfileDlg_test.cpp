/*
 * Drives loading and saving of a game profile through the dialog and checks both the members and
 * the bytes of the file on disk. The first fixture sets the profile's file name by hand and calls
 * LoadGameProfile and SaveGameProfile directly. The second opens the profile from the game list
 * and saves with the button, so that the change handlers, the message boxes and the log take part
 * as well. Where a test edits a file that is already there, a load comes first, because a save
 * also hands over the bytes the load took from that file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/GameProfile.h"
#include "platform/File.h"
#include "platform/IniFile.h"
#include "testing/DialogFixture.h"
#include "ui/StringTable.h"

namespace {

using testing_support::Cp;
using testing_support::DialogTest;
using Strings = std::vector<std::string>;

// A profile file of numbered keys "<prefix>0=<first value>" ... with CRLF line ends.
std::string Numbered(const std::string& prefix, int count) {
    // Numbered("RUN", 2) gives "RUN0=RUN-0\r\nRUN1=RUN-1\r\n". The dash keeps a value different
    // from its key, and the last line end lets a section header follow directly.
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += prefix + std::to_string(i) + "=" + prefix + "-" + std::to_string(i) + "\r\n";
    }
    return lines;
}

// The values of the first `count` keys that Numbered writes: Entries("RUN", 5) is RUN-0 to RUN-4,
// which is what a load of Numbered("RUN", 8) has to stop at.
Strings Entries(const std::string& prefix, int count) {
    Strings entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(prefix + "-" + std::to_string(i));
    return entries;
}

// The game profile members of the dialog, driven on the player "anna".
class GameProfileTest : public DialogTest {
  protected:
    // The cfg folder is made here because some cases save a profile that has no file yet. The file
    // name is set without OpenGameProfile, so no page is opened and no control is filled by it.
    void SetUp() override {
        DialogTest::SetUp();
        WritePlayer("anna", "Anna", "pw");
        m_tree.MakeDir("base/users/anna/cfg");
        Start({"user:anna"});
        Dialog().m_gameFile = "race.ucfg";
    }

    // The path as m_tree takes it; BaseHost("users/anna/cfg/race.ucfg") names the same file for
    // the C library calls.
    static constexpr const char* kFile = "base/users/anna/cfg/race.ucfg";
};

// A case names just the members it expects to be filled, as in {.run = {"a.exe"}}. The others stay
// empty, and the test checks that they are empty.
struct Loaded {
    std::string name = {}, info = {}, skin = {}, gameDir = {}, url = {};
    Strings run = {}, copy = {};
};

// Each case loads one file over stale members. A list is read from key 0 upwards and ends at the
// first key that is missing, empty or one blank, or at its limit of 5 run or 25 copy entries: with
// RUN0, RUN1 and RUN3 in the file the result has two entries, and RUN3 is not reached.
TEST_F(GameProfileTest, LoadReadsTheFieldsAndTheListsUpToTheirEnd) {
    struct Case {
        const char* what;
        std::optional<std::string> file;  // nullopt: no file at all
        Loaded expected;
    } cases[] = {
        {"every field, placeholders kept as read",
         "[GLOBAL]\r\nURL=race.example\r\nINFO=" + Cp("Гонки по льду") +
             "\r\nNAME=Race\r\nSKIN=\\skins\\winter\r\nGAMEDIR=D:\\Games\\Race\r\n"
             "[COPY]\r\nCOPY0=\\anna\\race.cfg=%GAMEDIR%\\race.cfg\r\n"
             "[RUN]\r\nRUN0=%GAMEDIR%\\bin\\race.exe\r\nRUN1=E:\\Tools\\patch.exe\r\n",
         {"Race",
          Cp("Гонки по льду"),
          "\\skins\\winter",
          "D:\\Games\\Race",
          "race.example",
          {"%GAMEDIR%\\bin\\race.exe", "E:\\Tools\\patch.exe"},
          {"\\anna\\race.cfg=%GAMEDIR%\\race.cfg"}}},
        {"a gap ends the run list",
         "[RUN]\r\nRUN0=a.exe\r\nRUN1=b.exe\r\nRUN3=d.exe\r\n",
         {.run = {"a.exe", "b.exe"}}},
        {"at most five run entries", "[RUN]\r\n" + Numbered("RUN", 8), {.run = Entries("RUN", 5)}},
        {"at most 25 copy entries",
         "[COPY]\r\n" + Numbered("COPY", 30),
         {.copy = Entries("COPY", 25)}},
        {"an empty value ends the copy list",
         "[COPY]\r\nCOPY0=\\a=%GAMEDIR%\\a\r\nCOPY1=\r\nCOPY2=\\c=%GAMEDIR%\\c\r\n",
         {.copy = {"\\a=%GAMEDIR%\\a"}}},
        {"a value of one blank ends a list",
         "[RUN]\r\nRUN0=a.exe\r\nRUN1=\" \"\r\nRUN2=c.exe\r\n",
         {.run = {"a.exe"}}},
        {"two blanks are an entry",
         "[RUN]\r\nRUN0=a.exe\r\nRUN1=\"  \"\r\nRUN2=c.exe\r\n",
         {.run = {"a.exe", "  ", "c.exe"}}},
        {"no GLOBAL section",
         "[RUN]\r\nRUN0=a.exe\r\n[OTHER]\r\nNAME=Race\r\n",
         {.run = {"a.exe"}}},
        {"no file", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the last case, which writes no file, would load the one left by the case
        // before it. On the first pass there is nothing to remove, and the failure is ignored.
        std::remove(BaseHost("users/anna/cfg/race.ucfg").c_str());
        if (c.file)
            m_tree.Write(kFile, *c.file);
        // Fields of a profile opened before are replaced, never merged.
        Dialog().m_gameName = "stale";
        Dialog().m_runList = {"stale.exe"};
        Dialog().m_copyList = {"stale"};

        Dialog().LoadGameProfile();

        // All seven members are compared in every case, so a file with lists alone also shows that
        // "stale" has gone from the name.
        EXPECT_EQ(Dialog().m_gameName, c.expected.name);
        EXPECT_EQ(Dialog().m_gameInfo, c.expected.info);
        EXPECT_EQ(Dialog().m_gameSkin, c.expected.skin);
        EXPECT_EQ(Dialog().m_gameDir, c.expected.gameDir);
        EXPECT_EQ(Dialog().m_gameUrl, c.expected.url);
        EXPECT_EQ(Dialog().m_runList, c.expected.run);
        EXPECT_EQ(Dialog().m_copyList, c.expected.copy);
    }
}

// Each case compares the whole file, so the place of every key counts. Keys and sections already
// there keep their order; a missing key goes to the end of its section, before the blank line that
// closes it, and a missing section to the end of the file.
TEST_F(GameProfileTest, SaveWritesTheFileByteForByte) {
    struct Case {
        const char* what;
        std::optional<std::string> before;      // loaded first when present
        std::function<void(CConfigDlg&)> edit;  // after the load
        std::string after;
        Strings runReadBack;
    } cases[] = {
        {"a new file has GLOBAL, COPY and RUN in this order",
         std::nullopt,
         [](CConfigDlg& d) {
             d.m_gameName = Cp("Гонки");
             d.m_gameInfo = "Ice";
             d.m_gameSkin = "\\skins\\winter";
             d.m_gameDir = "D:\\Games\\Race";
             d.m_gameUrl = "race.example";
             // The path lies below m_gameDir, so it is written as %GAMEDIR%\bin\race.exe. A load
             // does not expand the placeholder, which is why runReadBack differs from the list set
             // here.
             d.m_runList = {"D:\\Games\\Race\\bin\\race.exe"};
         },
         "[GLOBAL]\r\nNAME=" + Cp("Гонки") +
             "\r\nINFO=Ice\r\nSKIN=\\skins\\winter\r\nGAMEDIR=D:\\Games\\Race\r\n"
             "URL=race.example\r\n[COPY]\r\nCOPY0=\r\n[RUN]\r\nRUN0=%GAMEDIR%\\bin\\race.exe\r\n"
             "RUN1=\r\n",
         {"%GAMEDIR%\\bin\\race.exe"}},
        {"five run entries: no empty key, RUN5 to RUN7 stay",
         "[GLOBAL]\r\nNAME=Race\r\n[RUN]\r\n" + Numbered("RUN", 8),
         [](CConfigDlg& d) { d.m_runList[4] = "new.exe"; },
         "[GLOBAL]\r\nNAME=Race\r\nINFO=\r\nSKIN=\r\nGAMEDIR=\r\nURL=\r\n[RUN]\r\n"
         "RUN0=RUN-0\r\nRUN1=RUN-1\r\nRUN2=RUN-2\r\nRUN3=RUN-3\r\nRUN4=new.exe\r\n"
         "RUN5=RUN-5\r\nRUN6=RUN-6\r\nRUN7=RUN-7\r\n[COPY]\r\nCOPY0=\r\n",
         {"RUN-0", "RUN-1", "RUN-2", "RUN-3", "new.exe"}},
        {"a removed entry leaves an empty key after the last",
         "[GLOBAL]\r\nNAME=Race\r\nINFO=\r\nSKIN=\r\nGAMEDIR=\r\nURL=\r\n[COPY]\r\nCOPY0=\r\n"
         "[RUN]\r\nRUN0=a.exe\r\nRUN1=b.exe\r\nRUN2=c.exe\r\nRUN3=\r\n",
         [](CConfigDlg& d) { d.m_runList.erase(d.m_runList.begin() + 1); },
         "[GLOBAL]\r\nNAME=Race\r\nINFO=\r\nSKIN=\r\nGAMEDIR=\r\nURL=\r\n[COPY]\r\nCOPY0=\r\n"
         "[RUN]\r\nRUN0=a.exe\r\nRUN1=c.exe\r\nRUN2=\r\nRUN3=\r\n",
         {"a.exe", "c.exe"}},
        {"25 copy entries: no empty key",
         std::nullopt,
         [](CConfigDlg& d) { d.m_copyList = Entries("COPY", 25); },
         "[GLOBAL]\r\nNAME=\r\nINFO=\r\nSKIN=\r\nGAMEDIR=\r\nURL=\r\n[COPY]\r\n" +
             Numbered("COPY", 25) + "[RUN]\r\nRUN0=\r\n",
         {}},
        {"unknown keys, sections and comments stay",
         "; made by the launcher\r\n[GLOBAL]\r\nNAME=Race\r\nVERSION=3\r\n\r\n[EXTRA]\r\n"
         "MODE=fast\r\n[RUN]\r\nRUN0=a.exe\r\nRUN1=\r\nWAIT=1\r\n",
         [](CConfigDlg& d) { d.m_gameUrl = "race.example"; },
         "; made by the launcher\r\n[GLOBAL]\r\nNAME=Race\r\nVERSION=3\r\nINFO=\r\nSKIN=\r\n"
         "GAMEDIR=\r\nURL=race.example\r\n\r\n[EXTRA]\r\nMODE=fast\r\n[RUN]\r\nRUN0=a.exe\r\n"
         "RUN1=\r\nWAIT=1\r\n[COPY]\r\nCOPY0=\r\n",
         {"a.exe"}},
        {"line breaks of INFO are written as blanks",
         "[GLOBAL]\r\nNAME=Race\r\nINFO=old\r\nSKIN=\r\nGAMEDIR=\r\nURL=\r\n",
         [](CConfigDlg& d) { d.m_gameInfo = "first\r\nsecond\nthird"; },
         "[GLOBAL]\r\nNAME=Race\r\nINFO=first second third\r\nSKIN=\r\nGAMEDIR=\r\nURL=\r\n"
         "[COPY]\r\nCOPY0=\r\n[RUN]\r\nRUN0=\r\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(BaseHost("users/anna/cfg/race.ucfg").c_str());
        if (c.before)
            m_tree.Write(kFile, *c.before);
        // Needed also when there is no file: it clears what the case before left in the members
        // and renews m_gameOnDisk, which SaveGameProfile passes on with its writes.
        Dialog().LoadGameProfile();
        c.edit(Dialog());

        ASSERT_EQ(Dialog().SaveGameProfile(), SaveOutcome::Saved);

        // The empty key after the last entry matters here: with b.exe removed from a, b, c the
        // file gets RUN1=c.exe and RUN2= with no value. If RUN2 kept its old c.exe, the next load
        // would find c.exe twice. A full list needs no such key, as the load stops at the limit.
        EXPECT_EQ(m_tree.Read(kFile), c.after);
        Dialog().LoadGameProfile();
        EXPECT_EQ(Dialog().m_runList, c.runReadBack);
    }
}

// A copy entry holds a "=" of its own, so its line has two, as in
// COPY0=\anna\race.cfg=%GAMEDIR%\race.cfg. Only the first may split the key from the value.
TEST_F(GameProfileTest, SavedCopyEntryAndInfoComeBackAsSaved) {
    Dialog().m_gameDir = "D:\\Games\\Race";
    Dialog().m_gameInfo = "first line\nsecond line";
    Dialog().m_copyList = {"\\anna\\race.cfg=%GAMEDIR%\\race.cfg", "\\anna\\keys.cfg=%GAMEDIR%\\k"};
    ASSERT_EQ(Dialog().SaveGameProfile(), SaveOutcome::Saved);
    // Emptied so that the entries checked below can only come from the file. The description needs
    // no such step, as its expected text differs from the one set above.
    Dialog().m_copyList.clear();

    Dialog().LoadGameProfile();

    EXPECT_EQ(Dialog().m_copyList,
              (Strings{"\\anna\\race.cfg=%GAMEDIR%\\race.cfg", "\\anna\\keys.cfg=%GAMEDIR%\\k"}));
    EXPECT_EQ(Dialog().m_gameInfo, "first line second line");
}

// Saving from the tree's game pages.
class GameSaveTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        WritePlayer("anna", "Anna", "pw");
        m_tree.Write(kFile, kProfile);
        Start({"user:anna"});
        SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
        DoubleClickLine(IDC_GAME_LIST, 0);
        SelectTreeItem(LoadText(IDS_PAGE_GAME_GENERAL));
    }

    static constexpr const char* kFile = "base/users/anna/cfg/race.ucfg";
    // Holds every key a save writes, in the order it writes them, with both lists empty. A save
    // therefore changes nothing but the lines of the edited fields.
    static constexpr const char* kProfile =
        "[GLOBAL]\r\nNAME=Race\r\nINFO=Ice\r\nSKIN=\r\nGAMEDIR=D:\\Games\\Race\r\nURL=old."
        "example\r\n"
        "[COPY]\r\nCOPY0=\r\n[RUN]\r\nRUN0=\r\n";
};

TEST_F(GameSaveTest, SaveOnTheGeneralPageWritesTheEditsAndLogsTheFile) {
    Type(IDC_GAME_URL, "new.example");
    Type(IDC_GAME_NAME, "Race 2");
    Type(IDC_GAME_INFO, "Ice\r\ncold");

    Click(IDC_SAVE);

    EXPECT_TRUE(m_boxes.empty());
    // The description's line break cannot start a line of its own in the file.
    EXPECT_EQ(m_tree.Read(kFile),
              "[GLOBAL]\r\nNAME=Race 2\r\nINFO=Ice cold\r\nSKIN=\r\nGAMEDIR=D:\\Games\\Race\r\n"
              "URL=new.example\r\n[COPY]\r\nCOPY0=\r\n[RUN]\r\nRUN0=\r\n");
    // The log names the player by the name "Anna", not by the folder "anna", and the profile by
    // its file name without the path.
    EXPECT_EQ(LogOf("main"),
              "14:30:15 [USER]:\"Anna\" saved [GAME PROFILE]:\"race.ucfg\" [COMP]:CLUB07 "
              "[USER]:admin\n");
}

TEST_F(GameSaveTest, AReadOnlyProfileIsNotSavedAndTheUserIsWarned) {
    // Asserted because with a writable file the save would succeed and the checks below would test
    // nothing.
    ASSERT_EQ(chmod(BaseHost("users/anna/cfg/race.ucfg").c_str(), 0444), 0);
    Type(IDC_GAME_NAME, "Race 2");

    Click(IDC_SAVE);

    // Asserted before the index below, which would be out of range if no box had come up.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, SaveFailedText("users\\anna\\cfg\\race.ucfg",
                                              platform::FileFailure::Reason::ReadOnly));
    EXPECT_EQ(m_boxes[0].caption, "KestrovinConfig");
    EXPECT_EQ(m_boxes[0].type, platform::ui::MB_ICONWARNING);
    // A refused save leaves the file as it was, byte for byte, and writes no log line.
    EXPECT_EQ(m_tree.Read(kFile), kProfile);
    EXPECT_EQ(LogOf("main"), "");
    // The edit is still there to be saved once the file can be written.
    EXPECT_EQ(Dialog().m_gameName, "Race 2");
}

}  // namespace
