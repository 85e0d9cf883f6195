/*
 * Checks where the layout puts the dialog's controls, which of them it shows or hides and in what
 * order, and that the lists built from the control rows agree with the dialog template. Further
 * tests follow text both ways between the controls and the dialog's members, and cover the player
 * list and the help key. The layout tests call the dialog's methods directly, while those on user
 * input go through typed text, clicks and key presses. Expected places and orders are written out
 * by hand, so a changed control row has to be changed here too.
 */
#include "ui/Layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <vector>

#include "res/Dialogs.h"

#include "testing/DialogFixture.h"
#include "ui/StringTable.h"

namespace {

using platform::ui::SW_HIDE;
using platform::ui::SW_SHOW;
using testing_support::Cp;
using testing_support::DialogTest;

// Adds nothing to DialogTest; it gives these tests a suite name of their own.
class LayoutTest : public DialogTest {};

// The editor place and caption of every control after the layout.
TEST_F(LayoutTest, EveryControlGetsItsEditorPlaceAndCaption) {
    Start({"template state"});
    // Gives the button another caption first, so that "Save" in the table below can only have been
    // put there by the layout.
    Dialog().SetItemText(IDC_SAVE, LoadText(IDS_LOGIN_BUTTON));
    Dialog().LayoutControls();
    struct Expected {
        int id;
        int x, y, width, height;
        const char* caption;  // nullptr: the template's stays
    } table[] = {
        {IDC_LINE_TOP, 0, 20, 1000, 1, nullptr},
        {IDC_LINE_BOTTOM, 0, 337, 1000, 1, nullptr},
        {IDC_LINE_SIDE, 1000, 10, 1, 300, nullptr},
        {IDC_EXIT, 500, 340, 55, 22, "Exit"},
        {IDC_SAVE, 435, 340, 55, 22, "Save"},
        {IDC_STATUS, 10, 343, 350, 20, "System message"},
        {IDC_HINT, 160, 30, 400, 200, "Static"},
        {IDC_LABEL_GAMES, 170, 30, 80, 40, "Доступные профайлы игр"},
        {IDC_GAME_LIST, 260, 30, 300, 150, nullptr},
        {IDC_LABEL_NAME, 190, 30, 50, 20, "Имя"},
        {IDC_PLAYER_NAME, 250, 27, 230, 20, nullptr},
        {IDC_LABEL_DIR, 190, 57, 90, 20, "Директория"},
        {IDC_PLAYER_DIR, 280, 55, 200, 20, nullptr},
        {IDC_LABEL_LOGON, 190, 85, 70, 20, "Доступ"},
        {IDC_LAST_LOGON, 280, 85, 200, 45, nullptr},
        {IDC_LABEL_CREATED, 190, 140, 70, 20, "Создан"},
        {IDC_CREATED, 280, 140, 200, 45, nullptr},
        {IDC_PASSWORD, 280, 190, 200, 22, nullptr},
        {IDC_LABEL_SKIN, 190, 30, 70, 20, "Скин"},
        {IDC_PLAYER_SKIN, 265, 27, 190, 20, nullptr},
        {IDC_GAME_NAME, 250, 27, 210, 20, nullptr},
        {IDC_LABEL_URL, 160, 57, 50, 20, "Веб-сайт"},
        {IDC_GAME_URL, 250, 55, 290, 20, nullptr},
        {IDC_LABEL_INFO, 160, 85, 70, 20, "Информация"},
        {IDC_GAME_INFO, 250, 85, 290, 100, nullptr},
        {IDC_GAME_DIR, 250, 195, 290, 20, nullptr},
        {IDC_NEW_GAME, 260, 310, 250, 20, "Создать новую игру на основе этой"},
        {IDC_GAME_SKIN, 265, 27, 190, 20, nullptr},
        {IDC_BROWSE_SKINS, 455, 27, 20, 20, ":::"},
        {IDC_PREVIEW, 270, 70, 180, 180, nullptr},
        {IDC_CATALOG, 270, 70, 180, 180, nullptr},
        {IDC_LABEL_COPY, 160, 30, 200, 20, "Копируемые файлы"},
        {IDC_COPY_LIST, 170, 50, 320, 137, nullptr},
        {IDC_ADD_COPY, 495, 75, 60, 20, "Add"},
        {IDC_REMOVE_COPY, 495, 140, 60, 20, "Remove"},
        {IDC_LABEL_SECOND, 170, 210, 320, 20, "Static"},
        {IDC_SET_COPY, 495, 232, 60, 20, "Set"},
        {IDC_LABEL_RUN, 160, 30, 120, 20, "Запускаемые файлы"},
        {IDC_RUN_LIST, 170, 50, 320, 110, nullptr},
        {IDC_ADD_RUN, 495, 60, 60, 20, "Add"},
        {IDC_REMOVE_RUN, 495, 90, 60, 20, "Remove"},
    };
    // The table gives width and height, while CRect keeps its edges, so the sizes are asked from
    // Width() and Height(). IDC_EXIT at 500, 340 with 55 by 22 has its right edge at 555 and its
    // bottom at 362.
    for (const auto& e : table) {
        SCOPED_TRACE(e.id);
        const platform::ui::CRect r = Place(e.id);
        EXPECT_EQ(r.left, e.x);
        EXPECT_EQ(r.top, e.y);
        EXPECT_EQ(r.Width(), e.width);
        EXPECT_EQ(r.Height(), e.height);
        if (e.caption) {
            // The captions in the table are converted by Cp before they are compared, as the
            // controls hold their text in the ANSI code page.
            EXPECT_EQ(Text(e.id), Cp(e.caption));
        }
    }
    // Layout shows only the two buttons and the status line.
    EXPECT_TRUE(Visible(IDC_EXIT) && Visible(IDC_SAVE) && Visible(IDC_STATUS));
    // A sample of three controls that the layout has placed but must leave hidden.
    EXPECT_FALSE(Visible(IDC_PLAYER_NAME) || Visible(IDC_GAME_LIST) || Visible(IDC_CATALOG));
}

TEST_F(LayoutTest, ShowEditorControlsHidesEveryEditorControlButNotTheFrame) {
    Start({"template state"});
    Dialog().LayoutControls();
    // Everything is shown first; otherwise a control that was hidden from the start would pass as
    // hidden by the call, and the frame could not be seen to stay.
    for (const auto& c : ConfigDialogTemplate().controls)
        Dialog().ShowItem(c.id, SW_SHOW);
    // Puts the hint where no page has it, so that the last two checks show ShowEditorControls
    // moving it back to its editor place.
    Dialog().MoveItem(IDC_HINT, 1, 2, 3, 4);
    Dialog().ShowEditorControls(SW_HIDE);
    const std::span<const int> editor = EditorControls();
    for (const auto& c : ConfigDialogTemplate().controls) {
        const bool hides = std::find(editor.begin(), editor.end(), c.id) != editor.end();
        // Visible and hides must differ: a control on the list is now hidden, and one not on it is
        // still shown.
        EXPECT_NE(Visible(c.id), hides) << c.id;
    }
    EXPECT_EQ(Place(IDC_HINT).left, 160);
    EXPECT_EQ(Place(IDC_HINT).Height(), 200);
}

// Which control takes the focus when the focused one is hidden depends on the order in
// which they are hidden.
TEST(LayoutOrderTest, EditorControlsAreHiddenInTheirOrder) {
    // The order follows the turn numbers in the control rows, not the order of the template. A
    // control that gets a turn has to be added here at the same position.
    const std::vector<int> order = {
        IDC_PLAYERS,    IDC_PASSWORD,    IDC_LABEL_NAME,  IDC_PLAYER_NAME,   IDC_LABEL_DIR,
        IDC_PLAYER_DIR, IDC_LABEL_SKIN,  IDC_PLAYER_SKIN, IDC_BROWSE_SKINS,  IDC_CATALOG,
        IDC_SAVE,       IDC_LABEL_LOGON, IDC_LAST_LOGON,  IDC_LABEL_CREATED, IDC_CREATED,
        IDC_PREVIEW,    IDC_HINT,        IDC_GAME_NAME,   IDC_GAME_DIR,      IDC_LABEL_URL,
        IDC_GAME_URL,   IDC_GAME_SKIN,   IDC_LABEL_COPY,  IDC_COPY_LIST,     IDC_LABEL_RUN,
        IDC_RUN_LIST,   IDC_GAME_LIST,   IDC_NEW_GAME,    IDC_LABEL_GAMES,   IDC_LABEL_INFO,
        IDC_GAME_INFO,  IDC_ADD_COPY,    IDC_SET_COPY,    IDC_REMOVE_COPY,   IDC_LABEL_SECOND,
        IDC_ADD_RUN,    IDC_REMOVE_RUN,
    };
    // Copied into a vector because std::span has no operator==.
    const std::span<const int> editor = EditorControls();
    EXPECT_EQ(std::vector<int>(editor.begin(), editor.end()), order);
}

// Each list taken from the rows names controls of the template, each once.
TEST(LayoutOrderTest, TheListsTakenFromTheRowsHoldEachOfTheirControlsOnce) {
    const auto ids = [](std::span<const ControlPlace> places) {
        std::vector<int> list;
        for (const ControlPlace& p : places)
            list.push_back(p.id);
        return list;
    };
    const auto spanned = [](std::span<const int> list) {
        return std::vector<int>(list.begin(), list.end());
    };
    // Brings the four lists, two of places and two of plain ids, to one form so that the loop
    // below can check them alike.
    const std::pair<const char*, std::vector<int>> lists[] = {
        {"editor places", ids(EditorPlaces())},
        {"editor controls", spanned(EditorControls())},
        {"login places", ids(LoginFormPlaces())},
        {"login controls", spanned(LoginFormControls())},
    };
    std::vector<int> all;
    for (const auto& c : ConfigDialogTemplate().controls)
        all.push_back(c.id);
    // std::includes needs both of its ranges sorted, so this list is sorted once and each of the
    // others in the loop.
    std::sort(all.begin(), all.end());
    for (const auto& [what, list] : lists) {
        SCOPED_TRACE(what);
        std::vector<int> sorted = list;
        std::sort(sorted.begin(), sorted.end());
        // In a sorted list equal ids stand side by side, so adjacent_find reaches the end only
        // when no id comes twice; 3, 5, 5 would stop it at the first 5.
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
        EXPECT_TRUE(std::includes(all.begin(), all.end(), sorted.begin(), sorted.end()));
    }
    // The layout places every control but the tree, which takes its place when it is filled.
    std::vector<int> placed = ids(EditorPlaces());
    // With the tree added the places must equal the template's ids. This is stricter than the
    // check above, which also passes when a control is left out of the list.
    placed.push_back(IDC_TAB_TREE);
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed, all);
}

