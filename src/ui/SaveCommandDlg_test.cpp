#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/IniFile.h"
#include "player/PasswordScrambler.h"
#include "player/PlayerProfile.h"
#include "storage/EventLog.h"
#include "storage/ProfileAccess.h"
#include "testing/DialogFixture.h"
#include "testing/FileHold.h"
#include "testing/FullDisk.h"
#include "ui/StringTable.h"

namespace {

using platform::ui::CTreeCtrl;
using testing_support::Cp;
using testing_support::DialogTest;
using testing_support::FileHold;
using testing_support::FullDisk;
using testing_support::TempTree;
using FailureReason = platform::FileFailure::Reason;

class LoginStepTest : public DialogTest {
  protected:
    // Chooses the combo item showing `name` (CP1251) and types the password.
    void Choose(const std::string& name, const std::string& password) {
        ChoosePlayer(name);
        Type(IDC_PASSWORD, password);
    }
    std::string LoginTitle() const { return "KestrovinConfig : " + LoadText(IDS_LOGIN_TITLE); }
    bool TreeHasSelection() {
        auto* tree = Dialog().GetDlgItemAs<CTreeCtrl>(IDC_TAB_TREE);
        return tree->GetSelectedItem() != nullptr;
    }
    void ExpectWarning(int textId) {
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, LoadText(textId));
        EXPECT_EQ(m_boxes[0].caption, "KestrovinConfig");
        EXPECT_EQ(m_boxes[0].type, platform::ui::MB_ICONWARNING);
        m_boxes.clear();
    }
};

TEST_F(LoginStepTest, TheRightPasswordOpensTheEditorCentredWithTheWelcomeText) {
    WritePlayer("anna", Cp("Анна"), "pw");
    const std::string file = m_tree.Read("base/users/anna/user.lcfg");
    Start();
    Choose(Cp("Анна"), "pw");
    Click(IDC_SAVE);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Title(), "KestrovinConfig : edit profile");
    const platform::ui::CRect window = Dialog().GetWindowRectOnScreen();
    EXPECT_EQ(window.Width(), 580);
    EXPECT_EQ(window.Height(), 390);
    const platform::ui::CRect screen = platform::ui::input::ScreenWorkArea();
    ASSERT_FALSE(screen.IsRectEmpty());
    EXPECT_NEAR(window.left + window.Width() / 2.0, screen.left + screen.Width() / 2.0, 1.0);
    EXPECT_NEAR(window.top + window.Height() / 2.0, screen.top + screen.Height() / 2.0, 1.0);
    EXPECT_TRUE(Visible(IDC_TAB_TREE));
    EXPECT_TRUE(Visible(IDC_HINT));
    EXPECT_EQ(Text(IDC_HINT), LoadText(IDS_HINT_WELCOME));
    EXPECT_FALSE(TreeHasSelection());
    EXPECT_FALSE(Visible(IDC_SAVE));
    EXPECT_EQ(Text(IDC_SAVE), "Save");
    EXPECT_EQ(Dialog().m_playerDir, "\\users\\anna");
    // A login writes nothing.
    EXPECT_EQ(m_tree.Read("base/users/anna/user.lcfg"), file);
    EXPECT_FALSE(std::filesystem::exists(BaseHost("global/logs/" + LogFileName(m_now, "access"))));
}

TEST_F(LoginStepTest, AWrongPasswordIsLoggedAndWarnedAndTheFormStays) {
    WritePlayer("anna", Cp("Анна"), "pw");
    Start();
    Choose(Cp("Анна"), "PW");
    const int chosen = Dialog().m_comboPlayers.GetCurSel();
    Click(IDC_SAVE);
    EXPECT_EQ(LogOf("access"), "14:30:15 [USER]:\"" + Cp("Анна") +
                                   "\" enter wrong password. [COMP]:CLUB07 [USER]:admin\n");
    ExpectWarning(IDS_WRONG_PASSWORD);
    EXPECT_EQ(Title(), LoginTitle());
    EXPECT_EQ(Dialog().m_comboPlayers.GetCurSel(), chosen);
    EXPECT_EQ(Text(IDC_PASSWORD), "PW");
    EXPECT_FALSE(Visible(IDC_TAB_TREE));
}

