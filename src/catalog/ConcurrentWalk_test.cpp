// The catalog walk with branches walked side by side must give exactly what one walk
// taking one entry after another gives, whatever the tree: the same entries in the same
// order, the same skips, each directory once even where links join the branches.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "catalog/CatalogScanner.h"
#include "platform/PathMap.h"
#include "testing/ShareSim.h"
#include "testing/TempTree.h"

namespace {

using testing_support::Cp;
using testing_support::TempTree;

struct Found {
    bool started = false;
    std::vector<std::string> catalogPaths, gameFiles, gameFileNames;
    bool operator==(const Found&) const = default;
};

// A walk with up to `threads` threads, the helpers started at once unless told otherwise.
Found Walk(const std::string& dir, const std::string& kind, unsigned threads,
           std::chrono::microseconds helpersAfter = {},
           const std::string& playerDir = "\\users\\p0") {
    Found f;
    // Something there already: a walk appends.
    f.catalogPaths = {"kept"};
    f.gameFiles = {"kept"};
    f.gameFileNames = {"kept"};
    f.started =
        ScanCatalog(dir, "\\*.*", kind, {f.catalogPaths, f.gameFiles, playerDir, &f.gameFileNames},
                    {threads, helpersAfter});
    return f;
}

std::string Profile(const std::string& name) {
    return name.empty() ? "[GLOBAL]\r\nPASSWORD=x\r\n" : "[GLOBAL]\r\nNAME=" + name + "\r\n";
}

// A base directory of `players` players with a mix of what real and hostile trees hold,
// chosen by `seed`: profiles with and without NAME, game profiles, programs, files to
// copy, nested directories, directories named like profiles, skins; links between
// players in both directions, back to the start, out of the tree, to files and nowhere.
void MakeTree(TempTree& tree, unsigned seed, int players) {
    std::mt19937 random(seed);
    const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    for (int p = 0; p < players; ++p) {
        const std::string dir = "base/users/p" + std::to_string(p);
        if (chance(90))
            tree.Write(dir + "/user.lcfg", Profile(chance(80) ? "Player" + std::to_string(p) : ""));
        else
            tree.MakeDir(dir);
        for (int g = 0, games = static_cast<int>(random() % 4); g < games; ++g)
            tree.Write(dir + "/cfg/g" + std::to_string(g) + ".ucfg",
                       Profile(chance(70) ? "Game" + std::to_string(g) : ""));
        if (chance(30))
            tree.Write(dir + "/cfg/sub/deep.ucfg", Profile("Deep"));
        if (chance(40))
            tree.Write(dir + "/bin/run.exe", "MZ");
        if (chance(40))
            tree.Write(dir + "/notes.txt", "x");
        if (chance(20))
            tree.Write(dir + "/old.lcfg/user.lcfg", Profile("Old"));
        if (chance(20))
            tree.Write(dir + Cp("/Сохранения/slot.sav"), "s");
    }
    for (int s = 0; s < 3; ++s) {
        const std::string skin = "base/skins/s" + std::to_string(s);
        tree.Write(skin + "/title.bmp", "BM");
        if (s != 1)
            tree.Write(skin + "/skin.ini", "[MAIN]\r\nNAME=Skin" + std::to_string(s) + "\r\n");
    }
    // Links: each a few players apart, so that a branch may find a directory an earlier
    // or a later branch holds.
    const std::string users = tree.Host("base/users");
    for (int p = 0; p < players; ++p) {
        const std::string at = users + "/p" + std::to_string(p) + "/";
        const std::string other = "../p" + std::to_string(random() % players);
        switch (random() % 8) {
            case 0:
                symlink(other.c_str(), (at + "link").c_str());
                break;
            case 1:
                symlink((other + "/cfg").c_str(), (at + "cfg-link").c_str());
                break;
            case 2:
                symlink("..", (at + "up").c_str());
                break;
            case 3:
                symlink("/", (at + "root").c_str());
                break;
            case 4:
                symlink("nowhere", (at + "broken").c_str());
                break;
            case 5:
                symlink((other + "/user.lcfg").c_str(), (at + "copy.lcfg").c_str());
                break;
            default:
                break;
        }
    }
}

struct WalkCase {
    const char* dir;  // below the tree's root
    const char* kind;
};

const WalkCase kWalks[] = {
    {"base/users", "lcfg"},    {"base/users", "copy"},        {"base/users", "exe"},
    {"base", "copy"},          {"base/users/p0/cfg", "ucfg"}, {"base/skins", "bmp"},
    {"base/users", "unknown"}, {"base/missing", "lcfg"},
};

TEST(ConcurrentWalkTest, GivesWhatOneWalkGivesOnGeneratedTrees) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        TempTree tree;
        MakeTree(tree, seed, 24);
        for (const auto& walk : kWalks) {
            SCOPED_TRACE(std::string("seed ") + std::to_string(seed) + ", " + walk.kind + " in " +
                         walk.dir);
            const Found one = Walk(tree.Text(walk.dir), walk.kind, 1);
            for (unsigned threads : {2u, 7u, CatalogWalk().threads})
                EXPECT_EQ(Walk(tree.Text(walk.dir), walk.kind, threads), one) << threads;
        }
    }
}

