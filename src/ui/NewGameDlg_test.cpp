/*
 * Presses the new-game button of a running dialog and checks what follows on disk, in the dialog's
 * fields, on the screen and in the log. SetUp writes a player and one profile, and OpenRace starts
 * the dialog and opens that profile through the game list, so a test that needs other contents
 * calls WriteRace before OpenRace. m_old keeps the text last written, to show that the source
 * profile is left as it was. The expected file name and log time depend on the clock standing at
 * 14:30:15.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/File.h"
#include "testing/DialogFixture.h"
#include "testing/UiTesting.h"
#include "ui/Layout.h"
#include "ui/StringTable.h"

namespace {

using testing_support::Cp;
using testing_support::DialogTest;
using Strings = std::vector<std::string>;

// Player "Anna" with the profile race.ucfg opened from the game list, as the button
// "GAME" is offered only then. Its run entry holds the game directory written out.
class NewGameTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        WritePlayer("anna", "Anna", "pw");
        m_tree.Write("games/Race/bin/race.exe", "MZ");
        m_gameDir = m_tree.Text("games/Race");
        WriteRace("Race");
    }

    // Replaces the whole file and keeps its text in m_old. RUN0 spells the directory out while
    // COPY0 already has %GAMEDIR%, so a test can tell a list as first opened from one written and
    // read back.
    void WriteRace(const std::string& name) {
        m_old = "[GLOBAL]\r\nNAME=" + name +
                "\r\nINFO=Ice racing\r\nSKIN=\\skins\\winter\r\nGAMEDIR=" + m_gameDir +
                "\r\nURL=race.example\r\n[COPY]\r\nCOPY0=\\anna\\race.cfg=%GAMEDIR%\\race.cfg\r\n"
                "[RUN]\r\nRUN0=" +
                m_gameDir + "\\bin\\race.exe\r\n";
        m_tree.Write(kOldFile, m_old);
    }

    void OpenRace() {
        Start({"user:anna"});
        SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
        DoubleClickLine(IDC_GAME_LIST, 0);
        ASSERT_TRUE(Visible(IDC_NEW_GAME));
    }

    static constexpr const char* kOldFile = "base/users/anna/cfg/race.ucfg";
    static constexpr const char* kNewFile = "base/users/anna/cfg/newgame_0502143015.ucfg";
    std::string m_gameDir;
    std::string m_old;
};

TEST_F(NewGameTest, MakesOpensAndLogsANewProfileFromTheOpenOneWithItsEdits) {
    OpenRace();
    platform::ui::input::Present(Dialog());
    Type(IDC_GAME_URL, "new.example");  // not saved in race.ucfg

    Click(IDC_NEW_GAME);

    EXPECT_TRUE(m_boxes.empty());
    const std::string name = Cp("новый игровой профайл на основе ") + "Race";
    const std::string info = Cp("произведено создание нового профайла на основе ") + "Race" +
                             Cp(" профайла. Измените этот текст.");
    // The edited URL goes into the new file straight from the dialog. RUN0 has its directory
    // replaced by %GAMEDIR%, and both lists end with an empty entry numbered one past the last:
    // COPY0 is followed by COPY1=.
    EXPECT_EQ(m_tree.Read(kNewFile),
              "[GLOBAL]\r\nNAME=" + name + "\r\nINFO=" + info +
                  "\r\nSKIN=\\skins\\winter\r\nGAMEDIR=" + m_gameDir +
                  "\r\nURL=new.example\r\n[COPY]\r\nCOPY0=\\anna\\race.cfg=%GAMEDIR%\\race.cfg\r\n"
                  "COPY1=\r\n[RUN]\r\nRUN0=%GAMEDIR%\\bin\\race.exe\r\nRUN1=\r\n");
    EXPECT_EQ(m_tree.Read(kOldFile), m_old);

    // The new profile is the open one, as read back from its file.
    EXPECT_EQ(Dialog().m_gameFile, "newgame_0502143015.ucfg");
    EXPECT_EQ(Dialog().m_gameName, name);
    EXPECT_EQ(Dialog().m_gameInfo, info);
    EXPECT_EQ(Dialog().m_gameUrl, "new.example");
    // Before the click this entry began with the full directory, so the short form proves that the
    // list was read from the new file.
    EXPECT_EQ(Dialog().m_runList, Strings{"%GAMEDIR%\\bin\\race.exe"});
    EXPECT_EQ(Text(IDC_GAME_NAME), name);
    EXPECT_EQ(Text(IDC_GAME_INFO), info);
    EXPECT_EQ(Text(IDC_GAME_URL), "new.example");

    // The screen of an opened profile, without a way to copy again.
    const std::set<int> shown = {IDC_LABEL_NAME, IDC_GAME_NAME, IDC_LABEL_URL, IDC_GAME_URL,
                                 IDC_LABEL_INFO, IDC_GAME_INFO, IDC_GAME_DIR,  IDC_LABEL_DIR};
    // Goes through the whole set of editor controls, so a control left over from the game list
    // fails as well as a missing one.
    for (int id : EditorControls())
        EXPECT_EQ(Visible(id), shown.count(id) == 1) << id;
    ExpectPlace(IDC_GAME_URL, 250, 55, 290, 20);
    ExpectPlace(IDC_LABEL_DIR, 160, 198, 290, 20);
    EXPECT_EQ(Text(IDC_STATUS), LoadText(IDS_STATUS_GAME_GENERAL));
    EXPECT_EQ(platform::ui::input::FocusedControl(Dialog()), IDC_LABEL_URL);

    EXPECT_EQ(LogOf("newprofile"), "14:30:15 [USER]:\"Anna\" created new [GAME PROFILE]:\"" + name +
                                       "\" (newgame_0502143015.ucfg) [COMP]:CLUB07 [USER]:admin\n");
    // The game list shows the new profile the next time it is opened.
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_SETTINGS));
    // The tree still selects the list's item after a profile is opened from it, so the step to
    // another page makes this a new selection that fills the list again.
    SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
    const Strings lines = Lines(IDC_GAME_LIST);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), name), 1);
}

TEST_F(NewGameTest, AProfileWithoutANameGivesTheFixedTextsAlone) {
    WriteRace("");
    OpenRace();

    Click(IDC_NEW_GAME);

    // A value loses its outer blanks when read back.
    const std::string name = Cp("новый игровой профайл на основе");
    EXPECT_EQ(Dialog().m_gameName, name);
    // The empty name leaves two blanks in the middle of the text; just the outer ones are lost.
    EXPECT_EQ(Dialog().m_gameInfo, Cp("произведено создание нового профайла на основе  профайла. "
                                      "Измените этот текст."));
    EXPECT_EQ(LogOf("newprofile"), "14:30:15 [USER]:\"Anna\" created new [GAME PROFILE]:\"" + name +
                                       "\" (newgame_0502143015.ucfg) [COMP]:CLUB07 [USER]:admin\n");
    // Listed under that text, not as a profile without a name (which the old one is).
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_SETTINGS));
    SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
    Strings lines = Lines(IDC_GAME_LIST);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (Strings{Cp("без имени"), name}));
}

TEST_F(NewGameTest, WhenTheNewFileCannotBeMadeTheOpenProfileStaysWithItsEdits) {
    // Declared before the table, whose first entry points into it and whose first lambda writes
    // it.
    const std::string taken = "[GLOBAL]\r\nNAME=Made a year ago\r\n";
    struct Case {
        const char* what;
        std::function<void()> prepare;
        int text;
        const char* newFile;  // what is left at the new file's name; nullptr: nothing
    } cases[] = {
        {"the name is taken", [&] { m_tree.Write(kNewFile, taken); }, IDS_GAME_EXISTS,
         taken.c_str()},
        {"the cfg directory is gone",
         [&] { std::filesystem::remove_all(BaseHost("users/anna/cfg")); }, IDS_NEW_GAME_FAILED,
         nullptr},
        {"the file cannot be put in place",
         [] { platform::FailFileOp(platform::FileOp::Rename, 1); }, IDS_NEW_GAME_FAILED, nullptr},
    };
    // An injected failure that a failed check left unused must not reach later tests.
    struct ResetFileOpsAtEnd {
        ~ResetFileOpsAtEnd() { platform::ResetFileOps(); }
    } resetAtEnd;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_boxes.clear();
        // The first case leaves a file here. It would add a line to the game list and make the
        // later cases end with a taken name.
        std::filesystem::remove(BaseHost("users/anna/cfg/newgame_0502143015.ucfg"));
        // The second case deletes race.ucfg with its directory, so it is written anew.
        WriteRace("Race");
        OpenRace();
        // Differs from race.example in the file, so reopening the profile after the failure would
        // show.
        Type(IDC_GAME_URL, "edited.example");
        platform::ResetFileOps();
        // Runs after the profile is open: the second case takes away the directory it was read
        // from, and the third's rename failure is meant for the click.
        c.prepare();

        Click(IDC_NEW_GAME);

        ASSERT_EQ(m_boxes.size(), 1u);
        if (c.text == IDS_GAME_EXISTS) {
            EXPECT_EQ(m_boxes[0].text, LoadText(c.text));
        } else {
            // Which file, and why, under the text.
            const std::string heading =
                LoadText(c.text) + "\nusers\\anna\\cfg\\newgame_0502143015.ucfg\n";
            // Searching backwards from position 0 tests for a prefix; the reason after it is left
            // open.
            EXPECT_EQ(m_boxes[0].text.rfind(heading, 0), 0u) << m_boxes[0].text;
            EXPECT_GT(m_boxes[0].text.size(), heading.size()) << "the reason follows";
        }
        EXPECT_EQ(m_boxes[0].caption, "KestrovinConfig");
        EXPECT_EQ(m_boxes[0].type, platform::ui::MB_ICONWARNING);
        EXPECT_EQ(LogOf("newprofile"), "");
        if (c.newFile) {
            EXPECT_EQ(m_tree.Read(kNewFile), c.newFile);
        } else {
            EXPECT_FALSE(m_tree.Exists(kNewFile));
        }
        EXPECT_EQ(Dialog().m_gameFile, "race.ucfg");
        EXPECT_EQ(Dialog().m_gameName, "Race");
        EXPECT_EQ(Dialog().m_gameUrl, "edited.example");
        // Still the full path, so the list was not replaced by one read back.
        EXPECT_EQ(Dialog().m_runList, Strings{m_gameDir + "\\bin\\race.exe"});
        EXPECT_EQ(Text(IDC_GAME_NAME), "Race");
        EXPECT_TRUE(Visible(IDC_NEW_GAME));
    }
}

}  // namespace