// The web site and the copy target share one edit control, and OnChangeGameUrl tells them apart by
// the page shown. The test types into it on the general page, on the copy files page and on the
// general page again.
TEST_F(LayoutTest, EditChangesReachTheFieldsButTheWebSiteOnlyOffTheCopyPage) {
    WritePlayer("anna", "Anna", "pw");
    // The name in the file differs from the one typed later, so the check on m_gameName shows the
    // edit and not the value loaded.
    m_tree.Write("base/users/anna/cfg/race.ucfg", "[GLOBAL]\r\nNAME=Old\r\n");
    Start({"user:anna"});
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
    Type(IDC_PLAYER_NAME, Cp("Анна"));
    EXPECT_EQ(Dialog().m_playerName, Cp("Анна"));
    SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
    DoubleClickLine(IDC_GAME_LIST, 0);
    SelectTreeItem(LoadText(IDS_PAGE_GAME_GENERAL));
    Type(IDC_GAME_NAME, "Race");
    Type(IDC_GAME_INFO, "About\r\nit");
    Type(IDC_GAME_URL, "http://race");
    EXPECT_EQ(Dialog().m_gameName, "Race");
    EXPECT_EQ(Dialog().m_gameInfo, "About\r\nit");
    EXPECT_EQ(Dialog().m_gameUrl, "http://race");
    // On the copy files page, where the copy list's label shows, the edit holds a copy target.
    SelectTreeItem(LoadText(IDS_PAGE_COPY_FILES));
    // Asserted because the next check means something only while the copy files page is really
    // shown.
    ASSERT_TRUE(Visible(IDC_LABEL_COPY));
    Type(IDC_GAME_URL, "\\race.cfg");
    // The typed target has not replaced the web site, which keeps the value from the general page.
    EXPECT_EQ(Dialog().m_gameUrl, "http://race");
    SelectTreeItem(LoadText(IDS_PAGE_GAME_GENERAL));
    // Leaving the copy files page must make the edit count as the web site again.
    Type(IDC_GAME_URL, "http://other");
    EXPECT_EQ(Dialog().m_gameUrl, "http://other");
}

