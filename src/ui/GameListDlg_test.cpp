#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/GameProfile.h"
#include "res/Dialogs.h"
#include "testing/DialogFixture.h"
#include "testing/UiTesting.h"
#include "ui/Layout.h"
#include "ui/StringTable.h"

namespace {

using platform::ui::CTreeCtrl;
using testing_support::Cp;
using testing_support::DialogTest;

class GameListTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        WritePlayer("anna", "Anna", "pw");
    }

    void WriteProfile(const std::string& file, const std::string& global) {
        m_tree.Write("base/users/anna/cfg/" + file, "[GLOBAL]\r\n" + global);
    }

    // Opens the game list page afresh (a page switch rebuilds the list).
    void OpenGameList() {
        SelectTreeItem(LoadText(IDS_PAGE_PLAYER_SETTINGS));
        SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
    }

    std::string SelectedTreeText() {
        auto* tree = Dialog().GetDlgItemAs<CTreeCtrl>(IDC_TAB_TREE);
        return tree->GetItemText(tree->GetSelectedItem());
    }
};

TEST_F(GameListTest, ListsTheProfilesByNameInFileNameOrderAndEachLineOpensItsOwnFile) {
    WriteProfile("race.ucfg", "NAME=Race\r\nURL=race\r\n");
    WriteProfile("twin.ucfg", "NAME=Race\r\nURL=twin\r\n");
    WriteProfile("empty.ucfg", "NAME=\r\nURL=empty\r\n");
    WriteProfile("noname.ucfg", "URL=noname\r\n");
    WriteProfile("ab.ucfg", "NAME=a=b\r\nURL=ab\r\n");
    WriteProfile("ice.ucfg", "NAME=" + Cp("Лёд") + "\r\nURL=ice\r\n");
    WriteProfile("notes.txt", "NAME=Notes\r\n");
    WriteProfile("old/old.ucfg", "NAME=Old\r\n");
    Start({"user:anna"});

    OpenGameList();

    // In the order of the files' names, as Windows lists a directory, whatever the disk's.
    const std::vector<std::string> files = {"ab.ucfg",     "empty.ucfg", "ice.ucfg",
                                            "noname.ucfg", "race.ucfg",  "twin.ucfg"};
    EXPECT_EQ(Lines(IDC_GAME_LIST), (std::vector<std::string>{"a=b", Cp("без имени"), Cp("Лёд"),
                                                              Cp("без имени"), "Race", "Race"}));

    for (std::size_t line = 0; line < files.size(); ++line) {
        SCOPED_TRACE(files[line]);
        OpenGameList();
        DoubleClickLine(IDC_GAME_LIST, static_cast<int>(line));
        EXPECT_EQ(Dialog().m_gameFile, files[line]);
        // The web site is unique to each file: it shows which file was read.
        const std::string site = files[line].substr(0, files[line].find('.'));
        EXPECT_EQ(Dialog().m_gameUrl, site);
        EXPECT_EQ(Text(IDC_GAME_URL), site);
    }
}

TEST_F(GameListTest, NamesAndFileNamesWithEqualsSignsEachOpenTheirOwnFile) {
    // file -> NAME; every URL names its file, so the page shows which file was read.
    const std::map<std::string, std::string> profiles = {
        {"x=y.ucfg", "Xy"},
        {"y.ucfg", "Y"},
        {"c=d.ucfg", "a=b"},
        {"d.ucfg", "a=b=c"},
    };
    for (const auto& [file, name] : profiles)
        WriteProfile(file, "NAME=" + name + "\r\nURL=url of " + file + "\r\n");
    Start({"user:anna"});
    SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
    const std::vector<std::string> lines = Lines(IDC_GAME_LIST);
    ASSERT_EQ(lines.size(), profiles.size());

    for (const auto& [file, name] : profiles) {
        SCOPED_TRACE(file);
        SelectTreeItem(LoadText(IDS_PAGE_PLAYER_SETTINGS));
        SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
        const auto line = std::find(lines.begin(), lines.end(), name);
        ASSERT_TRUE(line != lines.end()) << "no line " << name;
        DoubleClickLine(IDC_GAME_LIST, static_cast<int>(line - lines.begin()));
        EXPECT_EQ(Dialog().m_gameFile, file);
        EXPECT_EQ(Text(IDC_GAME_NAME), name);
        EXPECT_EQ(Text(IDC_GAME_URL), "url of " + file);
    }
}

