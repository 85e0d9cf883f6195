// The program's screens as a user sees them: every text whole, and a picture of each
// kept in the build directory for a look.

#include <gtest/gtest.h>

#include <QWidget>

#include "res/Dialogs.h"
#include "testing/DialogFixture.h"
#include "ui/StringTable.h"

namespace {

using testing_support::Cp;
using testing_support::DialogTest;

class ScreensTest : public DialogTest {};

TEST_F(ScreensTest, TheLoginFormAndTheTemplateStateShowWholeTexts) {
    WritePlayer("anna", Cp("Анна"), "pw");
    WritePlayer("boris", Cp("Борис Годунов"), "pw");
    Start();
    Screenshot("login-form");
    EXPECT_TRUE(ClippedTexts().empty()) << testing::PrintToString(ClippedTexts());
    Start({"template state"});
    Screenshot("template-state");
    EXPECT_TRUE(ClippedTexts().empty()) << testing::PrintToString(ClippedTexts());
}

TEST_F(ScreensTest, EveryEditorPageShowsWholeTexts) {
    WritePlayer("anna", Cp("Анна"), "pw", "SKIN_DEFAULT=\\skins\\winter\r\n");
    WriteSkin("winter", Cp("Зима"), 160, 120, 0x4A78C8);
    m_tree.Write(
        "base/users/anna/cfg/race.ucfg",
        Cp("[GLOBAL]\r\nNAME=Гонки\r\nINFO=Гонки по ночному городу.\r\nSKIN=\\skins\\winter\r\n"
           "GAMEDIR=D:\\Games\\Race\r\nURL=http://"
           "race\r\n[RUN]\r\nRUN0=%GAMEDIR%\\bin\\race.exe\r\n"
           "[COPY]\r\nCOPY0=\\anna\\race.cfg=%GAMEDIR%\\race.cfg\r\n"));
    Start({"user:anna"});
    Dialog().ShowWelcome();
    Screenshot("page-welcome");
    EXPECT_TRUE(ClippedTexts().empty()) << testing::PrintToString(ClippedTexts());
    SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
    DoubleClickLine(IDC_GAME_LIST, 0);
    Screenshot("game-opened");
    EXPECT_TRUE(ClippedTexts().empty()) << testing::PrintToString(ClippedTexts());
    const struct {
        int item;
        const char* name;
    } pages[] = {{IDS_PAGE_PLAYER_SETTINGS, "page-player-settings"},
                 {IDS_PAGE_PLAYER_GENERAL, "page-player-general"},
                 {IDS_PAGE_PLAYER_SKIN, "page-player-skin"},
                 {IDS_PAGE_GAME_LIST, "page-game-list"},
                 {IDS_PAGE_GAME_GENERAL, "page-game-general"},
                 {IDS_PAGE_GAME_SKIN, "page-game-skin"},
                 {IDS_PAGE_COPY_FILES, "page-copy-files"},
                 {IDS_PAGE_RUN_FILES, "page-run-files"}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        SelectTreeItem(LoadText(page.item));
        Screenshot(page.name);
        EXPECT_TRUE(ClippedTexts().empty()) << testing::PrintToString(ClippedTexts());
    }
}

}  // namespace

namespace {

TEST_F(ScreensTest, EveryControlHasANameForAssistiveTechnology) {
    WritePlayer("anna", "Anna", "pw");
    Start({"user:anna"});
    for (const auto& c : ConfigDialogTemplate().controls) {
        const QString name = Dialog().GetDlgItem(c.id)->Widget()->accessibleName();
        EXPECT_FALSE(name.isEmpty() || name.startsWith(QStringLiteral("control "))) << c.id;
    }
    // A control named by the template keeps its name when its text changes.
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
    Type(IDC_PLAYER_NAME, "Anne");
    EXPECT_EQ(Dialog().GetDlgItem(IDC_PLAYER_NAME)->Widget()->accessibleName(),
              QString::fromUtf8("Имя игрока"));
}

}  // namespace
