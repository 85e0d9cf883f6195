#include "catalog/CatalogScanner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "platform/PathMap.h"
#include "testing/ChildProcess.h"
#include "testing/ShareSim.h"
#include "testing/TempTree.h"

namespace {

using testing_support::Cp;
using testing_support::TempTree;

std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

class CatalogTest : public ::testing::Test {
  protected:
    // Scans and returns what was appended to the kind's array.
    std::vector<std::string> Scan(const std::string& dir, const std::string& kind,
                                  const std::string& playerDir = "\\users\\anna",
                                  bool* started = nullptr) {
        std::vector<std::string> paths, games;
        const bool ok = ScanCatalog(dir, "\\*.*", kind, {paths, games, playerDir});
        if (started)
            *started = ok;
        EXPECT_TRUE(kind == "lcfg" || kind == "ucfg" ? paths.empty() : games.empty());
        return kind == "lcfg" || kind == "ucfg" ? games : paths;
    }
    std::string Base() const { return m_tree.Text("base"); }
    TempTree m_tree;
};

TEST_F(CatalogTest, PlayersAreFoundOneLevelDownWithTheirNames) {
    m_tree.Write("base/users/anna/user.lcfg", Cp("[GLOBAL]\r\nNAME=Анна\r\n"));
    m_tree.Write("base/users/anna/notes.lcfg", "[GLOBAL]\r\nNAME=Notes\r\n");
    m_tree.Write("base/users/anna/cfg/race.ucfg", "[GLOBAL]\r\nNAME=Race\r\n");
    m_tree.Write("base/users/anna/deeper/x.lcfg", "[GLOBAL]\r\nNAME=Hidden\r\n");
    m_tree.Write("base/users/bob/user.lcfg", "[GLOBAL]\r\nPASSWORD=x\r\n");
    m_tree.Write("base/users/loose.txt", "");
    m_tree.MakeDir("base/users/empty");
    const auto players = Scan(Base() + "\\users", "lcfg");
    EXPECT_EQ(Sorted(players), Sorted({Cp("\\users\\anna=Анна"), "\\users\\anna\\notes.lcfg=Notes",
                                       Cp("\\users\\bob=без имени")}));
    EXPECT_EQ(Scan(Base() + "\\users", "lcfg"), players) << "the same tree gives the same order";
}

TEST_F(CatalogTest, AnEntryComesBeforeEverythingBelowIt) {
    m_tree.Write("base/users/saves.d/slot.sav", "");
    const std::string users = Base() + "\\users";
    EXPECT_EQ(Scan(users, "copy"),
              (std::vector<std::string>{users + "\\saves.d=%GAMEDIR%\\saves.d",
                                        users + "\\saves.d\\slot.sav=%GAMEDIR%\\slot.sav"}));
    // Below a directory whose own name has the extension, the whole path's extension is
    // longer: the player file there is not listed.
    m_tree.Write("base/users/old.lcfg/user.lcfg", "[GLOBAL]\r\nNAME=Old\r\n");
    EXPECT_EQ(Scan(users, "lcfg"), (std::vector<std::string>{Cp("\\users\\old.lcfg=без имени")}));
}

TEST_F(CatalogTest, GameProfilesAreTheUcfgFilesDirectlyInCfg) {
    m_tree.Write("base/users/anna/cfg/race.ucfg", "[GLOBAL]\r\nNAME=Race\r\n");
    m_tree.Write("base/users/anna/cfg/noname.ucfg", "[GLOBAL]\r\nNAME=\r\n");
    m_tree.Write("base/users/anna/cfg/RALLY.UCFG", "[GLOBAL]\r\nNAME=Rally\r\n");
    m_tree.Write("base/users/anna/cfg/sub/deep.ucfg", "[GLOBAL]\r\nNAME=Deep\r\n");
    m_tree.Write("base/users/anna/cfg/readme.txt", "");
    EXPECT_EQ(Sorted(Scan(Base() + "\\\\users\\anna\\cfg", "ucfg")),
              Sorted({"Race=race.ucfg", Cp("без имени=noname.ucfg")}));
}

TEST_F(CatalogTest, SkinsNeedBothFilesAndGetTheirFullPath) {
    m_tree.Write("base/skins/winter/title.bmp", "BM");
    m_tree.Write("base/skins/winter/skin.ini", "[MAIN]\r\nNAME=Winter\r\n");
    m_tree.Write("base/skins/plain/title.bmp", "BM");
    m_tree.Write("base/skins/plain/skin.ini", "[MAIN]\r\nNAME=\r\n");
    m_tree.Write("base/skins/pictureonly/title.bmp", "BM");
    m_tree.Write("base/skins/nameonly/skin.ini", "[MAIN]\r\nNAME=Name only\r\n");
    m_tree.Write("base/skins/nested/deeper/title.bmp", "BM");
    m_tree.Write("base/skins/nested/deeper/skin.ini", "[MAIN]\r\nNAME=Deeper\r\n");
    m_tree.Write("base/skins/file.bmp", "BM");
    EXPECT_EQ(Sorted(Scan(Base() + "\\skins", "bmp")),
              Sorted({"Winter=" + Base() + "\\skins\\winter",
                      Cp("без имени=") + Base() + "\\skins\\plain"}));
}

TEST_F(CatalogTest, EmptyOrMissingDirectoriesGiveNothing) {
    m_tree.MakeDir("base/skins");
    bool started = true;
    EXPECT_TRUE(Scan(Base() + "\\skins", "bmp", "", &started).empty());
    EXPECT_TRUE(started) << "the dots count as matches";
    EXPECT_TRUE(Scan(Base() + "\\missing", "bmp", "", &started).empty());
    EXPECT_FALSE(started);
}

TEST_F(CatalogTest, ProgramFilesAreFoundByTheExtensionOfTheWholePath) {
    m_tree.Write("games/Race/bin/race.exe", "");
    m_tree.Write("games/Race/Race.EXE", "");
    m_tree.Write("games/Race/setup.old.exe", "");
    m_tree.Write("games/Race/tools/deep/patch.exe", "");
    m_tree.Write("games/Race/readme", "");
    const std::string game = m_tree.Text("games/Race");
    EXPECT_EQ(Sorted(Scan(game, "exe")),
              Sorted({game + "\\bin\\race.exe", game + "\\tools\\deep\\patch.exe"}));
    m_tree.Write("games/Race.2/bin/race.exe", "");
    EXPECT_TRUE(Scan(m_tree.Text("games/Race.2"), "exe").empty());
}

TEST_F(CatalogTest, FilesToCopySkipProfilesAndNamesWithoutExtension) {
    m_tree.Write("base/users/anna/race.cfg", "");
    m_tree.Write("base/users/anna/user.lcfg", "");
    m_tree.Write("base/users/anna/cfg/race.ucfg", "");
    m_tree.Write("base/users/anna/old.lcfg/inner.cfg", "");
    m_tree.Write("base/users/anna/noext", "");
    m_tree.Write("base/users/anna/saves.d/slot1.sav", "");
    const std::string users = Base() + "\\users";
    EXPECT_EQ(Sorted(Scan(users, "copy")),
              Sorted({users + "\\anna\\race.cfg=%GAMEDIR%\\race.cfg",
                      users + "\\anna\\saves.d=%GAMEDIR%\\saves.d",
                      users + "\\anna\\saves.d\\slot1.sav=%GAMEDIR%\\slot1.sav"}));
}

TEST_F(CatalogTest, AnUnknownKindSearchesButAppendsNothing) {
    m_tree.Write("base/users/anna/user.lcfg", "");
    bool started = false;
    EXPECT_TRUE(Scan(Base() + "\\users", "LCFG", "", &started).empty());
    EXPECT_TRUE(started);
}

TEST_F(CatalogTest, EachDirectoryIsSearchedOnceHoweverLinksLeadToIt) {
    m_tree.Write("base/users/anna/race.cfg", "");
    ASSERT_EQ(
        symlink(m_tree.Host("base/users").c_str(), m_tree.Host("base/users/anna/up.d").c_str()), 0);
    ASSERT_EQ(
        symlink(m_tree.Host("base/users/anna").c_str(), m_tree.Host("base/users/self.d").c_str()),
        0);
    ASSERT_EQ(symlink("/nonexistent", m_tree.Host("base/users/anna/broken.d").c_str()), 0);
    const std::string users = Base() + "\\users";
    const auto found = Scan(users, "copy");
    // anna is searched once, under whichever of its two names the search meets first.
    std::string place;
    for (const char* inner : {"\\anna", "\\self.d"}) {
        if (std::count(found.begin(), found.end(),
                       users + inner + "\\race.cfg=%GAMEDIR%\\race.cfg") == 1)
            place = inner;
    }
    ASSERT_FALSE(place.empty()) << ::testing::PrintToString(found);
    EXPECT_EQ(Sorted(found), Sorted({users + "\\self.d=%GAMEDIR%\\self.d",
                                     users + place + "\\race.cfg=%GAMEDIR%\\race.cfg",
                                     users + place + "\\up.d=%GAMEDIR%\\up.d",
                                     users + place + "\\broken.d=%GAMEDIR%\\broken.d"}));
}

TEST_F(CatalogTest, ChainsOfLinksCostWhatTheTreeHolds) {
    // 25 directories, each holding two links to the next: 2^25 ways down the chain.
    constexpr int kLevels = 25;
    auto level = [](int i) { return "games/Race/c" + std::to_string(100 + i); };
    for (int i = 0; i < kLevels; ++i)
        m_tree.MakeDir(level(i));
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
                      return found.size() == 1 ? std::string()
                                               : std::to_string(found.size()) + " entries";
                  },
                  std::chrono::seconds(5)),
              "");
}

