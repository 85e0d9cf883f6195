#include <gtest/gtest.h>

#include <set>

#include "res/Dialogs.h"
#include "testing/DialogFixture.h"
#include "ui/StringTable.h"

namespace {

using platform::ui::CTreeCtrl;
using testing_support::Cp;
using testing_support::DialogTest;

class TabTreeTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        WritePlayer("anna", "Anna", "pw");
        m_tree.Write("base/users/anna/cfg/race.ucfg",
                     "[GLOBAL]\r\nNAME=Race\r\nGAMEDIR=D:\\Games\\Race\r\nURL=http://race\r\n");
    }
    CTreeCtrl& Tree() { return *Dialog().GetDlgItemAs<CTreeCtrl>(IDC_TAB_TREE); }
    void OpenGame() {
        SelectTreeItem(LoadText(148));
        DoubleClickLine(IDC_GAME_LIST, 0);
        ASSERT_EQ(Dialog().m_gameFile, "race.ucfg");
    }
    // The controls a page shows, leaving out those every page keeps.
    std::set<int> Shown() {
        std::set<int> shown;
        for (const auto& c : ConfigDialogTemplate().controls) {
            if (c.id == 1 || c.id == IDC_TAB_TREE || c.id == IDC_STATUS || c.id == 1010 ||
                c.id == 1012 || c.id == 1013) {
                continue;
            }
            if (Visible(c.id))
                shown.insert(c.id);
        }
        return shown;
    }
};

TEST_F(TabTreeTest, TheTreeHoldsTheNinePagesExpandedWithNoneSelected) {
    Start({"user:anna"});
    auto root = Tree().GetRootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Tree().GetItemText(root), Cp("Дерево закладок"));
    const auto top = Tree().GetChildren(root);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(Tree().GetItemText(top[0]), LoadText(142));
    EXPECT_EQ(Tree().GetItemText(top[1]), LoadText(148));
    std::vector<std::string> player, games;
    for (auto item : Tree().GetChildren(top[0]))
        player.push_back(Tree().GetItemText(item));
    for (auto item : Tree().GetChildren(top[1]))
        games.push_back(Tree().GetItemText(item));
    EXPECT_EQ(player, (std::vector<std::string>{LoadText(147), LoadText(143)}));
    EXPECT_EQ(games, (std::vector<std::string>{LoadText(149), LoadText(144), LoadText(145),
                                               LoadText(146)}));
    EXPECT_TRUE(Tree().IsExpanded(root) && Tree().IsExpanded(top[0]) && Tree().IsExpanded(top[1]));
    EXPECT_EQ(Tree().GetSelectedItem(), nullptr);
    ExpectPlace(IDC_TAB_TREE, 5, 25, 150, 300);
    EXPECT_TRUE(Shown().empty()) << "no page before an item is chosen";
}

// Every page: what it shows, the title and the status line.
TEST_F(TabTreeTest, EachPageShowsItsOwnControls) {
    const std::string waiting = "KestrovinConfig: waiting for order";
    const std::string player = "KestrovinConfig: edit \"Anna\"";
    const std::string game = "KestrovinConfig: edit game \"Race\"";
    struct Page {
        std::string item;
        bool gameOpen;
        std::set<int> shown;
        std::string title;
        int status;  // 0: as the previous page left it
        int hint;    // 0: hidden
    } pages[] = {
        {Cp("Дерево закладок"), false, {1040}, waiting, 0, 166},
        {LoadText(142), false, {1040}, waiting, 0, 165},
        {LoadText(147),
         false,
         {1014, 1000, 1015, 1004, 1018, 1003, 1017, 1002, 1006, 1043, 1044, 1040},
         player,
         137,
         175},
        {LoadText(143), false, {1016, 1001, 1021, 1005, 1006}, player, 135, 0},
        {LoadText(148), false, {1020, 1023, 1040}, waiting, 138, 174},
        {LoadText(149), false, {1040}, waiting, 0, 139},
        {LoadText(144), false, {1040}, waiting, 0, 139},
        {LoadText(145), false, {1040}, waiting, 0, 139},
        {LoadText(146), false, {1040}, waiting, 0, 139},
        {LoadText(149), true, {1015, 1027, 1026, 1036, 1025, 1014, 1007, 1008, 1006}, game, 134, 0},
        {LoadText(144), true, {1016, 1038, 1021, 1005, 1006}, game, 136, 0},
        {LoadText(145),
         true,
         {1028, 1019, 1033, 1035, 1034, 1006, 1026, 1044, 1040},
         game,
         140,
         173},
        {LoadText(146), true, {1029, 1024, 1030, 1031, 1006}, game, 141, 0},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.item + (p.gameOpen ? " (game open)" : ""));
        Start({"user:anna"});
        if (p.gameOpen)
            OpenGame();
        Dialog().SetStatusText("before");
        SelectTreeItem(p.item);
        EXPECT_EQ(Shown(), p.shown);
        EXPECT_EQ(Title(), p.title);
        EXPECT_EQ(Text(IDC_STATUS), p.status ? LoadText(p.status) : "before");
        if (p.hint) {
            EXPECT_EQ(Text(IDC_HINT), LoadText(p.hint));
        }
    }
}

