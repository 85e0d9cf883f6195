#include "ui/Layout.h"

#include <gtest/gtest.h>

#include "testing/DialogFixture.h"
#include "ui/StringTable.h"

namespace {

using platform::ui::SW_HIDE;
using platform::ui::SW_SHOW;
using testing_support::Cp;
using testing_support::DialogTest;

class LayoutTest : public DialogTest {};

// The editor place and caption of every control after the layout.
TEST_F(LayoutTest, EveryControlGetsItsEditorPlaceAndCaption) {
    Start({"template state"});
    Dialog().SetItemText(IDC_SAVE, LoadText(162));
    Dialog().LayoutControls();
    struct Expected {
        int id;
        int x, y, width, height;
        const char* caption;  // nullptr: the template's stays
    } table[] = {
        {1010, 0, 20, 1000, 1, nullptr},
        {1012, 0, 337, 1000, 1, nullptr},
        {1013, 1000, 10, 1, 300, nullptr},
        {1, 500, 340, 55, 22, "Exit"},
        {1006, 435, 340, 55, 22, "Save"},
        {1011, 10, 343, 350, 20, "System message"},
        {1040, 160, 30, 400, 200, "Static"},
        {1020, 170, 30, 80, 40, "Доступные профайлы игр"},
        {1023, 260, 30, 300, 150, nullptr},
        {1014, 190, 30, 50, 20, "Имя"},
        {1000, 250, 27, 230, 20, nullptr},
        {1015, 190, 57, 90, 20, "Директория"},
        {1004, 280, 55, 200, 20, nullptr},
        {1018, 190, 85, 70, 20, "Доступ"},
        {1003, 280, 85, 200, 45, nullptr},
        {1017, 190, 140, 70, 20, "Создан"},
        {1002, 280, 140, 200, 45, nullptr},
        {1043, 280, 190, 200, 22, nullptr},
        {1016, 190, 30, 70, 20, "Скин"},
        {1001, 265, 27, 190, 20, nullptr},
        {1007, 250, 27, 210, 20, nullptr},
        {1027, 160, 57, 50, 20, "Веб-сайт"},
        {1026, 250, 55, 290, 20, nullptr},
        {1036, 160, 85, 70, 20, "Информация"},
        {1025, 250, 85, 290, 100, nullptr},
        {1008, 250, 195, 290, 20, nullptr},
        {1045, 260, 310, 250, 20, "Создать новую игру на основе этой"},
        {1038, 265, 27, 190, 20, nullptr},
        {1021, 455, 27, 20, 20, ":::"},
        {1005, 270, 70, 180, 180, nullptr},
        {1037, 270, 70, 180, 180, nullptr},
        {1028, 160, 30, 200, 20, "Копируемые файлы"},
        {1019, 170, 50, 320, 137, nullptr},
        {1033, 495, 75, 60, 20, "Add"},
        {1034, 495, 140, 60, 20, "Remove"},
        {1044, 170, 210, 320, 20, "Static"},
        {1035, 495, 232, 60, 20, "Set"},
        {1029, 160, 30, 120, 20, "Запускаемые файлы"},
        {1024, 170, 50, 320, 110, nullptr},
        {1030, 495, 60, 60, 20, "Add"},
        {1031, 495, 90, 60, 20, "Remove"},
    };
    for (const auto& e : table) {
        SCOPED_TRACE(e.id);
        const platform::ui::CRect r = Place(e.id);
        EXPECT_EQ(r.left, e.x);
        EXPECT_EQ(r.top, e.y);
        EXPECT_EQ(r.Width(), e.width);
        EXPECT_EQ(r.Height(), e.height);
        if (e.caption) {
            EXPECT_EQ(Text(e.id), Cp(e.caption));
        }
    }
    // Layout shows only the two buttons and the status line.
    EXPECT_TRUE(Visible(1) && Visible(1006) && Visible(1011));
    EXPECT_FALSE(Visible(1000) || Visible(1023) || Visible(1037));
}

TEST_F(LayoutTest, ShowEditorControlsHidesEveryEditorControlButNotTheFrame) {
    Start({"template state"});
    Dialog().LayoutControls();
    for (int id : EditorControls())
        Dialog().ShowItem(id, SW_SHOW);
    Dialog().MoveItem(IDC_HINT, 1, 2, 3, 4);
    Dialog().ShowEditorControls(SW_HIDE);
    for (int id : EditorControls())
        EXPECT_FALSE(Visible(id)) << id;
    EXPECT_FALSE(Visible(IDC_PLAYERS));
    EXPECT_FALSE(Visible(IDC_PASSWORD));
    for (int id : {1, 1010, 1012, 1013, 1011})
        EXPECT_TRUE(Visible(id)) << id;
    EXPECT_EQ(Place(IDC_HINT).left, 160);
    EXPECT_EQ(Place(IDC_HINT).Height(), 200);
    // Every editor control of the template is in the list, and only those.
    EXPECT_EQ(EditorControls().size(), 35u);
}

TEST_F(LayoutTest, EditChangesReachTheFieldsButTheWebSiteOnlyOffTheCopyPage) {
    WritePlayer("anna", "Anna", "pw");
    m_tree.Write("base/users/anna/cfg/race.ucfg", "[GLOBAL]\r\nNAME=Old\r\n");
    Start({"user:anna"});
    SelectTreeItem(LoadText(147));
    Type(IDC_PLAYER_NAME, Cp("Анна"));
    EXPECT_EQ(Dialog().m_playerName, Cp("Анна"));
    SelectTreeItem(LoadText(148));
    DoubleClickLine(IDC_GAME_LIST, 0);
    SelectTreeItem(LoadText(149));
    Type(IDC_GAME_NAME, "Race");
    Type(IDC_GAME_INFO, "About\r\nit");
    Type(IDC_GAME_URL, "http://race");
    EXPECT_EQ(Dialog().m_gameName, "Race");
    EXPECT_EQ(Dialog().m_gameInfo, "About\r\nit");
    EXPECT_EQ(Dialog().m_gameUrl, "http://race");
    // On the copy files page, where label 1028 shows, the edit holds a copy target.
    SelectTreeItem(LoadText(145));
    ASSERT_TRUE(Visible(IDC_LABEL_COPY));
    Type(IDC_GAME_URL, "\\race.cfg");
    EXPECT_EQ(Dialog().m_gameUrl, "http://race");
    SelectTreeItem(LoadText(149));
    Type(IDC_GAME_URL, "http://other");
    EXPECT_EQ(Dialog().m_gameUrl, "http://other");
}

TEST_F(LayoutTest, FieldsGoToTheirControlsThroughTheChangeHandlers) {
    Start({"template state"});
    auto& d = Dialog();
    d.m_playerName = "Anna";
    d.m_playerSkin = "\\skins\\winter";
    d.m_created = "c";
    d.m_lastLogon = "l";
    d.m_playerDir = "\\users\\anna";
    d.PlayerToControls();
    EXPECT_EQ(Text(1000), "Anna");
    EXPECT_EQ(Text(1001), "\\skins\\winter");
    EXPECT_EQ(Text(1002), "c");
    EXPECT_EQ(Text(1003), "l");
    EXPECT_EQ(Text(1004), "\\users\\anna");
    d.m_gameUrl = "u";
    d.m_gameName = "n";
    d.m_gameInfo = "i";
    d.m_gameSkin = "s";
    d.m_gameDir = "g";
    d.GameToControls();
    for (auto [id, text] :
         {std::pair{1026, "u"}, {1007, "n"}, {1025, "i"}, {1038, "s"}, {1008, "g"}}) {
        EXPECT_EQ(Text(id), text) << id;
    }
    d.SetStatusText("status");
    EXPECT_EQ(Text(1011), "status");
}

TEST_F(LayoutTest, ClosingThePlayerListWithoutACurrentItemChoosesTheFirst) {
    WritePlayer("anna", "Anna", "x");
    Start();
    // No current item, and a text of the user's own in the field.
    EXPECT_FALSE(Dialog().m_comboPlayers.SetCurSel(-1));
    Type(IDC_PLAYERS, "somebody");
    EXPECT_LT(Dialog().m_comboPlayers.GetCurSel(), 0);
    ASSERT_TRUE(platform::ui::input::ClickComboArrow(Dialog(), IDC_PLAYERS));
    Press(platform::ui::input::Key::Enter);
    EXPECT_FALSE(platform::ui::input::IsListOpen(Dialog(), IDC_PLAYERS));
    EXPECT_EQ(Dialog().m_comboPlayers.GetCurSel(), 0);
    EXPECT_EQ(Dialog().m_comboPlayers.GetWindowText(), Dialog().m_comboPlayers.GetLBText(0));
}

TEST_F(LayoutTest, F1OpensTheHelpFileOfTheCurrentDirectory) {
    Start();
    EXPECT_TRUE(Dialog().OnHelpInfo());
    EXPECT_EQ(m_opened, (std::vector<std::string>{"kestrovinconfig.chm"}));
    EXPECT_TRUE(m_boxes.empty());
}

}  // namespace