TEST_F(CatalogTest, ALinkThatLeadsOutOfTheStartIsListedButNotDescended) {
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

TEST_F(CatalogTest, ALinkToAPlayerDirectoryIsFollowedWhateverItsName) {
    // Players kept below a directory the login walk does not search, reached by links
    // with Cyrillic names.
    m_tree.Write("base/users/.store/kira/user.lcfg", Cp("[GLOBAL]\r\nNAME=Кира\r\n"));
    m_tree.Write("base/users/.store/lev/user.lcfg", Cp("[GLOBAL]\r\nNAME=Лев\r\n"));
    ASSERT_EQ(symlink(m_tree.Host("base/users/.store/kira").c_str(),
                      m_tree.Host("base/users/Кира").c_str()),
              0);
    ASSERT_EQ(symlink("../users/.store/lev", m_tree.Host("base/users/lev").c_str()), 0);
    EXPECT_EQ(Sorted(Scan(Base() + "\\users", "lcfg")),
              Sorted({Cp("\\users\\Кира=Кира"), Cp("\\users\\lev=Лев")}));
}

TEST_F(CatalogTest, CyrillicPlayersAreFoundOnAFileSystemWithoutEntryTypes) {
    m_tree.Write("store/base/users/Анна/user.lcfg", "[GLOBAL]\r\nNAME=Anna\r\n");
    m_tree.Write("store/base/users/bob/user.lcfg", "[GLOBAL]\r\nNAME=Bob\r\n");
    std::string why;
    const auto share = testing_support::ShareSim::Start(
        m_tree.Host("store"), std::chrono::microseconds(0), why, {"--typeless"});
    if (!share)
        GTEST_SKIP() << "FUSE cannot be used here, so no file system without entry types: " << why;
    EXPECT_EQ(Sorted(Scan(platform::HostToPathText(share->Host("base/users")), "lcfg")),
              Sorted({Cp("\\users\\Анна=Anna"), "\\users\\bob=Bob"}));
}

TEST_F(CatalogTest, TemporariesOfAnAtomicWriteAreNeverOffered) {
    m_tree.Write("base/users/anna/race.cfg", "");
    m_tree.Write("base/users/anna/.kestrovin-1a-2-3", "[GLOBAL]\r\nNAME=Half\r\n");
    m_tree.Write("base/users/anna/cfg/race.ucfg", "[GLOBAL]\r\nNAME=Race\r\n");
    m_tree.Write("base/users/anna/cfg/.kestrovin-4b-5-6", "[GLOBAL]\r\nNAME=Half\r\n");
    m_tree.Write("base/users/anna/cfg/.kestrovin-7c.ucfg", "[GLOBAL]\r\nNAME=Half\r\n");
    const std::string users = Base() + "\\users";
    EXPECT_EQ(Scan(users, "copy"),
              (std::vector<std::string>{users + "\\anna\\race.cfg=%GAMEDIR%\\race.cfg"}));
    EXPECT_EQ(Scan(users + "\\anna\\cfg", "ucfg"), (std::vector<std::string>{"Race=race.ucfg"}));
}

TEST_F(CatalogTest, ScansAppendToWhatTheArrayHolds) {
    m_tree.Write("base/users/anna/user.lcfg", "[GLOBAL]\r\nNAME=Anna\r\n");
    std::vector<std::string> paths, games{"kept"};
    const std::string playerDir = "\\users\\anna";
    ScanCatalog(Base() + "\\users", "\\*.*", "lcfg", {paths, games, playerDir});
    EXPECT_EQ(games, (std::vector<std::string>{"kept", "\\users\\anna=Anna"}));
}

}  // namespace
