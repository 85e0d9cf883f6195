// A new game profile ("GAME") made through an SMB client (testing/SmbShare.h), which has
// neither hard links nor the rename that never replaces: it appears whole under its name,
// and never over a profile that has it.

#include <gtest/gtest.h>

#include "game/GameProfile.h"
#include "game/NewGame.h"
#include "platform/PathMap.h"
#include "testing/SmbShare.h"
#include "testing/TempTree.h"

namespace {

using testing_support::LocalTime;
using testing_support::SambaServer;
using testing_support::SmbnetfsSession;
using testing_support::TempTree;

TEST(NewGameOverSmbTest, ANewGameProfileIsMadeThroughAnSmbClientAndNeverReplacesOne) {
    TempTree tree;
    tree.Write("base/users/anna/user.lcfg", "[GLOBAL]\r\nNAME=Anna\r\n");
    tree.Write("base/users/anna/cfg/race.ucfg", "[GLOBAL]\r\nNAME=Race\r\n");
    std::string why;
    const auto server = SambaServer::Start(tree.Host("base"), why);
    ASSERT_TRUE(server) << why;
    const auto session = SmbnetfsSession::Start(*server, why);
    ASSERT_TRUE(session) << why;
    // The base directory as the editor on another computer names it.
    const std::string base = platform::HostToPathText(session->Host());
    const std::time_t when = LocalTime(2006, 5, 2, 14, 30, 15);
    GameProfileData open;
    open.name = "Race";
    const NewGame game = CreateNewGameProfile(base, "\\users\\anna", open, when);
    ASSERT_EQ(game.outcome, NewGameOutcome::Created);
    EXPECT_EQ(game.file, "newgame_0502143015.ucfg");
    const std::string first = tree.Read("base/users/anna/cfg/" + game.file);
    EXPECT_NE(first.find("[GLOBAL]"), std::string::npos);
    // The same second again: the name is taken, and the profile made stays as it is.
    EXPECT_EQ(CreateNewGameProfile(base, "\\users\\anna", open, when).outcome,
              NewGameOutcome::Exists);
    EXPECT_EQ(tree.Read("base/users/anna/cfg/" + game.file), first);
    EXPECT_EQ(tree.Read("base/users/anna/cfg/race.ucfg"), "[GLOBAL]\r\nNAME=Race\r\n");
}

}  // namespace
