#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/App.h"
#include "platform/ui/DialogTemplate.h"
#include "testing/UiInput.h"
#include "player/PasswordScrambler.h"
#include "res/Dialogs.h"
#include "testing/DialogFixture.h"
#include "ui/StringTable.h"

namespace {

using testing_support::Cp;
using testing_support::DialogTest;

class StartupTest : public DialogTest {};

TEST_F(StartupTest, TheTemplateStateShowsTheTemplatePlacesInPixels) {
    // An argument that names no mode passes the three checks and then changes nothing, so the
    // dialog stays as its template describes it.
    Start({"anything"});
    EXPECT_EQ(Title(), "KestrovinConfig");
    EXPECT_FALSE(Dialog().IsEnded());
    // Dialog units become pixels with the base units of the dialog font: Windows' 6 x 13
    // (561 x 413 pixels for the template's 374 x 254 units), whatever a system gives.
    const auto [bx, by] = platform::ui::input::DialogBaseUnits(Dialog());
    // Half the divisor is added so that the division rounds to the nearest pixel. With 6 x 13
    // units the height is (254 * 13 + 4) / 8 = 3306 / 8 = 413, where plain truncation of 3302 / 8
    // would give 412. The bindings are copied into captures of their own, as not every compiler
    // lets a lambda capture a structured binding directly.
    const auto pixelsX = [bx = bx](int x) { return (x * bx + 2) / 4; };
    const auto pixelsY = [by = by](int y) { return (y * by + 4) / 8; };
    const platform::ui::CRect client = Dialog().GetClientRect();
    EXPECT_EQ(client.Width(), pixelsX(374));
    EXPECT_EQ(client.Height(), pixelsY(254));
    if (bx == 6 && by == 13) {
        EXPECT_EQ(client.Width(), 561);
        EXPECT_EQ(client.Height(), 413);
    }
    // The list is exhaustive: the loop below also fails for a control that is visible without
    // being named here.
    const std::set<int> shown = {IDC_PLAYERS, IDC_PASSWORD, IDC_LABEL_SECOND, IDC_STATUS,
                                 IDC_PREVIEW, IDC_LINE_TOP, IDC_LINE_BOTTOM,  IDC_LINE_SIDE};
    for (const auto& c : ConfigDialogTemplate().controls) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Visible(c.id), shown.count(c.id) == 1);
        const platform::ui::CRect r = Place(c.id);
        EXPECT_EQ(r.left, pixelsX(c.x));
        EXPECT_EQ(r.top, pixelsY(c.y));
        EXPECT_EQ(r.Width(), pixelsX(c.cx));
        // In a Windows dialog template the height of a drop-down combo box takes in its list, so
        // it is not the height of the closed control.
        if (c.kind != platform::ui::ControlKind::ComboBox) {
            EXPECT_EQ(r.Height(), pixelsY(c.cy));
        }
    }
    EXPECT_EQ(Text(IDC_STATUS), "System message");
    // The template player exists, or the start would have ended, yet the list stays empty because
    // no login form was asked for.
    EXPECT_EQ(Dialog().m_comboPlayers.GetCount(), 0);
    EXPECT_TRUE(m_boxes.empty());
}

