// The program's screens as a user sees them: every text whole, and a picture of each
// kept in the build directory for a look.

#include <gtest/gtest.h>

#include <iostream>

#include "res/Dialogs.h"
#include "testing/DialogFixture.h"
#include "ui/StringTable.h"

namespace {

using testing_support::Cp;
using testing_support::DialogTest;

class ScreensTest : public DialogTest {
  protected:
    // Keeps a picture of the screen shown now and notes what of it does not fit.
    void Look(const std::string& screen) {
        Screenshot(screen);
        const std::string treeItem = std::to_string(IDC_TAB_TREE) + ": ";
        for (const std::string& text : ClippedTexts()) {
            // The tree keeps its place, 150 pixels wide. At the indentation Windows' tree
            // view will not go below (19 pixels a level), the longest page names reach
            // past its edge; the tree then scrolls sideways to them.
            if (text.starts_with(treeItem) &&
                platform::ui::input::ListSidewaysRange(Dialog(), IDC_TAB_TREE) > 0)
                m_scrolledTo.push_back(screen + " " + text);
            else
                m_clipped.push_back(screen + " " + text);
        }
    }

    // Every text whole on every screen looked at. The places were made for the base units
    // Windows gives the dialog font, 6 x 13 pixels; a system that gives other units (Wine's
    // own fonts) cannot be held to them, and what does not fit there is told instead.
    void ExpectWholeTexts() {
        std::string listed;
        for (const std::string& text : m_clipped)
            listed += "\n  " + text;
        const auto [x, y] = platform::ui::input::DialogBaseUnits(Dialog());
        if (x != 6 || y != 13) {
            GTEST_SKIP() << "the dialog base units here are " << x << " x " << y
                         << ", not Windows' 6 x 13 of MS Shell Dlg 8 pt; here these do not fit:"
                         << listed;
        }
        EXPECT_TRUE(m_clipped.empty()) << "texts that do not fit:" << listed;
        if (!m_scrolledTo.empty()) {
            std::string scrolled;
            for (const std::string& text : m_scrolledTo)
                scrolled += "\n  " + text;
            std::cout << "tree items past the tree's edge, reached by its scroll bar:" << scrolled
                      << "\n";
        }
    }

    void WriteAnnaWithAGame() {
        WritePlayer("anna", Cp("Анна"), "pw", "SKIN_DEFAULT=\\skins\\winter\r\n");
        WriteSkin("winter", Cp("Зима"), 160, 120, 0x4A78C8);
        m_tree.Write("base/users/anna/cfg/race.ucfg",
                     Cp("[GLOBAL]\r\nNAME=Гонки\r\nINFO=Гонки по ночному городу.\r\n"
                        "SKIN=\\skins\\winter\r\nGAMEDIR=D:\\Games\\Race\r\nURL=http://"
                        "race\r\n[RUN]\r\nRUN0=%GAMEDIR%\\bin\\race.exe\r\n"
                        "[COPY]\r\nCOPY0=\\anna\\race.cfg=%GAMEDIR%\\race.cfg\r\n"));
    }

    std::vector<std::string> m_clipped;
    std::vector<std::string> m_scrolledTo;
};

TEST_F(ScreensTest, TheLoginFormAndEveryStartUpModeShowWholeTexts) {
    WriteAnnaWithAGame();
    WritePlayer("boris", Cp("Борис Годунов"), "pw");
    Start();
    Look("login-form");
    Start({"template state"});
    Look("template-state");
    Start({"new"});
    Look("new-player");
    Start({"user:anna"});
    Look("named-player");
    ExpectWholeTexts();
}

TEST_F(ScreensTest, EveryEditorPageShowsWholeTexts) {
    WriteAnnaWithAGame();
    Start({"user:anna"});
    Dialog().ShowWelcome();
    Look("page-welcome");
    SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
    DoubleClickLine(IDC_GAME_LIST, 0);
    Look("game-opened");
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
        SelectTreeItem(LoadText(page.item));
        Look(page.name);
    }
    // The catalogs offered in the pages' places, with their hints.
    SelectTreeItem(LoadText(IDS_PAGE_RUN_FILES));
    Click(IDC_ADD_RUN);
    Look("run-catalog");
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_SKIN));
    Click(IDC_BROWSE_SKINS);
    Look("skin-catalog");
    ExpectWholeTexts();
}

}  // namespace

namespace {

TEST_F(ScreensTest, EveryControlHasANameForAssistiveTechnology) {
    WritePlayer("anna", "Anna", "pw");
    Start({"user:anna"});
    for (const auto& c : ConfigDialogTemplate().controls) {
        const std::string name = platform::ui::input::AccessibleName(Dialog(), c.id);
        EXPECT_FALSE(name.empty() || name.starts_with("control ")) << c.id;
    }
    // A control named by the template keeps its name when its text changes.
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
    Type(IDC_PLAYER_NAME, "Anne");
    EXPECT_EQ(platform::ui::input::AccessibleName(Dialog(), IDC_PLAYER_NAME), Cp("Имя игрока"));
}

}  // namespace