// A click on the item already selected, and the items' buttons, switch no page.
TEST_F(TabTreeTest, OnlyAClickThatMovesTheCaretSwitchesThePage) {
    Start({"user:anna"});
    SelectTreeItem(LoadText(147));
    ASSERT_TRUE(Visible(IDC_PLAYER_NAME));
    Dialog().SetStatusText("kept");
    SelectTreeItem(LoadText(147));
    EXPECT_EQ(Text(IDC_STATUS), "kept");
    for (int item : {142, 148}) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(platform::ui::input::ClickTreeItemButton(Dialog(), IDC_TAB_TREE,
                                                             LoadText(item)));  // collapse
        ASSERT_TRUE(platform::ui::input::ClickTreeItemButton(Dialog(), IDC_TAB_TREE,
                                                             LoadText(item)));  // expand
        EXPECT_EQ(Text(IDC_STATUS), "kept");
        EXPECT_TRUE(Visible(IDC_PLAYER_NAME));
        EXPECT_EQ(Title(), "KestrovinConfig: edit \"Anna\"");
    }
    // The keys move the caret as the mouse does.
    Press(platform::ui::input::Key::Down);
    EXPECT_EQ(Text(IDC_STATUS), LoadText(135));
    EXPECT_TRUE(Visible(IDC_PREVIEW));
}

TEST_F(TabTreeTest, PagesPlaceTheirMovedControls) {
    Start({"user:anna"});
    SelectTreeItem(LoadText(147));
    ExpectPlace(IDC_LABEL_DIR, 190, 57, 90, 20);
    ExpectPlace(IDC_LABEL_SECOND, 190, 190, 90, 22);
    EXPECT_EQ(Text(IDC_LABEL_SECOND), LoadText(160));
    ExpectPlace(IDC_HINT, 280, 215, 200, 110);
    SelectTreeItem(LoadText(148));
    ExpectPlace(IDC_HINT, 250, 190, 300, 120);
    SelectTreeItem(LoadText(144));  // no game yet: the hint goes back to its place
    ExpectPlace(IDC_HINT, 160, 30, 400, 200);
    OpenGame();
    SelectTreeItem(LoadText(149));
    ExpectPlace(IDC_LABEL_DIR, 160, 198, 290, 20);
    ExpectPlace(IDC_GAME_URL, 250, 55, 290, 20);
    EXPECT_EQ(Text(IDC_GAME_URL), "http://race");
    SelectTreeItem(LoadText(145));
    ExpectPlace(IDC_GAME_URL, 230, 230, 260, 22);
    EXPECT_EQ(Text(IDC_GAME_URL), "");
    EXPECT_EQ(Dialog().m_gameUrl, "http://race");
    EXPECT_EQ(Text(IDC_LABEL_COPY), LoadText(145));
    EXPECT_EQ(Text(IDC_LABEL_SECOND), "D:\\Games\\Race +");
    // The game directory label gets its own row, whatever place the player page gave it.
    ExpectPlace(IDC_LABEL_SECOND, 170, 210, 320, 20);
    ExpectPlace(IDC_HINT, 170, 190, 320, 22);
    EXPECT_EQ(Dialog().m_copyEditIndex, -1);
    // Back on the general game page the web site is there again, unchanged.
    Type(IDC_GAME_URL, "\\typed");
    SelectTreeItem(LoadText(149));
    EXPECT_EQ(Text(IDC_GAME_URL), "http://race");
}

TEST_F(TabTreeTest, ANameChangeReachesTheTitleAtTheNextPlayerPage) {
    Start({"user:anna"});
    SelectTreeItem(LoadText(147));
    Type(IDC_PLAYER_NAME, "Anne");
    EXPECT_EQ(Dialog().m_playerName, "Anne");
    EXPECT_EQ(Title(), "KestrovinConfig: edit \"Anna\"");
    SelectTreeItem(LoadText(143));
    EXPECT_EQ(Title(), "KestrovinConfig: edit \"Anne\"");
}

}  // namespace