// Which start-up mode each first argument chooses.
TEST_F(StartupTest, TheFirstArgumentChoosesTheMode) {
    WritePlayer("anna", "Anna", "pw");
    // With a directory really called "new", the "user:new" case shows that the new-profile mode
    // wins over a player of that name.
    WritePlayer("new", "New", "pw");
    // What an empty name or a name that code page 1251 cannot hold ("用户" arrives as
    // "??") would find through a careless look-up.
    m_tree.Write("base/users/user.lcfg", "[GLOBAL]\r\nNAME=Loose\r\n");
    m_tree.Write("base/users/玩家/user.lcfg", "[GLOBAL]\r\nNAME=Far\r\n");
    // Rows that look alike hold different rules. Letter case does not matter ("NEW", "User:Anna");
    // only the first argument counts ("user:anna" before "new" opens Anna); "new" works after a
    // colon but not before one, so "new:anna" leaves the template state.
    struct Case {
        std::vector<std::string> args;
        std::string title;
        std::string playerDir;  // opened in the editor; "" for none
        bool warned;
    } cases[] = {
        {{}, "KestrovinConfig : " + Cp("доступ к профайлу"), "", false},
        {{"NEW"}, "KestrovinConfig : creating new profile", "new player", false},
        {{"anything:new"}, "KestrovinConfig : creating new profile", "new player", false},
        {{"user:new"}, "KestrovinConfig : creating new profile", "new player", false},
        {{"new:anna"}, "KestrovinConfig", "", false},
        {{"User:Anna"}, "KestrovinConfig : edit profile", "\\users\\anna", false},
        {{"user:anna", "new"}, "KestrovinConfig : edit profile", "\\users\\anna", false},
        {{"user:default"}, "KestrovinConfig : edit profile", "\\users\\default", false},
        {{"user:"}, "KestrovinConfig", "", true},
        {{Cp("user:用户")}, "KestrovinConfig", "", true},
        {{"user:??"}, "KestrovinConfig", "", true},
        {{"user:*"}, "KestrovinConfig", "", true},
        {{"user:bob"}, "KestrovinConfig", "", true},
        // A name that would leave the users directory names no player.
        {{"user:..\\users\\anna"}, "KestrovinConfig", "", true},
        {{"user:d:\\x"}, "KestrovinConfig", "", true},
        {{"user:anna/."}, "KestrovinConfig", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        m_boxes.clear();
        m_now += 2;  // a new player per case
        Start(c.args);
        EXPECT_EQ(Title(), c.title);
        // A player that cannot be found only brings a warning; unlike a failed check, it leaves
        // the dialog open.
        EXPECT_FALSE(Dialog().IsEnded());
        // ASSERT rather than EXPECT, as m_boxes[0] is read next and must exist.
        ASSERT_EQ(m_boxes.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(m_boxes[0].text, LoadText(IDS_PLAYER_NOT_FOUND));
            EXPECT_EQ(m_boxes[0].caption, "KestrovinConfig");
            EXPECT_EQ(m_boxes[0].type, platform::ui::MB_ICONWARNING);
        }
        EXPECT_EQ(Visible(IDC_TAB_TREE), !c.playerDir.empty());
        // "new player" is a marker, not a path: the end of a new directory's name is not fixed
        // here, so only its beginning is compared. A reverse search from position 0 can match
        // nowhere but at the start, which makes a result of 0 mean "begins with".
        if (c.playerDir == "new player") {
            EXPECT_EQ(Dialog().m_playerDir.rfind("\\users\\user_", 0), 0u) << Dialog().m_playerDir;
        } else if (!c.playerDir.empty()) {
            EXPECT_EQ(Dialog().m_playerDir, c.playerDir);
        }
    }
}

// "user:" asks no password: the access log tells who opened which profile, from where.
TEST_F(StartupTest, AProfileOpenedFromTheCommandLineIsRecordedInTheAccessLog) {
    WritePlayer("anna", Cp("Анна"), "pw");
    const struct {
        std::vector<std::string> args;
        std::string access;
    } cases[] = {
        {{"User:Anna"}, "14:30:15 [USER]:\"" + Cp("Анна") +
                            "\" opened [USER PROFILE]:\"\\users\\anna\" from the command line. "
                            "[COMP]:CLUB07 [USER]:admin\n"},
        {{"user:default"}, "14:30:15 [USER]:\"" + Cp("Шаблон") +
                               "\" opened [USER PROFILE]:\"\\users\\default\" from the command "
                               "line. [COMP]:CLUB07 [USER]:admin\n"},
        // No profile opened, nothing to record; the login form and a new player ask or log
        // their own way.
        {{"user:bob"}, ""},
        {{}, ""},
        {{"new"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        m_now += 24 * 60 * 60;  // a day's log of its own per case
        Start(c.args);
        EXPECT_EQ(LogOf("access"), c.access);
    }
}

// A base directory written with a separator at its end names the same places: the player
// directory is "\users\anna" on the page and in the log, as with every other form.
TEST_F(StartupTest, ABaseDirectoryWithASeparatorAtItsEndGivesPlayerDirectoriesTheirOneForm) {
    WritePlayer("anna", "Anna", "pw");
    for (const std::string& end : {"\\", "/", "\\\\"}) {
        SCOPED_TRACE(end);
        m_tree.Write("system/kestrovin.ini", "[CLIENT]\r\nSERVER=" + Base() + end + "\r\n");
        m_now += 24 * 60 * 60;
        for (bool login : {true, false}) {
            if (login) {
                Start();
                ChoosePlayer("Anna");
                Type(IDC_PASSWORD, "pw");
                Click(IDC_SAVE);
            } else {
                Start({"user:anna"});
            }
            EXPECT_EQ(Dialog().m_playerDir, "\\users\\anna");
            SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
            EXPECT_EQ(Text(IDC_PLAYER_DIR), "\\users\\anna");
            Click(IDC_SAVE);
        }
        EXPECT_TRUE(m_boxes.empty());
        const std::string saved =
            "14:30:15 [USER]:\"Anna\" saved [USER PROFILE]:\"\\users\\anna\" [COMP]:CLUB07 "
            "[USER]:admin\n";
        EXPECT_EQ(LogOf("main"), saved + saved);
        EXPECT_EQ(LogOf("access"),
                  "14:30:15 [USER]:\"Anna\" opened [USER PROFILE]:\"\\users\\anna\" from the "
                  "command line. [COMP]:CLUB07 [USER]:admin\n");
    }
}

TEST_F(StartupTest, NoBaseDirectoryEndsSilentlyWithAReasonOnStandardError) {
    for (const std::string ini : {"", "[CLIENT]\r\nSERVER=\r\n", "[CLIENT]\r\nSERVER=   \r\n"}) {
        // The empty text stands for no configuration file at all. It comes first, while there is
        // still a file to remove; the later rounds write the file anew.
        if (ini.empty()) {
            ASSERT_EQ(unlink("system/kestrovin.ini"), 0);
        } else {
            m_tree.Write("system/kestrovin.ini", ini);
        }
        ::testing::internal::CaptureStderr();
        Start();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(Dialog().IsEnded());
        // The failure path closes the dialog through OnOK, so the result alone does not tell it
        // from a normal end.
        EXPECT_EQ(Dialog().GetResult(), platform::ui::IDOK);
        EXPECT_TRUE(m_boxes.empty());
        EXPECT_NE(err.find("no base directory"), std::string::npos) << err;
        // One line feed: the reason is told once, on a single line.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    }
}

TEST_F(StartupTest, AMissingTemplatePlayerWarnsAndEnds) {
    ASSERT_EQ(unlink(BaseHost("users/default/user.lcfg").c_str()), 0);
    // The player asked for is the missing one itself, yet the warning is about the template: that
    // check comes before the command line is looked at.
    Start({"user:default"});
    EXPECT_TRUE(Dialog().IsEnded());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, LoadText(IDS_NO_TEMPLATE_PLAYER));
    EXPECT_EQ(m_boxes[0].caption, "KestrovinConfig");
    EXPECT_EQ(m_boxes[0].type, platform::ui::MB_ICONWARNING);
}

// Every start-up that ends in an error ends the process with a failure status.
TEST_F(StartupTest, AStartUpThatCannotGoOnEndsWithAFailureStatus) {
    // Exists only to hold the exit status, which a failing start-up sets through
    // CWinApp::Current().
    class StatusApp : public platform::ui::CWinApp {
        bool InitInstance() override { return false; }
    };
    const std::string plain(kAlphabetPlain);
    struct Case {
        const char* name;
        // Spoils one thing in the sound set-up written just before it. An ASSERT inside needs a
        // function returning void, and its failure leaves only that function, not the test.
        std::function<void()> arrange;
        bool fails;
        std::size_t boxes;
    } cases[] = {
        {"a normal start", [] {}, false, 0},
        {"no base directory", [&] { m_tree.Write("system/kestrovin.ini", "[CLIENT]\r\n"); }, true,
         0},
        {"no template player",
         [&] { ASSERT_EQ(unlink(BaseHost("users/default/user.lcfg").c_str()), 0); }, true, 1},
        {"password alphabets that cannot be",
         [&] {
             m_tree.Write("system/kestrovin.ini", "[CLIENT]\r\nSERVER=" + Base() +
                                                      "\r\n[PASSWORD]\r\nPLAIN=" + plain +
                                                      "\r\nSTORED=" + plain + "\r\n");
         },
         true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are restored for each case, since the cases before may have emptied the
        // configuration or removed the template profile.
        m_tree.Write("system/kestrovin.ini", "[CLIENT]\r\nSERVER=" + Base() + "\r\n");
        WritePlayer("default", Cp("Шаблон"), "admin");
        c.arrange();
        m_boxes.clear();
        // A new application per case starts again from status 0, so one case's failure cannot show
        // in the next.
        StatusApp app;
        ::testing::internal::CaptureStderr();
        Start();
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Dialog().IsEnded(), c.fails);
        EXPECT_EQ(app.ExitStatus(), c.fails ? 1 : 0);
        EXPECT_EQ(m_boxes.size(), c.boxes);
    }
}

TEST_F(StartupTest, PasswordAlphabetsCanBeSetAndAWrongPairStopsTheProgram) {
    const std::string plain(kAlphabetPlain);
    // The same characters turned by seven places: place 0 holds what stood at place 7, and the
    // first seven characters move to the end.
    const std::string rotated = plain.substr(7) + plain.substr(0, 7);
    // The key is made from the password and the player's directory, so the directory given here
    // has to match the one the profile is written to.
    const std::string key = PasswordKeyText("pw", "\\users\\anna");
    // Anna's password stored with the configured alphabets, Bob's with the built-in ones.
    m_tree.Write("base/users/anna/user.lcfg", "[GLOBAL]\r\nNAME=Anna\r\nPASSWORD=" +
                                                  ScramblePassword(key, plain, rotated) + "\r\n");
    WritePlayer("bob", "Bob", "pw");
    m_tree.Write("system/kestrovin.ini", "[CLIENT]\r\nSERVER=" + Base() +
                                             "\r\n[PASSWORD]\r\nPLAIN=" + plain +
                                             "\r\nSTORED=" + rotated + "\r\n");
    // Both players type the right password. Bob's refusal shows that the configured alphabets
    // replace the built-in ones instead of being tried beside them.
    for (const auto& [player, opens] : {std::pair{"Anna", true}, std::pair{"Bob", false}}) {
        SCOPED_TRACE(player);
        m_boxes.clear();
        Start();
        ChoosePlayer(player);
        Type(IDC_PASSWORD, "pw");
        Click(IDC_SAVE);
        EXPECT_EQ(Title() == "KestrovinConfig : edit profile", opens);
        EXPECT_EQ(m_boxes.size(), opens ? 0u : 1u);
    }

    // The same alphabet on both sides is a pair the program refuses. The exact reason goes to
    // standard error, while the box carries the general text.
    m_tree.Write("system/kestrovin.ini", "[CLIENT]\r\nSERVER=" + Base() +
                                             "\r\n[PASSWORD]\r\nPLAIN=" + plain +
                                             "\r\nSTORED=" + plain + "\r\n");
    m_boxes.clear();
    ::testing::internal::CaptureStderr();
    Start();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("[PASSWORD]"), std::string::npos);
    EXPECT_TRUE(Dialog().IsEnded());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, LoadText(IDS_BAD_ALPHABETS));
}

}  // namespace
