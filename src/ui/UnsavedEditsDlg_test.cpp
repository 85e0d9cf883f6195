// Edits not yet saved are not dropped without a word: another game profile opened, Exit,
// Escape and the close box ask whether to save them, when there are any and only then.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/IniFile.h"
#include "storage/EventLog.h"
#include "testing/DialogFixture.h"
#include "ui/StringTable.h"

namespace {

using platform::ui::IDCANCEL_RESULT;
using platform::ui::IDNO_RESULT;
using platform::ui::IDYES_RESULT;
using testing_support::Cp;
using testing_support::DialogTest;
namespace input = platform::ui::input;

class UnsavedEditsTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        WriteProfiles();
    }

    void WriteProfiles() {
        WritePlayer("anna", "Anna", "pw");
        m_tree.Write(kRace, "[GLOBAL]\r\nNAME=Race\r\nURL=race.example\r\n[COPY]\r\n"
                            "COPY0=\\anna\\race.cfg=%GAMEDIR%\\race.cfg\r\n");
        m_tree.Write(kQuest, "[GLOBAL]\r\nNAME=Quest\r\n");
    }

    // Opens line `line` of the game list: 0 quest.ucfg, 1 race.ucfg. (The list shows anew
    // when its page is chosen from another.)
    void OpenGame(int line) {
        SelectTreeItem(LoadText(IDS_PAGE_PLAYER_SETTINGS));
        SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
        DoubleClickLine(IDC_GAME_LIST, line);
    }

    // The three ways a person leaves the editor.
    struct Way {
        const char* name;
        std::function<void()> leave;
    };
    std::vector<Way> Ways() {
        return {
            {"Exit", [this] { Click(IDC_EXIT); }},
            {"Escape", [this] { Press(input::Key::Escape); }},
            {"the close box", [this] { input::ClickCloseBox(Dialog()); }},
        };
    }

    // The question, naming the player profile and the game profile where given.
    std::string Question(const std::string& player, const std::string& game) {
        std::string text;
        if (!player.empty())
            text += LoadText(IDS_UNSAVED_PLAYER) + " \"" + player + "\"\n";
        if (!game.empty())
            text += LoadText(IDS_UNSAVED_GAME) + " \"" + game + "\"\n";
        return text + "\n" + LoadText(IDS_SAVE_EDITS);
    }
    void ExpectQuestion(const std::string& player, const std::string& game) {
        ASSERT_FALSE(m_boxes.empty());
        EXPECT_EQ(m_boxes[0].text, Question(player, game));
        EXPECT_EQ(m_boxes[0].caption, "KestrovinConfig");
        EXPECT_EQ(m_boxes[0].type, platform::ui::MB_YESNOCANCEL | platform::ui::MB_ICONWARNING);
    }

    std::string Value(const char* file, const char* key) {
        return platform::ReadProfileString(m_tree.Text(file), "GLOBAL", key);
    }

    static constexpr const char* kPlayer = "base/users/anna/user.lcfg";
    static constexpr const char* kRace = "base/users/anna/cfg/race.ucfg";
    static constexpr const char* kQuest = "base/users/anna/cfg/quest.ucfg";
};

TEST_F(UnsavedEditsTest, NoQuestionWhereNothingIsLeftUnsaved) {
    const struct {
        const char* what;
        std::function<void()> steps;
    } cases[] = {
        {"a profile looked at", [this] {
             Start({"user:anna"});
             SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
             OpenGame(1);
             SelectTreeItem(LoadText(IDS_PAGE_COPY_FILES));
         }},
        {"edits undone by hand", [this] {
             Start({"user:anna"});
             SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
             Type(IDC_PLAYER_NAME, "Anne");
             Type(IDC_PLAYER_NAME, "Anna");
             OpenGame(1);
             Type(IDC_GAME_NAME, "Race 2");
             Type(IDC_GAME_NAME, "Race");
         }},
        {"edits saved", [this] {
             Start({"user:anna"});
             SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
             Type(IDC_PLAYER_NAME, "Anne");
             Type(IDC_PASSWORD, "new1");
             Click(IDC_SAVE);
             OpenGame(1);
             SelectTreeItem(LoadText(IDS_PAGE_GAME_GENERAL));
             Type(IDC_GAME_NAME, "Race 2");
             Click(IDC_SAVE);
         }},
        {"the login form with a password typed", [this] {
             Start();
             ChoosePlayer("Anna");
             Type(IDC_PASSWORD, "pw");
         }},
        {"a player just logged in", [this] {
             Start();
             ChoosePlayer("Anna");
             Type(IDC_PASSWORD, "pw");
             Click(IDC_SAVE);
         }},
        {"a new player", [this] { Start({"new"}); }},
    };
    for (const Way& way : Ways()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.what);
            m_now += 2;  // a new player of its own second
            WriteProfiles();
            c.steps();
            m_boxes.clear();
            way.leave();
            EXPECT_TRUE(m_boxes.empty());
            EXPECT_TRUE(Dialog().IsEnded());
        }
    }
}

