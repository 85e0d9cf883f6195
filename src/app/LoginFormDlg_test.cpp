#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "catalog/CatalogScanner.h"
#include "testing/UiInput.h"
#include "testing/DialogFixture.h"
#include "ui/StringTable.h"

namespace {

using testing_support::Cp;
using testing_support::DialogTest;

class LoginFormTest : public DialogTest {};

TEST_F(LoginFormTest, ListsThePlayersInDirectoryNameOrderThenTheNewPlayerItem) {
    WritePlayer("twin", Cp("Анна"), "c");
    WritePlayer("boris", Cp("Борис"), "b");
    WritePlayer("anna", Cp("Анна"), "a");
    m_tree.MakeDir("base/users/nobody");
    Start();
    // By directory name (anna, boris, default, twin), whatever order the disk keeps them in.
    std::vector<std::string> expected = {Cp("Анна"), Cp("Борис"), Cp("Шаблон"), Cp("Анна")};
    expected.push_back(LoadText(IDS_NEW_PLAYER));
    EXPECT_EQ(ComboItems(), expected);
    EXPECT_EQ(Dialog().m_comboPlayers.GetCurSel(), 0);
    EXPECT_EQ(Dialog().m_comboPlayers.GetWindowText(), expected[0]);
    // Line n of the combo box is entry n of the catalog: equal names keep their own entries.
    ASSERT_EQ(Dialog().m_gameFiles.size(), expected.size() - 1);
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
        EXPECT_EQ(Dialog().m_gameFiles[i].substr(Dialog().m_gameFiles[i].find('=') + 1),
                  expected[i]);
    }
}

TEST_F(LoginFormTest, PlacesCaptionsAndTitleAreThoseOfTheForm) {
    Start();
    EXPECT_EQ(Title(), "KestrovinConfig : " + Cp("доступ к профайлу"));
    const platform::ui::CRect window = Dialog().GetWindowRectOnScreen();
    EXPECT_EQ(window.left, 0);
    EXPECT_EQ(window.top, 0);
    EXPECT_EQ(window.Width(), 300);
    EXPECT_EQ(window.Height(), 130);
    struct Expected {
        int id;
        int x, y, width, height;
        std::string caption;  // "-": not checked
    } controls[] = {
        {IDC_LABEL_NAME, 10, 23, 70, 22, LoadText(IDS_LABEL_NAME)},
        {IDC_LABEL_DIR, 10, 53, 70, 22, LoadText(IDS_LABEL_PASSWORD)},
        {IDC_PASSWORD, 80, 50, 200, 22, ""},
        {IDC_SAVE, 150, 80, 70, 22, LoadText(IDS_LOGIN_BUTTON)},
        {IDC_EXIT, 230, 80, 55, 22, "Exit"},
        {IDC_LINE_BOTTOM, 0, 71, 1000, 1, ""},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(Visible(c.id));
        const platform::ui::CRect r = Place(c.id);
        EXPECT_EQ(r.left, c.x);
        EXPECT_EQ(r.top, c.y);
        EXPECT_EQ(r.Width(), c.width);
        EXPECT_EQ(r.Height(), c.height);
        EXPECT_EQ(Text(c.id), c.caption);
    }
    EXPECT_TRUE(Visible(IDC_PLAYERS));
    EXPECT_EQ(Place(IDC_PLAYERS).left, 80);
    EXPECT_EQ(Place(IDC_PLAYERS).top, 20);
    EXPECT_EQ(Place(IDC_PLAYERS).Width(), 200);
    // Everything else of the editor is hidden; the tree is not there yet.
    for (int id : {IDC_PLAYER_NAME, IDC_PLAYER_SKIN, IDC_PLAYER_DIR, IDC_PREVIEW, IDC_LABEL_SKIN,
                   IDC_COPY_LIST, IDC_GAME_LIST, IDC_RUN_LIST, IDC_TAB_TREE, IDC_CATALOG, IDC_HINT,
                   IDC_LABEL_SECOND, IDC_NEW_GAME}) {
        EXPECT_FALSE(Visible(id)) << id;
    }
    // Enter in the password edit presses the login button: it is the default button.
    Type(IDC_PASSWORD, "admin");
    Press(platform::ui::input::Key::Enter);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Title(), "KestrovinConfig : edit profile");
}

