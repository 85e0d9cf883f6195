// A new player made through an SMB client (testing/SmbShare.h), which has neither hard
// links nor the rename that never replaces, and refuses to rename over or remove a file
// that is open.

#include <gtest/gtest.h>

#include "platform/PathMap.h"
#include "platform/SysInfo.h"
#include "player/NewPlayer.h"
#include "testing/SmbShare.h"
#include "testing/TempTree.h"

namespace {

using testing_support::Cp;
using testing_support::LocalTime;
using testing_support::SambaServer;
using testing_support::SmbnetfsSession;
using testing_support::TempTree;

TEST(NewPlayerOverSmbTest, ANewPlayerIsMadeThroughAnSmbClient) {
    TempTree tree;
    tree.Write(
        "base/users/default/user.lcfg",
        Cp("[GLOBAL]\r\nNAME=Шаблон\r\nSKIN_DEFAULT=\\skins\\winter\r\nLOG=1\r\nACCESS=2\r\n"));
    tree.Write("base/users/default/cfg/race.ucfg", "[GLOBAL]\r\nNAME=Race\r\n");
    std::string why;
    const auto server = SambaServer::Start(tree.Host("base"), why);
    ASSERT_TRUE(server) << why;
    const auto session = SmbnetfsSession::Start(*server, why);
    ASSERT_TRUE(session) << why;
    // The base directory as the editor on another computer names it.
    const std::string base = platform::HostToPathText(session->Host());
    platform::SetSystemNamesForTests({[] { return std::optional<std::string>("PC2"); },
                                      [] { return std::optional<std::string>("anna"); }});
    const PasswordAlphabets alphabets{std::string(kAlphabetPlain), std::string(kAlphabetStored)};
    const std::time_t when = LocalTime(2006, 5, 2, 14, 30, 15);

    const NewPlayer made = MakeNewPlayer(base, when, {"", "pw", alphabets, ""});
    platform::SetSystemNamesForTests({});
    ASSERT_EQ(made.playerDir, "\\users\\user_0502143015");
    EXPECT_TRUE(made.copyFailed.empty());
    ASSERT_EQ(made.saved.save.outcome, SaveOutcome::Saved)
        << platform::FailureLine(made.saved.save.failure, platform::Language::English);
    EXPECT_EQ(tree.Read("base/users/user_0502143015/user.lcfg"), made.saved.save.bytes);
    EXPECT_TRUE(PasswordMatches(made.saved.data.password, "pw", made.playerDir));
    EXPECT_EQ(tree.Read("base/users/user_0502143015/cfg/race.ucfg"), "[GLOBAL]\r\nNAME=Race\r\n");
}

}  // namespace