TEST_F(LoginStepTest, TheTemplatePlayerNeedsItsPasswordToo) {
    Start();
    Choose(Cp("Шаблон"), "anything");
    Click(IDC_SAVE);
    ExpectWarning(IDS_WRONG_PASSWORD);
    EXPECT_FALSE(Visible(IDC_TAB_TREE));
    Type(IDC_PASSWORD, "admin");
    Click(IDC_SAVE);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Dialog().m_playerDir, "\\users\\default");
    EXPECT_EQ(Title(), "KestrovinConfig : edit profile");
}

TEST_F(LoginStepTest, StoredFormsNoPasswordScramblesToAdmitNobody) {
    // "unformated password", and a stored form with one character that is no stored
    // character: unscrambling would turn it into the first plain character, so a typed
    // password with that character in its place would pass without the check.
    const std::string key = "ab" + std::string(1, kAlphabetPlain[0]) + "userseve";
    std::string foreign = ScramblePassword(key);
    foreign[2] = '"';
    ASSERT_EQ(UnscramblePassword(foreign), key);
    for (const std::string& stored : {std::string(kUnformattedPassword), foreign}) {
        m_tree.Write("base/users/eve/user.lcfg",
                     "[GLOBAL]\r\nNAME=Eve\r\nPASSWORD=" + stored + "\r\n");
        Start();
        for (const std::string& typed : {std::string("ab") + kAlphabetPlain[0], std::string(""),
                                         std::string("unformated password")}) {
            Choose("Eve", typed);
            Click(IDC_SAVE);
            ExpectWarning(IDS_WRONG_PASSWORD);
        }
        EXPECT_FALSE(Visible(IDC_TAB_TREE));
    }
}

TEST_F(LoginStepTest, APlayerWhoseFileVanishedIsReported) {
    WritePlayer("anna", "Anna", "pw");
    Start();
    std::filesystem::remove(BaseHost("users/anna/user.lcfg"));
    Choose("Anna", "pw");
    Click(IDC_SAVE);
    ExpectWarning(IDS_PLAYER_NOT_FOUND);
    EXPECT_EQ(Title(), LoginTitle());
}

TEST_F(LoginStepTest, NoPlayerToOpenIsReportedWithoutACrash) {
    Start({"template state"});  // an empty combo box
    // No button shows in the template state; the command itself must still hold.
    Dialog().OnClickedSave();
    ExpectWarning(IDS_CHOOSE_PLAYER);
    EXPECT_EQ(Title(), "KestrovinConfig");
    EXPECT_FALSE(Visible(IDC_TAB_TREE));
}

TEST_F(LoginStepTest, APasswordSavedEmptyIsAcceptedEmpty) {
    WritePlayer("anna", "Anna", "pw");
    Start({"user:anna"});
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
    // Emptied by typing: an edit nobody touched would keep the stored password.
    Type(IDC_PASSWORD, "x");
    Type(IDC_PASSWORD, "");
    Click(IDC_SAVE);
    Start();
    Choose("Anna", "");
    Click(IDC_SAVE);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Title(), "KestrovinConfig : edit profile");
}

TEST_F(LoginStepTest, ANewPlayerFromTheFormCopiesTheTemplateAndIsLogged) {
    const std::string templateFile = m_tree.Read("base/users/default/user.lcfg");
    Start();
    Choose(LoadText(IDS_NEW_PLAYER), "Pw1");
    Click(IDC_SAVE);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Title(), "KestrovinConfig : creating new profile");
    EXPECT_EQ(Dialog().m_playerDir, "\\users\\user_0502143015");
    EXPECT_EQ(Text(IDC_PLAYER_DIR), "\\users\\user_0502143015");
    EXPECT_EQ(Text(IDC_HINT), LoadText(IDS_HINT_WELCOME));
    const std::string stamp = PlayerStamp(m_now, "CLUB07", "admin");
    EXPECT_EQ(m_tree.Read("base/users/user_0502143015/user.lcfg"),
              "[GLOBAL]\r\nNAME=user_0502143015\r\nPASSWORD=" +
                  ScramblePassword(PasswordKeyText("Pw1", "\\users\\user_0502143015")) +
                  "\r\nSKIN_DEFAULT=\\skins\\winter\r\nLOG=7\r\nACCESS=1\r\nLASTLOGON=" + stamp +
                  "\r\nCREATED=" + stamp + "\r\n");
    EXPECT_EQ(m_tree.Read("base/users/user_0502143015/cfg/race.ucfg"),
              m_tree.Read("base/users/default/cfg/race.ucfg"));
    EXPECT_EQ(m_tree.Read("base/users/default/user.lcfg"), templateFile);
    EXPECT_EQ(LogOf("newuser"),
              "14:30:15 [USER PROFILE]:\\users\\user_0502143015 [COMP]:CLUB07 [USER]:admin\n");
    // The game list of the new player holds the template's game profiles.
    SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
    EXPECT_EQ(Lines(IDC_GAME_LIST), (std::vector<std::string>{"Race"}));
}

