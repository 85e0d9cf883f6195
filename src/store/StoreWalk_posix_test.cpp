// The store walk where only the POSIX build can make the case: symbolic links on the
// host, and the simulated share that counts every request the walk makes.

#include "store/StoreWalk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/PathMap.h"
#include "testing/ShareSim.h"
#include "testing/TempTree.h"

namespace {

using testing_support::TempTree;

std::string Profile(const std::string& name) {
    return "[GLOBAL]\r\nNAME=" + name + "\r\n";
}

std::vector<StorePlayer> Walk(const std::string& base, const StoreWalkOptions& options = {}) {
    std::vector<StorePlayer> players;
    StoreVisitor visitor;
    visitor.take = [&](StorePlayer&& player) { players.push_back(std::move(player)); };
    EXPECT_EQ(WalkStore(base, options, visitor).failure, StoreWalkFailure::None);
    return players;
}

// A link that stays inside the base is followed like the directory or file it leads to;
// one that leads out is given with where it leads, and nothing behind it is read.
TEST(StoreWalkLinkTest, LinksInsideTheBaseAreFollowedAndLinksOutAreGivenNotFollowed) {
    TempTree tree;
    tree.Write("base/users/anna/user.lcfg", Profile("Anna"));
    tree.Write("base/users/anna/cfg/race.ucfg", Profile("Race"));
    tree.Write("base/store/kira/user.lcfg", Profile("Kira"));
    tree.Write("outside/player/user.lcfg", Profile("Far"));
    tree.Write("outside/secret.cfg", "secret");
    ASSERT_EQ(symlink("../store/kira", tree.Host("base/users/kira").c_str()), 0);
    ASSERT_EQ(symlink(tree.Host("outside/player").c_str(), tree.Host("base/users/far").c_str()), 0);
    ASSERT_EQ(symlink("/nowhere/at/all", tree.Host("base/users/gone").c_str()), 0);
    ASSERT_EQ(symlink(tree.Host("outside/secret.cfg").c_str(),
                      tree.Host("base/users/anna/secret.cfg").c_str()),
              0);
    ASSERT_EQ(symlink("/", tree.Host("base/users/anna/root").c_str()), 0);
    ASSERT_EQ(symlink("user.lcfg", tree.Host("base/users/anna/same.cfg").c_str()), 0);

    const std::vector<StorePlayer> players = Walk(tree.Text("base"));
    ASSERT_EQ(players.size(), 4u);
    const StorePlayer& anna = players[0];
    ASSERT_EQ(anna.dirName, "anna");
    EXPECT_TRUE(anna.isDirectory);
    ASSERT_EQ(anna.linksOut.size(), 2u);
    EXPECT_EQ(anna.linksOut[0].path, anna.path + "\\root");
    EXPECT_EQ(anna.linksOut[0].target, "/");
    EXPECT_EQ(anna.linksOut[1].path, anna.path + "\\secret.cfg");
    EXPECT_EQ(anna.linksOut[1].target, tree.Host("outside/secret.cfg"));
    // A link inside is neither a way out nor one of the player's own files.
    EXPECT_TRUE(anna.ownFiles.empty());

    const StorePlayer& far = players[1];
    ASSERT_EQ(far.dirName, "far");
    ASSERT_TRUE(far.linkOut);
    EXPECT_EQ(far.linkOut->target, tree.Host("outside/player"));
    EXPECT_FALSE(far.isDirectory);
    EXPECT_EQ(far.profile.failure, ReadFailure::Missing) << "a profile behind a link out was read";

    const StorePlayer& gone = players[2];
    ASSERT_EQ(gone.dirName, "gone");
    ASSERT_TRUE(gone.linkOut);
    EXPECT_EQ(gone.linkOut->target, "");

    const StorePlayer& kira = players[3];
    ASSERT_EQ(kira.dirName, "kira");
    EXPECT_FALSE(kira.linkOut);
    EXPECT_TRUE(kira.isDirectory);
    EXPECT_EQ(kira.profile.bytes, Profile("Kira"));
}

// Over the share every profile and game profile is opened once and read with one
// request, every directory listed once; the players' reads overlap.
TEST(StoreWalkShareTest, EveryFileIsReadOnceAndThePlayersReadsOverlap) {
    TempTree tree;
    constexpr int kPlayers = 16;
    std::map<std::string, std::string> expected;  // "dir/file" -> bytes
    for (int p = 0; p < kPlayers; ++p) {
        const std::string dir = "p" + std::to_string(10 + p);
        const std::string at = "store/base/users/" + dir;
        expected[dir + "/user.lcfg"] = Profile("Player " + dir);
        tree.Write(at + "/user.lcfg", expected[dir + "/user.lcfg"]);
        tree.Write(at + "/race.cfg", "not read");
        if (p % 4 == 0)
            continue;  // no cfg
        for (const char* game : {"a.ucfg", "b.ucfg"}) {
            expected[dir + "/" + game] = Profile(dir + game);
            tree.Write(at + "/cfg/" + game, expected[dir + "/" + game]);
        }
    }
    std::string why;
    const auto share =
        testing_support::ShareSim::Start(tree.Host("store"), std::chrono::milliseconds(2), why);
    if (!share)
        GTEST_SKIP() << "FUSE cannot be used here, so no simulated share: " << why;

    StoreWalkOptions options;
    options.walk = {8, {}};
    share->ResetCounters();
    const std::vector<StorePlayer> players =
        Walk(platform::HostToPathText(share->Host("base")), options);
    const testing_support::ShareCounters counters = share->Counters();

    std::map<std::string, std::string> got;
    std::size_t cfgs = 0;
    for (const StorePlayer& p : players) {
        got[p.dirName + "/user.lcfg"] = p.profile.bytes.value_or("(not read)");
        if (!p.cfg)
            continue;
        ++cfgs;
        for (const StoreGameProfile& g : p.cfg->gameProfiles)
            got[p.dirName + "/" + g.file] = g.profile.bytes.value_or("(not read)");
    }
    EXPECT_EQ(got, expected);
    const std::uint64_t files = expected.size();
    EXPECT_EQ(counters.Of("open"), files);
    EXPECT_EQ(counters.Of("read"), files);
    EXPECT_EQ(counters.Of("opendir"), 1 + kPlayers + cfgs);  // users, each player, each cfg
    EXPECT_EQ(counters.Of("write") + counters.Of("create") + counters.Of("mkdir") +
                  counters.Of("unlink") + counters.Of("rename") + counters.Of("setattr"),
              0u)
        << "the walk wrote";
    EXPECT_GE(counters.maxInFlight, 4u) << "the players were read one at a time";
    EXPECT_LE(counters.maxInFlight, 8u) << "more requests in flight than threads";
}

}  // namespace
