#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>

#include "res/Dialogs.h"
#include "testing/DialogFixture.h"
#include "ui/Layout.h"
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
        SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
        DoubleClickLine(IDC_GAME_LIST, 0);
        ASSERT_EQ(Dialog().m_gameFile, "race.ucfg");
    }
    // The controls a page shows, leaving out the frame that every page keeps.
    std::set<int> Shown() {
        std::set<int> shown;
        for (int id : EditorControls()) {
            if (Visible(id))
                shown.insert(id);
        }
        return shown;
    }
    // The frame: what the page switch leaves as it is, in sight on every page.
    void ExpectTheFrame() {
        const std::span<const int> editor = EditorControls();
        for (const auto& c : ConfigDialogTemplate().controls) {
            if (std::find(editor.begin(), editor.end(), c.id) == editor.end()) {
                EXPECT_TRUE(Visible(c.id)) << c.id;
            }
        }
    }
};

// One root, two branches, two player pages and four game pages make nine.
TEST_F(TabTreeTest, TheTreeHoldsTheNinePagesExpandedWithNoneSelected) {
    Start({"user:anna"});
    auto root = Tree().GetRootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Tree().GetItemText(root), Cp("Дерево закладок"));
    const auto top = Tree().GetChildren(root);
    // Stops here on another count, since top[0] and top[1] are read below.
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(Tree().GetItemText(top[0]), LoadText(IDS_PAGE_PLAYER_SETTINGS));
    EXPECT_EQ(Tree().GetItemText(top[1]), LoadText(IDS_PAGE_GAME_LIST));
    std::vector<std::string> player, games;
    for (auto item : Tree().GetChildren(top[0]))
        player.push_back(Tree().GetItemText(item));
    for (auto item : Tree().GetChildren(top[1]))
        games.push_back(Tree().GetItemText(item));
    // This order comes from sorting by text, so rewording an item can change it.
    EXPECT_EQ(player, (std::vector<std::string>{LoadText(IDS_PAGE_PLAYER_GENERAL),
                                                LoadText(IDS_PAGE_PLAYER_SKIN)}));
    EXPECT_EQ(games, (std::vector<std::string>{
                         LoadText(IDS_PAGE_GAME_GENERAL), LoadText(IDS_PAGE_GAME_SKIN),
                         LoadText(IDS_PAGE_COPY_FILES), LoadText(IDS_PAGE_RUN_FILES)}));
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
        {Cp("Дерево закладок"), false, {IDC_HINT}, waiting, 0, IDS_HINT_WELCOME},
        {LoadText(IDS_PAGE_PLAYER_SETTINGS),
         false,
         {IDC_HINT},
         waiting,
         0,
         IDS_HINT_PLAYER_SETTINGS},
        {LoadText(IDS_PAGE_PLAYER_GENERAL),
         false,
         {IDC_LABEL_NAME, IDC_PLAYER_NAME, IDC_LABEL_DIR, IDC_PLAYER_DIR, IDC_LABEL_LOGON,
          IDC_LAST_LOGON, IDC_LABEL_CREATED, IDC_CREATED, IDC_SAVE, IDC_PASSWORD, IDC_LABEL_SECOND,
          IDC_HINT},
         player,
         IDS_STATUS_PLAYER_GENERAL,
         IDS_HINT_PASSWORD},
        {LoadText(IDS_PAGE_PLAYER_SKIN),
         false,
         {IDC_LABEL_SKIN, IDC_PLAYER_SKIN, IDC_BROWSE_SKINS, IDC_PREVIEW, IDC_SAVE},
         player,
         IDS_STATUS_PLAYER_SKIN,
         0},
        {LoadText(IDS_PAGE_GAME_LIST),
         false,
         {IDC_LABEL_GAMES, IDC_GAME_LIST, IDC_HINT},
         waiting,
         IDS_STATUS_GAME_LIST,
         IDS_HINT_GAME_LIST},
        {LoadText(IDS_PAGE_GAME_GENERAL), false, {IDC_HINT}, waiting, 0, IDS_HINT_NO_GAME},
        {LoadText(IDS_PAGE_GAME_SKIN), false, {IDC_HINT}, waiting, 0, IDS_HINT_NO_GAME},
        {LoadText(IDS_PAGE_COPY_FILES), false, {IDC_HINT}, waiting, 0, IDS_HINT_NO_GAME},
        {LoadText(IDS_PAGE_RUN_FILES), false, {IDC_HINT}, waiting, 0, IDS_HINT_NO_GAME},
        {LoadText(IDS_PAGE_GAME_GENERAL),
         true,
         {IDC_LABEL_DIR, IDC_LABEL_URL, IDC_GAME_URL, IDC_LABEL_INFO, IDC_GAME_INFO, IDC_LABEL_NAME,
          IDC_GAME_NAME, IDC_GAME_DIR, IDC_SAVE},
         game,
         IDS_STATUS_GAME_GENERAL,
         0},
        {LoadText(IDS_PAGE_GAME_SKIN),
         true,
         {IDC_LABEL_SKIN, IDC_GAME_SKIN, IDC_BROWSE_SKINS, IDC_PREVIEW, IDC_SAVE},
         game,
         IDS_STATUS_GAME_SKIN,
         0},
        {LoadText(IDS_PAGE_COPY_FILES),
         true,
         {IDC_LABEL_COPY, IDC_COPY_LIST, IDC_ADD_COPY, IDC_SET_COPY, IDC_REMOVE_COPY, IDC_SAVE,
          IDC_GAME_URL, IDC_LABEL_SECOND, IDC_HINT},
         game,
         IDS_STATUS_COPY_FILES,
         IDS_HINT_COPY_TARGET},
        {LoadText(IDS_PAGE_RUN_FILES),
         true,
         {IDC_LABEL_RUN, IDC_RUN_LIST, IDC_ADD_RUN, IDC_REMOVE_RUN, IDC_SAVE},
         game,
         IDS_STATUS_RUN_FILES,
         0},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.item + (p.gameOpen ? " (game open)" : ""));
        Start({"user:anna"});
        if (p.gameOpen)
            OpenGame();
        Dialog().SetStatusText("before");
        SelectTreeItem(p.item);
        EXPECT_EQ(Shown(), p.shown);
        ExpectTheFrame();
        EXPECT_EQ(Title(), p.title);
        EXPECT_EQ(Text(IDC_STATUS), p.status ? LoadText(p.status) : "before");
        if (p.hint) {
            EXPECT_EQ(Text(IDC_HINT), LoadText(p.hint));
        }
    }
}