// With the player list open, Enter and Escape act on the list alone; closed, Enter logs
// in and Escape leaves.
TEST_F(LoginFormTest, TheOpenPlayerListTakesEnterAndEscapeAndTheFormStays) {
    using platform::ui::input::Key;
    WritePlayer("anna", "Anna", "a");
    WritePlayer("boris", "Boris", "b");
    Start();
    const std::string loginTitle = Title();
    const std::vector<std::string> items = ComboItems();
    struct Step {
        const char* what;
        std::vector<Key> keys;  // after opening the list by its arrow
        int selection;
    } steps[] = {
        {"Enter takes the highlighted player", {Key::Down, Key::Enter}, 1},
        {"Escape keeps the player before", {Key::Down, Key::Escape}, 1},
        {"Enter on the first row", {Key::Up, Key::Enter}, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(platform::ui::input::ClickComboArrow(Dialog(), IDC_PLAYERS));
        ASSERT_TRUE(platform::ui::input::IsListOpen(Dialog(), IDC_PLAYERS));
        for (Key key : step.keys)
            Press(key);
        EXPECT_FALSE(platform::ui::input::IsListOpen(Dialog(), IDC_PLAYERS));
        EXPECT_EQ(Dialog().m_comboPlayers.GetCurSel(), step.selection);
        EXPECT_EQ(Text(IDC_PLAYERS), items[step.selection]);
        // Neither the login button nor the dialog's cancel has run.
        EXPECT_TRUE(m_boxes.empty());
        EXPECT_EQ(Title(), loginTitle);
        EXPECT_FALSE(Dialog().IsEnded());
    }
    // The list closed, Enter presses the login button: no password typed, so it is wrong
    // for every player but one without a password.
    Press(Key::Enter);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, LoadText(IDS_WRONG_PASSWORD));
    Press(Key::Escape);
    EXPECT_TRUE(Dialog().IsEnded());
}

// The list drops below the field within the form's 100 pixels for field and list, and
// scrolls when more players are there than fit.
TEST_F(LoginFormTest, ThePlayerListDropsWithinAHundredPixelsAndScrolls) {
    for (int players : {2, 12}) {
        SCOPED_TRACE(players);
        for (int i = 0; i < players; ++i)
            WritePlayer("p" + std::to_string(i), "Player " + std::to_string(i), "x");
        Start();
        const int items = static_cast<int>(ComboItems().size());
        ASSERT_TRUE(platform::ui::input::ClickComboArrow(Dialog(), IDC_PLAYERS));
        const platform::ui::CRect field =
            platform::ui::input::FieldRectOnScreen(Dialog(), IDC_PLAYERS);
        const platform::ui::CRect list = platform::ui::input::OpenListRect(Dialog(), IDC_PLAYERS);
        const int rows = platform::ui::input::OpenListVisibleRows(Dialog(), IDC_PLAYERS);
        ASSERT_GT(rows, 0);
        EXPECT_NEAR(list.top, field.bottom, 1);
        EXPECT_EQ(list.left, field.left);
        EXPECT_EQ(list.Width(), 200);
        EXPECT_LE(field.Height() + list.Height(), 100);
        const bool scrolls = platform::ui::input::OpenListScrolls(Dialog(), IDC_PLAYERS);
        if (items * (list.Height() / rows) + field.Height() > 100) {
            EXPECT_TRUE(scrolls);
            EXPECT_GT(field.Height() + list.Height() + list.Height() / rows, 100);
        } else {
            EXPECT_FALSE(scrolls);
            EXPECT_EQ(rows, items);
        }
        // The last player can be reached in the list by the keyboard (the arrow keys, which
        // move in the list on every system; Home and End move in the field on Windows).
        for (int i = 0; i < items; ++i)
            Press(platform::ui::input::Key::Down);
        Press(platform::ui::input::Key::Enter);
        EXPECT_EQ(Dialog().m_comboPlayers.GetCurSel(), items - 1);
    }
}