// Player a's link to b comes first in the directory order or last: the branch that comes
// second in the order must find b's directory already searched, as one walk does.
TEST(ConcurrentWalkTest, ADirectoryTwoBranchesReachIsSearchedOnceInWalkOrder) {
    TempTree tree;
    tree.Write("base/users/a/user.lcfg", Profile("A"));
    tree.Write("base/users/b/user.lcfg", Profile("B"));
    tree.Write("base/users/b/cfg/deep/x.exe", "MZ");
    ASSERT_EQ(symlink("../b", tree.Host("base/users/a/to-b").c_str()), 0);
    for (const char* kind : {"lcfg", "copy", "exe"}) {
        SCOPED_TRACE(kind);
        const Found one = Walk(tree.Text("base/users"), kind, 1);
        const Found side = Walk(tree.Text("base/users"), kind, 8);
        EXPECT_EQ(side, one);
    }
    // Whichever of a and b the file system lists first, x.exe is listed once.
    const Found exe = Walk(tree.Text("base/users"), "exe", 8);
    EXPECT_EQ(std::count_if(exe.catalogPaths.begin(), exe.catalogPaths.end(),
                            [](const std::string& p) { return p.ends_with("x.exe"); }),
              1);
}

// Over a share with a delay, the walk keeps several requests waiting at once; a walk of
// one thread never has more than one. Counted by the share, not timed.
TEST(ConcurrentWalkTest, KeepsSeveralRequestsInFlightOverASlowShare) {
    TempTree tree;
    for (int p = 0; p < 24; ++p)
        tree.Write("store/base/users/p" + std::to_string(p) + "/user.lcfg",
                   Profile("P" + std::to_string(p)));
    std::string why;
    const auto share =
        testing_support::ShareSim::Start(tree.Host("store"), std::chrono::milliseconds(2), why);
    if (!share)
        GTEST_SKIP() << "FUSE cannot be used here, so no simulated share: " << why;
    const std::string users = platform::HostToPathText(share->Host("base/users"));

    share->ResetCounters();
    const Found one = Walk(users, "lcfg", 1);
    EXPECT_EQ(share->Counters().maxInFlight, 1u);
    ASSERT_EQ(one.gameFiles.size(), 25u);

    share->ResetCounters();
    // As the editor walks: the helpers start once the walk has taken a while.
    const Found side = Walk(users, "lcfg", 8, CatalogWalk().helpersAfter);
    const auto counters = share->Counters();
    EXPECT_GE(counters.maxInFlight, 6u) << "the walk went back to one request at a time";
    EXPECT_LE(counters.maxInFlight, 8u) << "more requests in flight than threads";
    EXPECT_EQ(side, one);
}

}  // namespace