// Each field of a group gets a text of its own, so two controls filled from each other's field
// would be noticed.
TEST_F(LayoutTest, FieldsGoToTheirControlsThroughTheChangeHandlers) {
    Start({"template state"});
    auto& d = Dialog();
    d.m_playerName = "Anna";
    d.m_playerSkin = "\\skins\\winter";
    d.m_created = "c";
    d.m_lastLogon = "l";
    d.m_playerDir = "\\users\\anna";
    d.PlayerToControls();
    EXPECT_EQ(Text(IDC_PLAYER_NAME), "Anna");
    EXPECT_EQ(Text(IDC_PLAYER_SKIN), "\\skins\\winter");
    EXPECT_EQ(Text(IDC_CREATED), "c");
    EXPECT_EQ(Text(IDC_LAST_LOGON), "l");
    EXPECT_EQ(Text(IDC_PLAYER_DIR), "\\users\\anna");
    d.m_gameUrl = "u";
    d.m_gameName = "n";
    d.m_gameInfo = "i";
    d.m_gameSkin = "s";
    d.m_gameDir = "g";
    d.GameToControls();
    // The first pair is spelled out to give the list its element type; the plain braces after it
    // are converted to that type.
    for (auto [id, text] : {std::pair{IDC_GAME_URL, "u"},
                            {IDC_GAME_NAME, "n"},
                            {IDC_GAME_INFO, "i"},
                            {IDC_GAME_SKIN, "s"},
                            {IDC_GAME_DIR, "g"}}) {
        EXPECT_EQ(Text(id), text) << id;
    }
    d.SetStatusText("status");
    EXPECT_EQ(Text(IDC_STATUS), "status");
}