// A click on the item already selected, and the items' buttons, switch no page; the keys
// move the caret as the mouse does.
TEST_F(TabTreeTest, OnlyAClickThatMovesTheCaretSwitchesThePage) {
    Start({"user:anna"});
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
    ASSERT_TRUE(Visible(IDC_PLAYER_NAME));
    Dialog().SetStatusText("kept");
    // Opening the page again would replace "kept" with the page's own status text.
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
    EXPECT_EQ(Text(IDC_STATUS), "kept");
    // The skin page is the next item below the general page, as the player pages are sorted.
    Press(platform::ui::input::Key::Down);
    EXPECT_EQ(Text(IDC_STATUS), LoadText(IDS_STATUS_PLAYER_SKIN));
    ASSERT_TRUE(Visible(IDC_PREVIEW));
    // Folding the branch that holds the caret may move the caret to the branch (Windows
    // does), but no page changes.
    Dialog().SetStatusText("kept");
    // The first branch holds the caret, the second does not. Two clicks fold and unfold each, so
    // the tree ends as it began.
    for (int item : {IDS_PAGE_PLAYER_SETTINGS, IDS_PAGE_GAME_LIST}) {
        SCOPED_TRACE(item);
        ASSERT_TRUE(platform::ui::input::ClickTreeItemButton(Dialog(), IDC_TAB_TREE,
                                                             LoadText(item)));  // collapse
        ASSERT_TRUE(platform::ui::input::ClickTreeItemButton(Dialog(), IDC_TAB_TREE,
                                                             LoadText(item)));  // expand
        EXPECT_EQ(Text(IDC_STATUS), "kept");
        EXPECT_TRUE(Visible(IDC_PREVIEW));
        EXPECT_FALSE(Visible(IDC_PLAYER_NAME));
        EXPECT_EQ(Title(), "KestrovinConfig: edit \"Anna\"");
    }
}