TEST_F(LoginStepTest, ANewPlayerThatCannotBeMadeLeavesTheFormAndLogsNothing) {
    // Every name of this very second taken already.
    m_tree.MakeDir("base/users/user_0502143015");
    for (int n = 2; n <= 1000; ++n)
        m_tree.MakeDir("base/users/user_0502143015_" + std::to_string(n));
    Start();
    Choose(LoadText(IDS_NEW_PLAYER), "");
    Click(IDC_SAVE);
    ExpectWarning(IDS_CREATE_FAILED);
    EXPECT_EQ(Title(), LoginTitle());
    EXPECT_FALSE(Visible(IDC_TAB_TREE));
    EXPECT_EQ(LogOf("newuser"), "");
    EXPECT_FALSE(std::filesystem::exists(BaseHost("user.lcfg")));
    EXPECT_FALSE(std::filesystem::exists(BaseHost("users/user_0502143015/user.lcfg")));
}

TEST_F(LoginStepTest, SaveDoesNothingOnPagesThatAreNeitherPlayerNorGamePages) {
    WritePlayer("anna", "Anna", "pw");
    const std::string file = m_tree.Read("base/users/anna/user.lcfg");
    Start({"user:anna"});
    for (const std::string& page :
         {TreeRootText(), LoadText(IDS_PAGE_PLAYER_SETTINGS), LoadText(IDS_PAGE_GAME_LIST)}) {
        SelectTreeItem(page);
        EXPECT_FALSE(Visible(IDC_SAVE)) << page;
        // Enter finds no Save button to press; the command run anyway does nothing either.
        Press(platform::ui::input::Key::Enter);
        Dialog().OnClickedSave();
    }
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(m_tree.Read("base/users/anna/user.lcfg"), file);
    EXPECT_EQ(LogOf("main"), "");
}

// A password that cannot be stored would lock the player out the moment it is saved: it is
// refused, with why, before anything is written, and typing again replaces it.
TEST_F(LoginStepTest, APasswordThatCannotBeStoredIsRefusedOnThePlayerPage) {
    WritePlayer("anna", "Anna", "pw");
    const std::string file = m_tree.Read("base/users/anna/user.lcfg");
    Start({"user:anna"});
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
    Type(IDC_PLAYER_NAME, "Anne");
    for (const std::string& typed : {Cp("пароль1"), std::string("my pass")}) {
        SCOPED_TRACE(typed);
        Type(IDC_PASSWORD, typed);
        Click(IDC_SAVE);
        ExpectWarning(IDS_PASSWORD_CHARACTERS);
        EXPECT_EQ(m_tree.Read("base/users/anna/user.lcfg"), file);
        EXPECT_EQ(LogOf("main"), "");
        EXPECT_EQ(platform::ui::input::FocusedControl(Dialog()), IDC_PASSWORD);
        EXPECT_EQ(Text(IDC_PLAYER_NAME), "Anne");
    }
    ASSERT_TRUE(platform::ui::input::TypeKeys(Dialog(), "Good1!"));
    EXPECT_EQ(Text(IDC_PASSWORD), "Good1!");
    Click(IDC_SAVE);
    EXPECT_TRUE(m_boxes.empty());
    const std::string saved = Base() + "\\users\\anna\\user.lcfg";
    EXPECT_EQ(platform::ReadProfileString(saved, "GLOBAL", "NAME"), "Anne");
    EXPECT_TRUE(PasswordMatches(platform::ReadProfileString(saved, "GLOBAL", "PASSWORD"), "Good1!",
                                "\\users\\anna"));
}

