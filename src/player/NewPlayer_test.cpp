#include <gtest/gtest.h>

#include <filesystem>

#include "player/PasswordScrambler.h"
#include "player/PlayerProfile.h"
#include "storage/ProfileAccess.h"
#include "testing/DialogFixture.h"
#include "ui/StringTable.h"

namespace {

using testing_support::Cp;
using testing_support::DialogTest;

class NewPlayerTest : public DialogTest {};

TEST_F(NewPlayerTest, NewOnTheCommandLineMakesAndOpensACopyOfTheTemplate) {
    m_tree.Write("base/users/default/saves/slot.sav", "save");
    Start({"new"});
    const std::string stamp = PlayerStamp(m_now, "CLUB07", "admin");
    EXPECT_EQ(Title(), "KestrovinConfig : creating new profile");
    EXPECT_EQ(Dialog().m_playerDir, "\\users\\user_0502143015");
    EXPECT_EQ(Dialog().m_playerName, "user_0502143015");
    EXPECT_EQ(Text(IDC_PLAYER_DIR), "\\users\\user_0502143015");
    EXPECT_EQ(Dialog().m_created, stamp);
    EXPECT_EQ(Dialog().m_lastLogon, stamp);
    EXPECT_TRUE(Visible(IDC_TAB_TREE));
    EXPECT_EQ(ReadIniValue(Base() + "\\users\\user_0502143015\\user.lcfg", "GLOBAL", "PASSWORD"),
              ScramblePassword("usersuser_0502143015"));
    EXPECT_EQ(m_tree.Read("base/users/user_0502143015/saves/slot.sav"), "save");
    EXPECT_TRUE(std::filesystem::exists(BaseHost("users/user_0502143015/cfg/race.ucfg")));
    // Only the login form's new player is logged.
    EXPECT_EQ(LogOf("newuser"), "");
}

TEST_F(NewPlayerTest, ASecondPlayerInTheSameSecondIsNotMade) {
    Start({"new"});
    const std::string first = m_tree.Read("base/users/user_0502143015/user.lcfg");
    EXPECT_FALSE(Dialog().CreatePlayerProfile());
    EXPECT_EQ(m_tree.Read("base/users/user_0502143015/user.lcfg"), first);
    m_now += 1;
    EXPECT_TRUE(Dialog().CreatePlayerProfile());
    EXPECT_EQ(Dialog().m_playerDir, "\\users\\user_0502143016");
}

TEST_F(NewPlayerTest, NewModeThatCannotMakeThePlayerStaysInTheTemplateState) {
    m_tree.MakeDir("base/users/user_0502143015");
    Start({"new"});
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, LoadText(kTextCreateFailed));
    EXPECT_EQ(Title(), "KestrovinConfig");
    EXPECT_FALSE(Visible(IDC_TAB_TREE));
    EXPECT_FALSE(std::filesystem::exists(BaseHost("user.lcfg")));
}

}  // namespace
