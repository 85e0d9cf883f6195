/*
 * Drives the player profile through the running dialog: a test writes a user.lcfg into the
 * fixture's tree, starts the editor, types and clicks, then compares the dialog's fields, the
 * file, the message boxes and the main log. Profiles are written before Start, because the fields
 * are filled by the load. Expected passwords are computed with ScramblePassword and
 * PasswordKeyText, so the tests fix which text and directory go into the stored form and not what
 * that form looks like.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "platform/File.h"
#include "player/PasswordScrambler.h"
#include "player/PlayerProfile.h"
#include "storage/ProfileAccess.h"
#include "testing/DialogFixture.h"
#include "ui/StringTable.h"

namespace {

using testing_support::Cp;
using testing_support::DialogTest;

class PlayerProfileTest : public DialogTest {
  protected:
    // The stamp a load gives to a missing LASTLOGON or CREATED. It is made from the fixture's own
    // time and fixed computer and user names, so tests can compare it as exact text.
    std::string Stamp() const { return PlayerStamp(m_now, "CLUB07", "admin"); }
};

// The file has LASTLOGON but no CREATED, so only the second is filled in; "then" is kept as it
// stands although it is no stamp. Numbers are read leniently: LOG=7x gives 7 and ACCESS=-3 gives
// 0.
TEST_F(PlayerProfileTest, LoadingFillsTheFieldsAndDefaultsMissingStamps) {
    WritePlayer("anna", Cp("Анна"), "pw",
                "SKIN_DEFAULT=\\skins\\winter\r\nLOG=7x\r\nACCESS=-3\r\nLASTLOGON=then\r\n");
    Start({"user:anna"});
    auto& d = Dialog();
    EXPECT_EQ(d.m_playerName, Cp("Анна"));
    EXPECT_EQ(d.m_playerSkin, "\\skins\\winter");
    EXPECT_EQ(d.m_playerPassword, ScramblePassword(PasswordKeyText("pw", "\\users\\anna")));
    EXPECT_EQ(d.m_logFlag, 7);
    EXPECT_EQ(d.m_access, 0);
    EXPECT_EQ(d.m_playerDir, "\\users\\anna");
    EXPECT_EQ(d.m_lastLogon, "then");
    EXPECT_EQ(d.m_created, Stamp());
    EXPECT_EQ(Text(IDC_PLAYER_DIR), "\\users\\anna");
    EXPECT_EQ(Text(IDC_PLAYER_NAME), Cp("Анна"));
    EXPECT_EQ(Text(IDC_CREATED), Stamp());
}

// A path with no file behind it is no error for the load. It reads as an empty profile, while the
// player's directory still comes from the path alone.
TEST_F(PlayerProfileTest, ALoadOfAMissingFileGivesEmptyFieldsAndTwoStampsOfTheMoment) {
    Start({"template state"});
    Dialog().LoadPlayerProfile(Base() + "\\users\\ghost\\user.lcfg");
    EXPECT_EQ(Dialog().m_playerName, "");
    EXPECT_EQ(Dialog().m_playerPassword, "");
    EXPECT_EQ(Dialog().m_logFlag, 0);
    EXPECT_EQ(Dialog().m_lastLogon, Stamp());
    EXPECT_EQ(Dialog().m_created, Stamp());
    EXPECT_EQ(Dialog().m_playerDir, "\\users\\ghost");
}

TEST_F(PlayerProfileTest, SavingOnTheGeneralPageWritesTheSevenKeysAndLogsIt) {
    const std::string stored = ScramblePassword(PasswordKeyText("old", "\\users\\anna"));
    m_tree.Write("base/users/anna/user.lcfg",
                 "; kept\r\n[GLOBAL]\r\nNAME=Anna\r\nPASSWORD=" + stored +
                     "\r\nEXTRA=keep\r\nLOG=7x\r\nACCESS=-3\r\n"
                     "\r\n[OTHER]\r\nX=1\r\n");
    Start({"user:anna"});
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
    Type(IDC_PLAYER_NAME, "Anne");
    Type(IDC_PASSWORD, "Secret1!");
    Click(IDC_SAVE);
    EXPECT_TRUE(m_boxes.empty());
    // The whole file is compared. Keys it had are rewritten in place, the missing SKIN_DEFAULT,
    // LASTLOGON and CREATED go to the end of [GLOBAL] before the blank line, and the comment,
    // EXTRA and [OTHER] stay. LOG and ACCESS are written as they were read, 7 and 0, and not as
    // they stood in the file.
    EXPECT_EQ(m_tree.Read("base/users/anna/user.lcfg"),
              "; kept\r\n[GLOBAL]\r\nNAME=Anne\r\nPASSWORD=" +
                  ScramblePassword(PasswordKeyText("Secret1!", "\\users\\anna")) +
                  "\r\nEXTRA=keep\r\nLOG=7\r\nACCESS=0\r\nSKIN_DEFAULT=\r\nLASTLOGON=" + Stamp() +
                  "\r\nCREATED=" + Stamp() + "\r\n\r\n[OTHER]\r\nX=1\r\n");
    // The log names the player by the name just saved, Anne, and not by the one loaded.
    EXPECT_EQ(LogOf("main"),
              "14:30:15 [USER]:\"Anne\" saved [USER PROFILE]:\"\\users\\anna\" [COMP]:CLUB07 "
              "[USER]:admin\n");
}

// What counts is whether the edit was typed into, not what it holds: "x" followed by "" stores the
// empty password, while an edit nobody touched, just as empty, keeps "pw".
TEST_F(PlayerProfileTest, ASaveKeepsTheStoredPasswordUnlessSomebodyTypedOne) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;  // empty: through the login form with "pw"
        std::vector<std::string> typed;      // into the password edit on the general page
        std::string password;                // the one that opens the profile afterwards
    };
    const Case cases[] = {
        {"nothing typed", {"user:anna"}, {}, "pw"},
        {"a new password", {"user:anna"}, {"Secret1"}, "Secret1"},
        {"cleared by typing", {"user:anna"}, {"x", ""}, ""},
        {"typed at the login step", {}, {}, "pw"},
        {"typed at the login step, then changed", {}, {"Other2"}, "Other2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WritePlayer("anna", "Anna", "pw");
        Start(c.arguments);
        // The login step types into the same IDC_PASSWORD edit that the general page uses.
        // Whatever the login leaves in it must, when saved, give the same stored form as before.
        if (c.arguments.empty()) {
            ChoosePlayer("Anna");
            Type(IDC_PASSWORD, "pw");
            Click(IDC_SAVE);
            ASSERT_EQ(Dialog().m_playerDir, "\\users\\anna");
        }
        // A save from the skin page, where the password edit is not shown, then one from
        // the general page after typing there.
        SelectTreeItem(LoadText(IDS_PAGE_PLAYER_SKIN));
        Click(IDC_SAVE);
        SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
        for (const std::string& text : c.typed)
            Type(IDC_PASSWORD, text);
        Click(IDC_SAVE);
        EXPECT_TRUE(m_boxes.empty());
        EXPECT_EQ(
            platform::ReadProfileString(Base() + "\\users\\anna\\user.lcfg", "GLOBAL", "PASSWORD"),
            ScramblePassword(PasswordKeyText(c.password, "\\users\\anna")));
    }
}

// SERVER is Base() with its backslashes turned into slashes. The directory shown, the log line and
// the text the password is stored with are still expected in the backslash form.
TEST_F(PlayerProfileTest, ABaseDirectoryWrittenWithSlashesSavesPlayersAsWithBackslashes) {
    std::string slashes = Base();
    std::replace(slashes.begin(), slashes.end(), '\\', '/');
    m_tree.Write("system/kestrovin.ini", "[CLIENT]\r\nSERVER=" + slashes + "\r\n");
    WritePlayer("anna", "Anna", "pw");
    Start({"user:anna"});
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
    Type(IDC_PLAYER_NAME, "Anne");
    Type(IDC_PASSWORD, "Secret1");
    Click(IDC_SAVE);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Text(IDC_PLAYER_DIR), "\\users\\anna");
    const std::string anna = Base() + "\\users\\anna\\user.lcfg";
    EXPECT_EQ(platform::ReadProfileString(anna, "GLOBAL", "NAME"), "Anne");
    EXPECT_EQ(platform::ReadProfileString(anna, "GLOBAL", "PASSWORD"),
              ScramblePassword(PasswordKeyText("Secret1", "\\users\\anna")));
    EXPECT_EQ(LogOf("main"),
              "14:30:15 [USER]:\"Anne\" saved [USER PROFILE]:\"\\users\\anna\" [COMP]:CLUB07 "
              "[USER]:admin\n");

    // A new player gets its own name and the stored form of its own empty password.
    Start({"new"});
    // The new player's name is made from the fixture's clock: its last six digits are the 14:30:15
    // of the log line above.
    const std::string made = Base() + "\\users\\user_0502143015\\user.lcfg";
    EXPECT_EQ(platform::ReadProfileString(made, "GLOBAL", "NAME"), "user_0502143015");
    EXPECT_EQ(platform::ReadProfileString(made, "GLOBAL", "PASSWORD"),
              ScramblePassword("usersuser_0502143015"));
    EXPECT_EQ(Text(IDC_PLAYER_DIR), "\\users\\user_0502143015");
}

TEST_F(PlayerProfileTest, AFailedSaveWarnsAndLogsNothing) {
    const std::string profile = "base/users/anna/user.lcfg";
    struct Case {
        const char* why;
        std::function<void()> spoil;  // after the profile was read
        platform::FileFailure::Reason reason;
    } cases[] = {
        {"the file is read-only", [&] { chmod(BaseHost("users/anna/user.lcfg").c_str(), 0444); },
         platform::FileFailure::Reason::ReadOnly},
        // Saved, a profile past the read limit would read as empty from then on and
        // refuse every later save.
        {"the result would pass the read limit",
         [&] {
             // The added comment line brings the file exactly to the limit: now.size() + 1 for the
             // semicolon + (kMaxFileBytes - now.size() - 3) + 2 for the line end = kMaxFileBytes.
             // The longer name typed below then takes the result past it.
             const std::string now = m_tree.Read(profile);
             m_tree.Write(
                 profile,
                 now + ";" + std::string(platform::kMaxFileBytes - now.size() - 3, 'x') + "\r\n");
         },
         platform::FileFailure::Reason::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        WritePlayer("anna", "Anna", "x");
        // The file is spoiled before the editor starts, and `before` is taken after that, so it is
        // the spoiled file that the failed save has to leave unchanged.
        c.spoil();
        const std::string before = m_tree.Read(profile);
        Start({"user:anna"});
        SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
        Type(IDC_PLAYER_NAME, "Anna-Maria");
        // Boxes shown up to here are dropped, so the one counted below belongs to the save.
        m_boxes.clear();
        Click(IDC_SAVE);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, SaveFailedText("users\\anna\\user.lcfg", c.reason));
        EXPECT_EQ(m_boxes[0].caption, "KestrovinConfig");
        EXPECT_EQ(m_boxes[0].type, platform::ui::MB_ICONWARNING);
        // EXPECT_EQ would print both texts on a failure, and in the second case each is
        // kMaxFileBytes long.
        EXPECT_TRUE(m_tree.Read(profile) == before);
        EXPECT_EQ(LogOf("main"), "");
        // The file's mode outlasts the round; without this the next WritePlayer would meet a
        // read-only file.
        chmod(BaseHost("users/anna/user.lcfg").c_str(), 0644);
    }
}

}  // namespace
