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
    SelectTreeItem(LoadText(148));
    DoubleClickLine(IDC_GAME_LIST, 0);
    Screenshot("game-opened");
    EXPECT_TRUE(ClippedTexts().empty()) << testing::PrintToString(ClippedTexts());
    const struct {
        int item;
        const char* name;
    } pages[] = {{142, "page-player-settings"}, {147, "page-player-general"},
                 {143, "page-player-skin"},     {148, "page-game-list"},
                 {149, "page-game-general"},    {144, "page-game-skin"},
                 {145, "page-copy-files"},      {146, "page-run-files"}};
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
    SelectTreeItem(LoadText(147));
    Type(IDC_PLAYER_NAME, "Anne");
    EXPECT_EQ(Dialog().GetDlgItem(IDC_PLAYER_NAME)->Widget()->accessibleName(),
              QString::fromUtf8("Имя игрока"));
}

}  // namespace