// With a blank in the directory's name no password at all can be stored: the message says
// the directory must be renamed, and the profile's other edits can still be saved.
TEST_F(LoginStepTest, APlayerWhoseDirectoryTakesNoPasswordIsToldToRenameIt) {
    WritePlayer("anna maria", "Anna", "");
    const std::string stored = platform::ReadProfileString(
        Base() + "\\users\\anna maria\\user.lcfg", "GLOBAL", "PASSWORD");
    const std::string file = m_tree.Read("base/users/anna maria/user.lcfg");
    Start({"user:anna maria"});
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
    Type(IDC_PLAYER_NAME, "Anne");
    Type(IDC_PASSWORD, "pw");
    Click(IDC_SAVE);
    ExpectWarning(IDS_PASSWORD_DIRECTORY);
    EXPECT_EQ(m_tree.Read("base/users/anna maria/user.lcfg"), file);
    EXPECT_EQ(Text(IDC_PASSWORD), "");

    Click(IDC_SAVE);
    EXPECT_TRUE(m_boxes.empty());
    const std::string saved = Base() + "\\users\\anna maria\\user.lcfg";
    EXPECT_EQ(platform::ReadProfileString(saved, "GLOBAL", "NAME"), "Anne");
    EXPECT_EQ(platform::ReadProfileString(saved, "GLOBAL", "PASSWORD"), stored);
}

TEST_F(LoginStepTest, ANewPlayersPasswordThatCannotBeStoredMakesNoPlayer) {
    Start();
    Choose(LoadText(IDS_NEW_PLAYER), "a b");
    Click(IDC_SAVE);
    ExpectWarning(IDS_PASSWORD_CHARACTERS);
    EXPECT_EQ(Title(), LoginTitle());
    EXPECT_FALSE(Visible(IDC_TAB_TREE));
    EXPECT_FALSE(std::filesystem::exists(BaseHost("users/user_0502143015")));
    EXPECT_EQ(LogOf("newuser"), "");

    EXPECT_EQ(platform::ui::input::FocusedControl(Dialog()), IDC_PASSWORD);
    ASSERT_TRUE(platform::ui::input::TypeKeys(Dialog(), "ab"));
    Click(IDC_SAVE);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Title(), "KestrovinConfig : creating new profile");
    EXPECT_TRUE(PasswordMatches(platform::ReadProfileString(Base() +
                                                                "\\users\\user_0502143015\\user.lcfg",
                                                            "GLOBAL", "PASSWORD"),
                                "ab", "\\users\\user_0502143015"));
}

TEST_F(LoginStepTest, AfterAWrongPasswordTypingReplacesIt) {
    WritePlayer("anna", Cp("Анна"), "pw");
    Start();
    Choose(Cp("Анна"), "PW");
    Click(IDC_SAVE);
    ExpectWarning(IDS_WRONG_PASSWORD);
    EXPECT_EQ(platform::ui::input::FocusedControl(Dialog()), IDC_PASSWORD);
    ASSERT_TRUE(platform::ui::input::TypeKeys(Dialog(), "pw"));
    EXPECT_EQ(Text(IDC_PASSWORD), "pw");
    Press(platform::ui::input::Key::Enter);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Title(), "KestrovinConfig : edit profile");
}

// Two editors on one profile: the second one's save must not silently undo the first's.
class LostUpdateTest : public DialogTest {
  protected:
    void WriteProfiles() {
        WritePlayer("anna", "Anna", "pw");
        m_tree.Write(kGame, "[GLOBAL]\r\nNAME=Race\r\nURL=race.example\r\n");
    }
    void SetUp() override {
        DialogTest::SetUp();
        WriteProfiles();
    }
    // Starts an editor on Anna's profile with `page` open; a game page opens race.ucfg.
    void OpenEditor(int page) {
        Start({"user:anna"});
        if (page != IDS_PAGE_PLAYER_GENERAL && page != IDS_PAGE_PLAYER_SKIN) {
            SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
            DoubleClickLine(IDC_GAME_LIST, 0);
        }
        SelectTreeItem(LoadText(page));
    }
    int MainLogLines() const {
        const std::string log = LogOf("main");
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }

    static constexpr const char* kPlayer = "base/users/anna/user.lcfg";
    static constexpr const char* kGame = "base/users/anna/cfg/race.ucfg";
};

