/*
 * Checks the catalog walk against trees that symbolic links join, loop or lead outside, against a
 * low limit on open files, and against a file system that gives no entry types. Each test builds
 * its tree through host paths, scans it through backslash paths and compares the entries found.
 * Walks that could use up a limit or run for minutes are made in a child process that hands back a
 * string, so the parent only compares text.
 */
#include "catalog/CatalogScanner.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/PathMap.h"
#include "testing/CatalogFixture.h"
#include "testing/ChildProcess.h"
#include "testing/ShareSim.h"
#include "testing/TempTree.h"

namespace {

using testing_support::Cp;
using testing_support::TempTree;

using testing_support::Sorted;

class CatalogLinkTest : public testing_support::CatalogFixture {};

// A walk keeps no directory open per entry it found: a store of more players than the
// process may open files is walked whole, whatever the caller asks of it.
TEST_F(CatalogLinkTest, AWalkOfMorePlayersThanOpenFilesFindsThemAll) {
    // Far above the 64 descriptors set below, so a walk holding one per player would run out long
    // before the last one.
    constexpr int kPlayers = 300;
    for (int i = 0; i < kPlayers; ++i)
        m_tree.Write("base/users/p" + std::to_string(i) + "/user.lcfg", "[GLOBAL]\r\nNAME=x\r\n");
    const std::string result = testing_support::InChild([&] {
        // Soft and hard limit are lowered together, and an unprivileged process cannot raise the
        // hard one again. In the child the change ends with the process and the other tests keep
        // their limit.
        const rlimit few{64, 64};
        if (setrlimit(RLIMIT_NOFILE, &few) != 0)
            return std::string("setrlimit failed");
        std::vector<std::string> catalog, players, files;
        std::vector<std::optional<std::string>> bytes;
        std::string counts;
        // The first round asks for the entries alone, the second also for each file's name and
        // bytes. Only `players` needs clearing, since `files` and `bytes` are filled in the second
        // round alone.
        for (const bool askAll : {false, true}) {
            players.clear();
            // The braces matter: the temporary string made from "" is bound to the reference
            // member playerDir and lives as long as `target` only in this form of initialization.
            CatalogTarget target{catalog, players, "", askAll ? &files : nullptr,
                                 askAll ? &bytes : nullptr};
            // An empty helpersAfter is zero, so the helpers start at once and the descriptors of
            // up to 4 branches count against the limit together.
            ScanCatalog(Base() + "\\users", "\\*.*", "lcfg", target, CatalogWalk{4, {}});
            counts += std::to_string(players.size()) + " ";
        }
        return counts;
    });
    EXPECT_EQ(result, std::to_string(kPlayers) + " " + std::to_string(kPlayers) + " ");
}

// The links form two loops: users/anna/up.d leads back to the start, and users/self.d is a second
// name for anna.
TEST_F(CatalogLinkTest, EachDirectoryIsSearchedOnceHoweverLinksLeadToIt) {
    m_tree.Write("base/users/anna/race.cfg", "");
    ASSERT_EQ(
        symlink(m_tree.Host("base/users").c_str(), m_tree.Host("base/users/anna/up.d").c_str()), 0);
    ASSERT_EQ(
        symlink(m_tree.Host("base/users/anna").c_str(), m_tree.Host("base/users/self.d").c_str()),
        0);
    // A link to nowhere has nothing to descend into but is still an entry with an extension, so
    // "copy" lists it.
    ASSERT_EQ(symlink("/nonexistent", m_tree.Host("base/users/anna/broken.d").c_str()), 0);
    const std::string users = Base() + "\\users";
    const auto found = Scan(users, "copy");
    // anna is searched once, under whichever of its two names the search meets first.
    std::string place;
    // Were race.cfg listed under both names, `place` would end as self.d and the comparison below
    // would fail on the extra entry.
    for (const char* inner : {"\\anna", "\\self.d"}) {
        if (std::count(found.begin(), found.end(),
                       users + inner + "\\race.cfg=%GAMEDIR%\\race.cfg") == 1)
            place = inner;
    }
    ASSERT_FALSE(place.empty()) << ::testing::PrintToString(found);
    // anna is missing here because its path has no extension, while self.d has one. Nothing
    // appears below up.d, since users was already searched.
    EXPECT_EQ(Sorted(found), Sorted({users + "\\self.d=%GAMEDIR%\\self.d",
                                     users + place + "\\race.cfg=%GAMEDIR%\\race.cfg",
                                     users + place + "\\up.d=%GAMEDIR%\\up.d",
                                     users + place + "\\broken.d=%GAMEDIR%\\broken.d"}));
}

TEST_F(CatalogLinkTest, ChainsOfLinksCostWhatTheTreeHolds) {
    // 25 directories, each holding two links to the next: 2^25 ways down the chain.
    constexpr int kLevels = 25;
    auto level = [](int i) { return "games/Race/c" + std::to_string(100 + i); };
    for (int i = 0; i < kLevels; ++i)
        m_tree.MakeDir(level(i));
    // The one program lies at the end of the chain. The link names hold no dot, as the extension
    // starts at the first dot of the whole path and a dotted link would hide race.exe.
    m_tree.Write(level(kLevels - 1) + "/race.exe", "");
    for (int i = 0; i + 1 < kLevels; ++i) {
        for (const char* link : {"/a", "/b"}) {
            ASSERT_EQ(
                symlink(m_tree.Host(level(i + 1)).c_str(), m_tree.Host(level(i) + link).c_str()),
                0);
        }
    }
    // In a child, so a walk that takes minutes fails the test instead of stalling the suite.
    EXPECT_EQ(testing_support::InChild(
                  [&] {
                      const auto found = Scan(m_tree.Text("games/Race"), "exe");
                      // Success is the empty string; a wrong count comes back as text, so the
                      // failure shows how many entries were found.
                      return found.size() == 1 ? std::string()
                                               : std::to_string(found.size()) + " entries";
                  },
                  std::chrono::seconds(5)),
              "");
}

TEST_F(CatalogLinkTest, ALinkThatLeadsOutOfTheStartIsListedButNotDescended) {
    // A tree of its own, so the target of out.d shares no directory with the walk's start.
    TempTree outside;
    outside.Write("secret/notes.txt", "");
    m_tree.Write("base/users/anna/race.cfg", "");
    m_tree.Write("base/users/anna/inside.cfg", "");
    ASSERT_EQ(symlink("/", m_tree.Host("base/users/anna/root.d").c_str()), 0);
    ASSERT_EQ(symlink(outside.Host("secret").c_str(), m_tree.Host("base/users/anna/out.d").c_str()),
              0);
    // A link into the base directory but out of the walk's start, "users".
    m_tree.Write("base/skins/winter/title.bmp", "BM");
    ASSERT_EQ(
        symlink(m_tree.Host("base/skins").c_str(), m_tree.Host("base/users/anna/skins.d").c_str()),
        0);
    const std::string users = Base() + "\\users";
    // The three links appear as entries because their names have an extension. Descending out.d
    // would add notes.txt below it, and descending skins.d would add title.bmp.
    const auto expected = Sorted({users + "\\anna\\race.cfg=%GAMEDIR%\\race.cfg",
                                  users + "\\anna\\inside.cfg=%GAMEDIR%\\inside.cfg",
                                  users + "\\anna\\root.d=%GAMEDIR%\\root.d",
                                  users + "\\anna\\out.d=%GAMEDIR%\\out.d",
                                  users + "\\anna\\skins.d=%GAMEDIR%\\skins.d"});
    // In a child: the walk of the whole disk that a link to "/" starts outlasts the limit.
    EXPECT_EQ(testing_support::InChild(
                  [&] {
                      const auto found = Sorted(Scan(users, "copy"));
                      return found == expected ? std::string() : ::testing::PrintToString(found);
                  },
                  std::chrono::seconds(10)),
              "");
}

TEST_F(CatalogLinkTest, ALinkToAPlayerDirectoryIsFollowedWhateverItsName) {
    // Players kept below a directory the login walk does not search, reached by links
    // with Cyrillic names.
    m_tree.Write("base/users/.store/kira/user.lcfg", Cp("[GLOBAL]\r\nNAME=Кира\r\n"));
    m_tree.Write("base/users/.store/lev/user.lcfg", Cp("[GLOBAL]\r\nNAME=Лев\r\n"));
    ASSERT_EQ(symlink(m_tree.Host("base/users/.store/kira").c_str(),
                      m_tree.Host("base/users/Кира").c_str()),
              0);
    // A relative target is resolved from the directory holding the link, here base/users, so this
    // covers the other form beside the absolute link above.
    ASSERT_EQ(symlink("../users/.store/lev", m_tree.Host("base/users/lev").c_str()), 0);
    // Each player is listed under the path of the link, not the place in .store it leads to.
    EXPECT_EQ(Sorted(Scan(Base() + "\\users", "lcfg")),
              Sorted({Cp("\\users\\Кира=Кира"), Cp("\\users\\lev=Лев")}));
}

TEST_F(CatalogLinkTest, CyrillicPlayersAreFoundOnAFileSystemWithoutEntryTypes) {
    m_tree.Write("store/base/users/Анна/user.lcfg", "[GLOBAL]\r\nNAME=Anna\r\n");
    m_tree.Write("store/base/users/bob/user.lcfg", "[GLOBAL]\r\nNAME=Bob\r\n");
    std::string why;
    const auto share = testing_support::ShareSim::Start(
        m_tree.Host("store"), std::chrono::microseconds(0), why, {"--typeless"});
    if (!share)
        GTEST_SKIP() << "FUSE cannot be used here, so no file system without entry types: " << why;
    // The scan must go through the share's own path; the same tree read through m_tree would
    // bypass the simulated file system.
    EXPECT_EQ(Sorted(Scan(platform::HostToPathText(share->Host("base/users")), "lcfg")),
              Sorted({Cp("\\users\\Анна=Anna"), "\\users\\bob=Bob"}));
}

}  // namespace