// The player is the one the field names, whichever line was chosen before: a name typed
// over the chosen one opens (or is checked against the password of) the player of that
// name, letters in any case; a name of nobody is no player's. Only the new player item's
// text typed there makes a new player.
TEST_F(LoginFormTest, TheFieldsTextNamesThePlayerWhoseProfileOpens) {
    WritePlayer("anna", "Anna", "a");
    WritePlayer("boris", "Boris", "b");
    struct Case {
        std::string typed, password;
        std::string playerDir;  // "new": a new player; "": the form stays
        int warning;            // the box shown, 0 for none
        std::string access;     // the access log afterwards
    } cases[] = {
        {"Anna", "a", "\\users\\anna", 0, ""},
        {"Boris", "b", "\\users\\boris", 0, ""},
        {"boris", "b", "\\users\\boris", 0, ""},
        {Cp("ШАБЛОН"), "admin", "\\users\\default", 0, ""},
        // Anna's password for Boris: his check fails, under his name.
        {"Boris", "a", "", IDS_WRONG_PASSWORD,
         "14:30:15 [USER]:\"Boris\" enter wrong password. [COMP]:CLUB07 [USER]:admin\n"},
        {"nobody", "a", "", IDS_PLAYER_NOT_FOUND, ""},
        {LoadText(IDS_NEW_PLAYER), "a", "new", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m_now += 24 * 60 * 60;  // a new player, and a day's log of its own, per case
        Start();
        ChoosePlayer("Anna");
        Type(IDC_PLAYERS, c.typed);
        Type(IDC_PASSWORD, c.password);
        Click(IDC_SAVE);
        if (c.warning != 0) {
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_EQ(m_boxes[0].text, LoadText(c.warning));
            EXPECT_EQ(Title(), "KestrovinConfig : " + LoadText(IDS_LOGIN_TITLE));
            EXPECT_FALSE(Visible(IDC_TAB_TREE));
        } else if (c.playerDir == "new") {
            EXPECT_TRUE(m_boxes.empty());
            EXPECT_EQ(Title(), "KestrovinConfig : creating new profile");
            EXPECT_EQ(Dialog().m_playerDir.rfind("\\users\\user_", 0), 0u);
        } else {
            EXPECT_TRUE(m_boxes.empty());
            EXPECT_EQ(Title(), "KestrovinConfig : edit profile");
            EXPECT_EQ(Dialog().m_playerDir, c.playerDir);
        }
        EXPECT_EQ(LogOf("access"), c.access);
        m_boxes.clear();
    }
}

// Once the form has done its work its button is hidden: a second Enter presses nothing,
// there or on any page without a visible Save button.
TEST_F(LoginFormTest, ASecondEnterAfterTheLoginPressesNoHiddenButton) {
    Start();
    ChoosePlayer(LoadText(IDS_NEW_PLAYER));
    Type(IDC_PASSWORD, "pw");
    Press(platform::ui::input::Key::Enter);
    ASSERT_EQ(Title(), "KestrovinConfig : creating new profile");
    ASSERT_FALSE(Visible(IDC_SAVE));
    m_now += 2;  // a second player would have a name of its own
    Press(platform::ui::input::Key::Enter);
    SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
    ASSERT_FALSE(Visible(IDC_SAVE));
    Press(platform::ui::input::Key::Enter);

    int players = 0;
    for (const auto& e : std::filesystem::directory_iterator(BaseHost("users")))
        players += e.path().filename().string().rfind("user_", 0) == 0 ? 1 : 0;
    EXPECT_EQ(players, 1);
    const std::string made = LogOf("newuser");
    EXPECT_EQ(std::count(made.begin(), made.end(), '\n'), 1) << made;
    EXPECT_EQ(LogOf("main"), "");
    EXPECT_TRUE(m_boxes.empty());
}

// The editor replaces the form before the template is copied, and the wait cursor shows
// over the whole copy.
TEST_F(LoginFormTest, TheNewPlayersEditorShowsWithTheWaitCursorWhileTheTemplateIsCopied) {
    constexpr int kFiles = 400;  // long enough a copy to be seen while it runs
    for (int i = 0; i < kFiles; ++i)
        m_tree.Write("base/users/default/cfg/many/" + std::to_string(i) + ".ucfg", "x");
    Start();
    ChoosePlayer(LoadText(IDS_NEW_PLAYER));
    Type(IDC_PASSWORD, "pw");
    struct Sample {
        bool waitCursor;
        std::string title;
        bool loginShown;
        platform::ui::CRect window;
    };
    std::vector<Sample> during;
    {
        // Sampled while the new player's directory exists and the template is not all in it.
        platform::ui::input::BusyWatch watch([&] {
            std::error_code error;
            if (!std::filesystem::exists(BaseHost("users/user_0502143015"), error))
                return;
            int copied = 0;
            for (std::filesystem::directory_iterator
                     it(BaseHost("users/user_0502143015/cfg/many"), error),
                 end;
                 !error && it != end; it.increment(error))
                ++copied;
            if (copied == kFiles)
                return;
            during.push_back({platform::ui::input::WaitCursorShown(), Title(),
                              Visible(IDC_PLAYERS) || Visible(IDC_PASSWORD) || Visible(IDC_SAVE),
                              Dialog().GetWindowRectOnScreen()});
        });
        Click(IDC_SAVE);
    }
    ASSERT_FALSE(during.empty()) << "the copy ended before it could be seen";
    for (const Sample& s : during) {
        EXPECT_TRUE(s.waitCursor);
        EXPECT_EQ(s.title, "KestrovinConfig : creating new profile");
        EXPECT_FALSE(s.loginShown);
        EXPECT_EQ(s.window.Width(), 580);
        EXPECT_EQ(s.window.Height(), 390);
    }
    EXPECT_FALSE(platform::ui::input::WaitCursorShown());
    EXPECT_TRUE(std::filesystem::exists(BaseHost("users/user_0502143015/cfg/many/399.ucfg")));
}

TEST_F(LoginFormTest, WithOnlyTheTemplateTheNewPlayerItemIsLast) {
    Start();
    EXPECT_EQ(ComboItems(), (std::vector<std::string>{Cp("Шаблон"), LoadText(IDS_NEW_PLAYER)}));
}

}  // namespace