TEST_F(LostUpdateTest, ASaveOverAChangeMadeSinceTheProfileWasReadAsksFirst) {
    struct Case {
        const char* name;
        int page;
        int edit;
        const char* file;
    };
    const Case cases[] = {
        {"player profile", IDS_PAGE_PLAYER_GENERAL, IDC_PLAYER_NAME, kPlayer},
        {"game profile", IDS_PAGE_GAME_GENERAL, IDC_GAME_NAME, kGame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteProfiles();
        std::filesystem::remove_all(BaseHost("global/logs"));
        m_tree.MakeDir("base/global/logs");
        const auto name = [&] {
            return platform::ReadProfileString(m_tree.Text(c.file), "GLOBAL", "NAME");
        };

        OpenEditor(c.page);
        std::unique_ptr<CConfigDlg> first;
        SwapDialog(first);  // the first editor waits with the profile as it read it
        OpenEditor(c.page);
        Type(c.edit, "Second");
        Click(IDC_SAVE);
        ASSERT_TRUE(m_boxes.empty());
        ASSERT_EQ(name(), "Second");
        SwapDialog(first);

        Type(c.edit, "First");
        m_answers = {platform::ui::IDCANCEL_RESULT};
        Click(IDC_SAVE);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, LoadText(IDS_CHANGED_ON_DISK));
        EXPECT_EQ(m_boxes[0].caption, "KestrovinConfig");
        EXPECT_EQ(m_boxes[0].type, platform::ui::MB_OKCANCEL | platform::ui::MB_ICONWARNING |
                                       platform::ui::MB_DEFBUTTON2);
        // Cancel: the other save stays, this editor keeps its edit, nothing is logged.
        EXPECT_EQ(name(), "Second");
        EXPECT_EQ(Text(c.edit), "First");
        EXPECT_EQ(MainLogLines(), 1);

        // Asked again on the next save; OK overwrites.
        m_boxes.clear();
        Click(IDC_SAVE);
        EXPECT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(name(), "First");
        EXPECT_EQ(MainLogLines(), 2);

        // What this editor wrote is what it knows now: no question.
        m_boxes.clear();
        Type(c.edit, "First again");
        Click(IDC_SAVE);
        EXPECT_TRUE(m_boxes.empty());
        EXPECT_EQ(name(), "First again");
        first.reset();
    }
}