TEST_F(UnsavedEditsTest, EveryWayOutAsksAndTheAnswerDecides) {
    const std::string player = m_tree.Read(kPlayer);
    for (const Way& way : Ways()) {
        for (const int answer : {IDCANCEL_RESULT, IDNO_RESULT, IDYES_RESULT}) {
            SCOPED_TRACE(std::string(way.name) + ", answer " + std::to_string(answer));
            m_tree.Write(kPlayer, player);
            m_tree.Write("base/global/logs/" + LogFileName(m_now, "main"), "");
            m_boxes.clear();
            Start({"user:anna"});
            SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
            Type(IDC_PLAYER_NAME, "Anne");
            m_answers = {answer};

            way.leave();

            ExpectQuestion("Anne", "");
            EXPECT_EQ(m_boxes.size(), 1u);
            EXPECT_EQ(Dialog().IsEnded(), answer != IDCANCEL_RESULT);
            if (answer == IDYES_RESULT) {
                EXPECT_EQ(Value(kPlayer, "NAME"), "Anne");
                EXPECT_EQ(LogOf("main"),
                          "14:30:15 [USER]:\"Anne\" saved [USER PROFILE]:\"\\users\\anna\" "
                          "[COMP]:CLUB07 [USER]:admin\n");
            } else {
                EXPECT_EQ(m_tree.Read(kPlayer), player);
                EXPECT_EQ(LogOf("main"), "");
            }
            if (answer == IDCANCEL_RESULT) {
                // Still there, with the edit, and asked again next time.
                EXPECT_EQ(Text(IDC_PLAYER_NAME), "Anne");
                m_boxes.clear();
                m_answers = {IDNO_RESULT};
                way.leave();
                EXPECT_EQ(m_boxes.size(), 1u);
                EXPECT_TRUE(Dialog().IsEnded());
            }
        }
    }
}

// Both profiles edited: one question names both, and Yes saves both as Save does.
TEST_F(UnsavedEditsTest, EditsOfBothProfilesAreNamedAndSavedTogether) {
    Start({"user:anna"});
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
    Type(IDC_PLAYER_NAME, Cp("Аня"));
    OpenGame(1);
    // A list change is an edit like any other value's.
    SelectTreeItem(LoadText(IDS_PAGE_COPY_FILES));
    ClickLine(IDC_COPY_LIST, 0);
    Click(IDC_REMOVE_COPY);
    m_answers = {IDYES_RESULT};

    Click(IDC_EXIT);

    ExpectQuestion(Cp("Аня"), "Race");
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(Dialog().IsEnded());
    EXPECT_EQ(Value(kPlayer, "NAME"), Cp("Аня"));
    EXPECT_EQ(platform::ReadProfileString(m_tree.Text(kRace), "COPY", "COPY0"), "");
    EXPECT_EQ(LogOf("main"), "14:30:15 [USER]:\"" + Cp("Аня") +
                                 "\" saved [USER PROFILE]:\"\\users\\anna\" [COMP]:CLUB07 "
                                 "[USER]:admin\n14:30:15 [USER]:\"" +
                                 Cp("Аня") +
                                 "\" saved [GAME PROFILE]:\"race.ucfg\" [COMP]:CLUB07 "
                                 "[USER]:admin\n");
}

// Opening another game profile replaces the open one only: its edits are asked about, the
// player's stay in the editor.
TEST_F(UnsavedEditsTest, OpeningAnotherGameProfileAsksAboutTheOpenOnesEdits) {
    const std::string race = m_tree.Read(kRace);
    for (const int answer : {IDCANCEL_RESULT, IDNO_RESULT, IDYES_RESULT}) {
        SCOPED_TRACE(answer);
        m_tree.Write(kRace, race);
        m_boxes.clear();
        Start({"user:anna"});
        SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
        Type(IDC_PLAYER_NAME, "Anne");
        OpenGame(1);
        SelectTreeItem(LoadText(IDS_PAGE_GAME_GENERAL));
        Type(IDC_GAME_URL, "race.example.org");
        m_answers = {answer};

        OpenGame(0);

        ExpectQuestion("", "Race");
        EXPECT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(Dialog().m_gameFile, answer == IDCANCEL_RESULT ? "race.ucfg" : "quest.ucfg");
        EXPECT_EQ(Dialog().m_gameUrl, answer == IDCANCEL_RESULT ? "race.example.org" : "");
        EXPECT_EQ(Value(kRace, "URL"),
                  answer == IDYES_RESULT ? "race.example.org" : "race.example");
        EXPECT_EQ(Text(IDC_PLAYER_NAME), "Anne");
        EXPECT_EQ(Value(kPlayer, "NAME"), "Anna");

        // Once the edits are saved or let go, another opening asks nothing.
        if (answer != IDCANCEL_RESULT) {
            m_boxes.clear();
            OpenGame(1);
            EXPECT_TRUE(m_boxes.empty());
            EXPECT_EQ(Dialog().m_gameFile, "race.ucfg");
        }
    }
}

// Yes saves as Save does: a save refused or failed keeps the editor open with the edits.
TEST_F(UnsavedEditsTest, AYesWhoseSaveIsRefusedStaysWithTheEdits) {
    const std::string player = m_tree.Read(kPlayer);
    Start({"user:anna"});
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
    Type(IDC_PLAYER_NAME, "Anne");
    Type(IDC_PASSWORD, "my pass");
    m_answers = {IDYES_RESULT};

    Press(input::Key::Escape);

    ExpectQuestion("Anne", "");
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[1].text, LoadText(IDS_PASSWORD_CHARACTERS));
    EXPECT_FALSE(Dialog().IsEnded());
    EXPECT_EQ(m_tree.Read(kPlayer), player);
    EXPECT_EQ(Text(IDC_PLAYER_NAME), "Anne");
}

}  // namespace