TEST_F(GameListTest, OpeningShowsTheGeneralSettingsWithTheNewGameButton) {
    WriteProfile("race.ucfg",
                 "NAME=Race\r\nINFO=" + Cp("Гонки") +
                     "\r\nSKIN=\\skins\\winter\r\nGAMEDIR=D:\\Games\\Race\r\nURL=race.example\r\n");
    Start({"user:anna"});
    platform::ui::input::Present(Dialog());
    OpenGameList();
    const std::string title = Title();

    DoubleClickLine(IDC_GAME_LIST, 0);

    EXPECT_EQ(Dialog().m_gameFile, "race.ucfg");
    EXPECT_EQ(Text(IDC_GAME_NAME), "Race");
    EXPECT_EQ(Text(IDC_GAME_INFO), Cp("Гонки"));
    EXPECT_EQ(Text(IDC_GAME_SKIN), "\\skins\\winter");
    EXPECT_EQ(Text(IDC_GAME_DIR), "D:\\Games\\Race");
    EXPECT_EQ(Text(IDC_GAME_URL), "race.example");
    const std::set<int> shown = {IDC_LABEL_NAME, IDC_GAME_NAME,  IDC_LABEL_URL,
                                 IDC_GAME_URL,   IDC_LABEL_INFO, IDC_GAME_INFO,
                                 IDC_GAME_DIR,   IDC_LABEL_DIR,  IDC_NEW_GAME};
    for (int id : EditorControls())
        EXPECT_EQ(Visible(id), shown.count(id) == 1) << id;
    EXPECT_FALSE(Visible(IDC_PLAYERS));
    EXPECT_FALSE(Visible(IDC_PASSWORD));
    ExpectPlace(IDC_GAME_URL, 250, 55, 290, 20);
    ExpectPlace(IDC_LABEL_DIR, 160, 198, 290, 20);
    EXPECT_EQ(Text(IDC_NEW_GAME), LoadText(IDS_NEW_GAME));
    EXPECT_EQ(Text(IDC_STATUS), LoadText(IDS_STATUS_GAME_GENERAL));
    EXPECT_EQ(platform::ui::input::FocusedControl(Dialog()), IDC_LABEL_URL);
    // Neither the title nor the tree follows: the user is still on the game list page.
    EXPECT_EQ(Title(), title);
    EXPECT_EQ(SelectedTreeText(), LoadText(IDS_PAGE_GAME_LIST));
}

// Opening a profile takes the general page's own steps: the screen is the one its tree item
// shows, but for what goes by the selected item (Save, the title) and with "GAME".
TEST_F(GameListTest, OpeningShowsTheGeneralPageAsItsItemDoesButSaveAndTheTitle) {
    WriteProfile("race.ucfg", "NAME=Race\r\nINFO=" + Cp("Гонки") +
                                  "\r\nGAMEDIR=D:\\Games\\Race\r\nURL=race.example\r\n");
    Start({"user:anna"});
    struct Screen {
        std::set<int> shown;
        std::map<int, std::string> texts;
        std::map<int, std::vector<int>> places;
    };
    const auto look = [this] {
        Screen screen;
        for (const auto& c : ConfigDialogTemplate().controls) {
            if (Visible(c.id))
                screen.shown.insert(c.id);
            screen.texts[c.id] = Text(c.id);
            const platform::ui::CRect r = Place(c.id);
            screen.places[c.id] = {r.left, r.top, r.Width(), r.Height()};
        }
        return screen;
    };
    OpenGameList();
    const std::string listTitle = Title();
    DoubleClickLine(IDC_GAME_LIST, 0);
    const Screen opened = look();
    EXPECT_EQ(Title(), listTitle);

    SelectTreeItem(LoadText(IDS_PAGE_GAME_GENERAL));
    Screen page = look();

    EXPECT_EQ(Title(), "KestrovinConfig: edit game \"Race\"");
    EXPECT_EQ(page.shown.erase(IDC_SAVE), 1u);
    page.shown.insert(IDC_NEW_GAME);
    EXPECT_EQ(opened.shown, page.shown);
    EXPECT_EQ(opened.texts, page.texts);
    EXPECT_EQ(opened.places, page.places);
}