TEST_F(LostUpdateTest, NoQuestionWhenTheProfileIsAsThisEditorLastReadOrWroteIt) {
    struct Case {
        const char* name;
        std::function<void()> steps;  // ends on a page with a profile to save
    };
    const Case cases[] = {
        {"after the login step",
         [&] {
             Start();
             ChoosePlayer("Anna");
             Type(IDC_PASSWORD, "pw");
             Click(IDC_SAVE);
             SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
         }},
        {"a new player on the command line",
         [&] {
             Start({"new"});
             SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
         }},
        {"a new player from the login form",
         [&] {
             Start();
             ChoosePlayer(LoadText(IDS_NEW_PLAYER));
             Type(IDC_PASSWORD, "pw");
             Click(IDC_SAVE);
             SelectTreeItem(LoadText(IDS_PAGE_PLAYER_SKIN));
         }},
        {"a new game profile",
         [&] {
             Start({"user:anna"});
             SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
             DoubleClickLine(IDC_GAME_LIST, 0);
             Click(IDC_NEW_GAME);
             SelectTreeItem(LoadText(IDS_PAGE_GAME_GENERAL));
         }},
        {"a profile opened again after another editor's save",
         [&] {
             OpenEditor(IDS_PAGE_GAME_GENERAL);
             ASSERT_TRUE(WriteIniValues(m_tree.Text(kGame), "GLOBAL", {{"NAME", "Other"}}));
             SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
             DoubleClickLine(IDC_GAME_LIST, 0);
             SelectTreeItem(LoadText(IDS_PAGE_GAME_SKIN));
         }},
        {"a second save",
         [&] {
             OpenEditor(IDS_PAGE_PLAYER_GENERAL);
             Click(IDC_SAVE);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteProfiles();
        m_boxes.clear();
        c.steps();
        m_now += 2;  // a new player of its own second for the next case
        Click(IDC_SAVE);
        EXPECT_TRUE(m_boxes.empty());
        const std::string log = LogOf("main");
        EXPECT_NE(log.find(" saved ["), std::string::npos) << log;
        std::filesystem::remove_all(BaseHost("global/logs"));
        m_tree.MakeDir("base/global/logs");
    }
}

// A save that cannot write its file says which one and why, under its text, in words an
// administrator can act on; the file stays as it was and nothing is logged.
class FailedSaveTest : public DialogTest {};

TEST_F(FailedSaveTest, AReadOnlyProfileIsNamedWithTheReasonUnderTheText) {
    struct Case {
        const char* name;
        const char* file;  // below the base directory
        int page;
        int edit;
        std::string shown;  // the file as the warning names it
    };
    const Case cases[] = {
        {"player profile", "users/anna/user.lcfg", IDS_PAGE_PLAYER_GENERAL, IDC_PLAYER_NAME,
         "users\\anna\\user.lcfg"},
        {"game profile", "users/anna/cfg/race.ucfg", IDS_PAGE_GAME_GENERAL, IDC_GAME_NAME,
         "users\\anna\\cfg\\race.ucfg"},
    };
    WritePlayer("anna", "Anna", "pw");
    m_tree.Write("base/users/anna/cfg/race.ucfg", "[GLOBAL]\r\nNAME=Race\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("base/") + c.file;
        const std::string before = m_tree.Read(file);
        Start({"user:anna"});
        if (c.page == IDS_PAGE_GAME_GENERAL) {
            SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
            DoubleClickLine(IDC_GAME_LIST, 0);
        }
        SelectTreeItem(LoadText(c.page));
        m_tree.SetReadOnly(file);
        Type(c.edit, "Renamed");
        m_boxes.clear();
        Click(IDC_SAVE);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text,
                  LoadText(IDS_SAVE_FAILED) + "\n" + c.shown + "\n" + Cp("файл только для чтения"));
        EXPECT_EQ(m_boxes[0].caption, "KestrovinConfig");
        EXPECT_EQ(m_boxes[0].type, platform::ui::MB_ICONWARNING);
        EXPECT_EQ(m_tree.Read(file), before);
        EXPECT_EQ(LogOf("main"), "");
        EXPECT_EQ(Text(c.edit), "Renamed") << "the edit is kept for a later save";
    }
}

// The save stands when its record cannot be written, but the status line says the log
// misses it, and why.
TEST_F(FailedSaveTest, ARecordThatCannotBeWrittenIsToldOnTheStatusLine) {
    WritePlayer("anna", "Anna", "pw");
    Start({"user:anna"});
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
    std::filesystem::remove_all(BaseHost("global/logs"));
    m_tree.Write("base/global/logs", "a file where the logs' directory should be");
    Type(IDC_PLAYER_NAME, "Renamed");
    m_boxes.clear();
    Click(IDC_SAVE);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_NE(m_tree.Read("base/users/anna/user.lcfg").find("NAME=Renamed"), std::string::npos);
    const std::string status = Text(IDC_STATUS);
    EXPECT_EQ(status.rfind(LoadText(IDS_LOG_DROPPED), 0), 0u) << status;
    EXPECT_GT(status.size(), LoadText(IDS_LOG_DROPPED).size()) << "the reason follows";
}

// The same on the other ways a save is refused: another writer saving in the profile's
// directory past the wait, and a disk with no room left for the new file.
TEST_F(FailedSaveTest, AProfileHeldPastTheWaitAndAFullDiskAreNamedWithTheirReasons) {
    {
        SCOPED_TRACE("held past the wait");
        WritePlayer("anna", "Anna", "pw");
        const std::string before = m_tree.Read("base/users/anna/user.lcfg");
        Start({"user:anna"});
        SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
        Type(IDC_PLAYER_NAME, "Renamed");
        m_boxes.clear();
        {
            const FileHold hold(m_tree, "base/users/anna", FileHold::Of::Directory);
            Click(IDC_SAVE);
        }
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text,
                  SaveFailedText("users\\anna\\user.lcfg", FailureReason::HeldByAnother));
        EXPECT_EQ(m_tree.Read("base/users/anna/user.lcfg"), before);
    }
    {
        SCOPED_TRACE("a full disk");
        std::string why;
        const auto disk = FullDisk::Make(256 * 1024, why);
        if (!disk)
            GTEST_SKIP() << "no disk to fill here: " << why;
        // The base directory on that disk.
        TempTree onDisk(disk->Root());
        onDisk.Write("base/users/default/user.lcfg", m_tree.Read("base/users/default/user.lcfg"));
        onDisk.Write("base/users/anna/user.lcfg", "[GLOBAL]\r\nNAME=Anna\r\n");
        onDisk.MakeDir("base/global/logs");
        m_tree.Write("system/kestrovin.ini", "[CLIENT]\r\nSERVER=" + onDisk.Text("base") + "\r\n");
        Start({"user:anna"});
        SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
        Type(IDC_PLAYER_NAME, "Renamed");
        disk->Fill();
        m_boxes.clear();
        Click(IDC_SAVE);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text,
                  SaveFailedText("users\\anna\\user.lcfg", FailureReason::DiskFull));
        EXPECT_EQ(onDisk.Read("base/users/anna/user.lcfg"), "[GLOBAL]\r\nNAME=Anna\r\n");
    }
}

}  // namespace