TEST_F(LayoutTest, ClosingThePlayerListWithoutACurrentItemChoosesTheFirst) {
    WritePlayer("anna", "Anna", "x");
    Start();
    // No current item, and a text of the user's own in the field.
    EXPECT_FALSE(Dialog().m_comboPlayers.SetCurSel(-1));
    Type(IDC_PLAYERS, "somebody");
    EXPECT_LT(Dialog().m_comboPlayers.GetCurSel(), 0);
    ASSERT_TRUE(platform::ui::input::ClickComboArrow(Dialog(), IDC_PLAYERS));
    // Enter closes the list without any line having been chosen, the case in which the first
    // player has to be taken.
    Press(platform::ui::input::Key::Enter);
    EXPECT_FALSE(platform::ui::input::IsListOpen(Dialog(), IDC_PLAYERS));
    EXPECT_EQ(Dialog().m_comboPlayers.GetCurSel(), 0);
    // The text typed before must be gone as well. It is compared with the list's own first line,
    // so the test does not depend on how a player is written there.
    EXPECT_EQ(Dialog().m_comboPlayers.GetWindowText(), Dialog().m_comboPlayers.GetLBText(0));
}

TEST_F(LayoutTest, F1OpensTheHelpFileOfTheCurrentDirectory) {
    Start();
    EXPECT_TRUE(Dialog().OnHelpInfo());
    // The path has no folder, so it is resolved against the current directory.
    EXPECT_EQ(m_opened, (std::vector<std::string>{"kestrovinconfig.chm"}));
    EXPECT_TRUE(m_boxes.empty());
}

// A help that does not show says so, and where the file is looked for, instead of nothing.
TEST_F(LayoutTest, F1WithoutAHelpToShowSaysWhereTheFileIsLookedFor) {
    WritePlayer("anna", "Anna", "pw");
    // Stands in for a system that cannot show the file: it records the path and reports failure,
    // in both rounds.
    platform::ui::SetDocumentOpener([this](const std::string& path) {
        m_opened.push_back(path);
        return false;
    });
    // Both messages end with a line break and the file's path, so the expected text differs only
    // in its first part.
    const std::string where = "\n" + m_tree.Text("kestrovinconfig.chm");
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "nothing shows the file" : "no file");
        // The file is written in the second round only, so the first runs without it. In both the
        // opener fails, and the file's presence decides which message comes.
        if (present)
            m_tree.Write("kestrovinconfig.chm", "ITSF");
        // Boxes from the first round would otherwise be counted in the second, where exactly one
        // is expected.
        m_boxes.clear();
        Start({"user:anna"});
        SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));

        Press(platform::ui::input::Key::F1);

        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text,
                  LoadText(present ? IDS_HELP_NOT_SHOWN : IDS_HELP_MISSING) + where);
        EXPECT_EQ(m_boxes[0].caption, "KestrovinConfig");
        EXPECT_EQ(m_boxes[0].type, platform::ui::MB_ICONWARNING);
        // The wait cursor must not stay on after help has failed to open.
        EXPECT_FALSE(platform::ui::input::WaitCursorShown());
    }
    // Two entries, one for each round: the opener is asked even when the file is missing.
    EXPECT_EQ(m_opened, (std::vector<std::string>{"kestrovinconfig.chm", "kestrovinconfig.chm"}));
}

}  // namespace