TEST_F(TabTreeTest, PagesPlaceTheirMovedControls) {
    Start({"user:anna"});
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
    // The player page and the game page share this label: x is 190 here and 160 further down. Each
    // page places it itself, so the order in which they are visited does not matter.
    ExpectPlace(IDC_LABEL_DIR, 190, 57, 90, 20);
    ExpectPlace(IDC_LABEL_SECOND, 190, 190, 90, 22);
    EXPECT_EQ(Text(IDC_LABEL_SECOND), LoadText(IDS_LABEL_PASSWORD));
    ExpectPlace(IDC_HINT, 280, 215, 200, 110);
    SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
    ExpectPlace(IDC_HINT, 250, 190, 300, 120);
    SelectTreeItem(LoadText(IDS_PAGE_GAME_SKIN));  // no game yet: the hint goes back to its place
    ExpectPlace(IDC_HINT, 160, 30, 400, 200);
    OpenGame();
    SelectTreeItem(LoadText(IDS_PAGE_GAME_GENERAL));
    ExpectPlace(IDC_LABEL_DIR, 160, 198, 290, 20);
    // The same edit holds the web site here and the copy target on the copy page, where it is
    // moved and emptied.
    ExpectPlace(IDC_GAME_URL, 250, 55, 290, 20);
    EXPECT_EQ(Text(IDC_GAME_URL), "http://race");
    SelectTreeItem(LoadText(IDS_PAGE_COPY_FILES));
    ExpectPlace(IDC_GAME_URL, 230, 230, 260, 22);
    EXPECT_EQ(Text(IDC_GAME_URL), "");
    // Emptying the edit runs its change handler, which must not take the empty text for a new web
    // site. This is where the order of a page's steps counts: the handler sees which controls are
    // visible when the text is set.
    EXPECT_EQ(Dialog().m_gameUrl, "http://race");
    EXPECT_EQ(Text(IDC_LABEL_COPY), LoadText(IDS_PAGE_COPY_FILES));
    // PageFieldText adds " +" to the directory, so the label reads as the first half of the path
    // that the edit below it completes.
    EXPECT_EQ(Text(IDC_LABEL_SECOND), "D:\\Games\\Race +");
    // The game directory label gets its own row, whatever place the player page gave it.
    ExpectPlace(IDC_LABEL_SECOND, 170, 210, 320, 20);
    ExpectPlace(IDC_HINT, 170, 190, 320, 22);
    EXPECT_EQ(Dialog().m_copyEditIndex, -1);
    // Back on the general game page the web site is there again, unchanged.
    Type(IDC_GAME_URL, "\\typed");
    // The text typed on the copy page is a copy target; opening the general page refills the edit
    // from m_gameUrl.
    SelectTreeItem(LoadText(IDS_PAGE_GAME_GENERAL));
    EXPECT_EQ(Text(IDC_GAME_URL), "http://race");
}

TEST_F(TabTreeTest, ANameChangeReachesTheTitleAtTheNextPlayerPage) {
    Start({"user:anna"});
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
    Type(IDC_PLAYER_NAME, "Anne");
    // Typing reaches the field at once, but the title is built only when a page opens, from the
    // name held then. So "Anna" stays in the title until the skin page is selected.
    EXPECT_EQ(Dialog().m_playerName, "Anne");
    EXPECT_EQ(Title(), "KestrovinConfig: edit \"Anna\"");
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_SKIN));
    EXPECT_EQ(Title(), "KestrovinConfig: edit \"Anne\"");
}

}  // namespace