// A step of the general page runs on opening a profile too, unless it is the item's own.
TEST_F(GameListTest, OpeningTakesEveryStepOfTheGeneralPageButThoseOfItsItem) {
    WriteProfile("race.ucfg", "NAME=Race\r\nGAMEDIR=D:\\Games\\Race\r\n");
    Start({"user:anna"});
    OpenGameList();
    DoubleClickLine(IDC_GAME_LIST, 0);
    const PageRow& general = PageRowOf(Page::GameGeneral);
    std::vector<PageStep> steps(general.steps.begin(), general.steps.end());
    steps.push_back(
        {.kind = PageStep::SetText, .id = IDC_LABEL_SECOND, .field = PageText::GameDirectory});
    steps.push_back(
        {.kind = PageStep::SetText, .id = IDC_HINT, .field = PageText::Empty, .itemOnly = true});
    const PageRow row{general.page, general.item, general.marker, general.saves, steps};
    Dialog().SetItemText(IDC_HINT, "kept");

    Dialog().OpenPage(row, PageOpening::FromGameList);
    EXPECT_EQ(Text(IDC_LABEL_SECOND), "D:\\Games\\Race +");
    EXPECT_EQ(Text(IDC_HINT), "kept");
    EXPECT_FALSE(Visible(IDC_SAVE));

    Dialog().OpenPage(row, PageOpening::FromItem);
    EXPECT_EQ(Text(IDC_HINT), "");
    EXPECT_TRUE(Visible(IDC_SAVE));
}

TEST_F(GameListTest, OpeningAgainReloadsTheFileWithTheWebSiteEditBackInPlace) {
    WriteProfile("race.ucfg", "NAME=Race\r\nGAMEDIR=D:\\Games\\Race\r\nURL=race.example\r\n");
    Start({"user:anna"});
    OpenGameList();
    DoubleClickLine(IDC_GAME_LIST, 0);
    Type(IDC_GAME_NAME, "Unsaved");
    // The copy page moves the web-site edit and uses it for paths.
    SelectTreeItem(LoadText(IDS_PAGE_COPY_FILES));
    ExpectPlace(IDC_GAME_URL, 230, 230, 260, 22);
    Type(IDC_GAME_URL, "\\race.cfg");

    OpenGameList();
    m_answers.push_back(platform::ui::IDNO_RESULT);  // the renaming is not to be saved
    DoubleClickLine(IDC_GAME_LIST, 0);

    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].type, platform::ui::MB_YESNOCANCEL | platform::ui::MB_ICONWARNING);
    EXPECT_TRUE(Visible(IDC_GAME_URL));
    ExpectPlace(IDC_GAME_URL, 250, 55, 290, 20);
    EXPECT_EQ(Text(IDC_GAME_URL), "race.example");
    EXPECT_EQ(Dialog().m_gameUrl, "race.example");
    EXPECT_EQ(Dialog().m_gameName, "Race");
    EXPECT_EQ(Text(IDC_GAME_NAME), "Race");
}

TEST_F(GameListTest, ADoubleClickWithoutASelectedLineDoesNothing) {
    WriteProfile("race.ucfg", "NAME=Race\r\n");
    Start({"user:anna"});
    OpenGameList();

    DoubleClickLine(IDC_GAME_LIST, -1);

    EXPECT_EQ(Dialog().m_gameFile, "");
    EXPECT_TRUE(Visible(IDC_GAME_LIST));
    EXPECT_FALSE(Visible(IDC_NEW_GAME));
    EXPECT_FALSE(Visible(IDC_GAME_NAME));
    EXPECT_EQ(Text(IDC_STATUS), LoadText(IDS_STATUS_GAME_LIST));
}

TEST_F(GameListTest, AProfileThatVanishedAfterListingOpensEmpty) {
    WriteProfile(
        "race.ucfg",
        "NAME=Race\r\nURL=race.example\r\n[RUN]\r\nRUN0=a.exe\r\n[COPY]\r\nCOPY0=\\a=b\r\n");
    Start({"user:anna"});
    OpenGameList();
    DoubleClickLine(IDC_GAME_LIST, 0);
    ASSERT_EQ(Dialog().m_runList.size(), 1u);
    OpenGameList();
    std::filesystem::remove(BaseHost("users/anna/cfg/race.ucfg"));

    DoubleClickLine(IDC_GAME_LIST, 0);

    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Dialog().m_gameFile, "race.ucfg");
    EXPECT_EQ(Dialog().m_gameName, "");
    EXPECT_EQ(Dialog().m_gameUrl, "");
    EXPECT_TRUE(Dialog().m_runList.empty());
    EXPECT_TRUE(Dialog().m_copyList.empty());
    EXPECT_TRUE(Visible(IDC_NEW_GAME));
}

}  // namespace
