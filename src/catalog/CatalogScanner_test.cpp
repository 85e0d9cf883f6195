/*
 * Pins down what each kind of scan lists, on small trees of ordinary files and directories. A test
 * writes its files, runs a scan from a start directory and compares the strings appended. Results
 * are sorted first where several entries could come in whatever order the directory search yields;
 * where the order is itself the point, or one entry is expected, they are compared as they come.
 */
#include "catalog/CatalogScanner.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "testing/CatalogFixture.h"
#include "testing/TempTree.h"

namespace {

using testing_support::Cp;
using testing_support::TempTree;

using testing_support::Sorted;

class CatalogTest : public testing_support::CatalogFixture {};

TEST_F(CatalogTest, PlayersAreFoundOneLevelDownWithTheirNames) {
    m_tree.Write("base/users/anna/user.lcfg", Cp("[GLOBAL]\r\nNAME=Анна\r\n"));
    m_tree.Write("base/users/anna/notes.lcfg", "[GLOBAL]\r\nNAME=Notes\r\n");
    m_tree.Write("base/users/anna/cfg/race.ucfg", "[GLOBAL]\r\nNAME=Race\r\n");
    m_tree.Write("base/users/anna/deeper/x.lcfg", "[GLOBAL]\r\nNAME=Hidden\r\n");
    // A profile without a NAME line is still a player and gets the default name.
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
    // Compared unsorted, because the order is what is tested. Each directory holds one entry, so
    // the search order cannot change the result.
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
    // The extension is compared with its case, so "UCFG" is not "ucfg" and this profile is not
    // expected.
    m_tree.Write("base/users/anna/cfg/RALLY.UCFG", "[GLOBAL]\r\nNAME=Rally\r\n");
    m_tree.Write("base/users/anna/cfg/sub/deep.ucfg", "[GLOBAL]\r\nNAME=Deep\r\n");
    m_tree.Write("base/users/anna/cfg/readme.txt", "");
    // The start is written with a doubled backslash before users, and the entries must still come
    // out relative to cfg. deep.ucfg is absent because sub does not match the "*.lcfg" used below
    // the start.
    EXPECT_EQ(Sorted(Scan(Base() + "\\\\users\\anna\\cfg", "ucfg")),
              Sorted({"Race=race.ucfg", Cp("без имени=noname.ucfg")}));
}

TEST_F(CatalogTest, SkinsNeedBothFilesAndGetTheirFullPath) {
    m_tree.Write("base/skins/winter/title.bmp", "BM");
    m_tree.Write("base/skins/winter/skin.ini", "[MAIN]\r\nNAME=Winter\r\n");
    m_tree.Write("base/skins/plain/title.bmp", "BM");
    m_tree.Write("base/skins/plain/skin.ini", "[MAIN]\r\nNAME=\r\n");
    // None of the remaining entries is a skin: two directories have one file of the pair, nested
    // holds its pair a level too deep, and file.bmp is no directory.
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
    // `started` is still true from the scan before, so the false expected next has to come from
    // this call.
    EXPECT_TRUE(Scan(Base() + "\\missing", "bmp", "", &started).empty());
    EXPECT_FALSE(started);
}

TEST_F(CatalogTest, ProgramFilesAreFoundByTheExtensionOfTheWholePath) {
    m_tree.Write("games/Race/bin/race.exe", "");
    m_tree.Write("games/Race/Race.EXE", "");
    // The extension runs from the first dot, so it is "old.exe" here and the file is left out.
    // Race.EXE is left out for its case.
    m_tree.Write("games/Race/setup.old.exe", "");
    m_tree.Write("games/Race/tools/deep/patch.exe", "");
    m_tree.Write("games/Race/readme", "");
    const std::string game = m_tree.Text("games/Race");
    EXPECT_EQ(Sorted(Scan(game, "exe")),
              Sorted({game + "\\bin\\race.exe", game + "\\tools\\deep\\patch.exe"}));
    // A dot in the start directory counts too: the extension becomes "2\bin\race.exe", so no
    // program below it can match.
    m_tree.Write("games/Race.2/bin/race.exe", "");
    EXPECT_TRUE(Scan(m_tree.Text("games/Race.2"), "exe").empty());
}

TEST_F(CatalogTest, FilesToCopySkipProfilesAndNamesWithoutExtension) {
    m_tree.Write("base/users/anna/race.cfg", "");
    m_tree.Write("base/users/anna/user.lcfg", "");
    m_tree.Write("base/users/anna/cfg/race.ucfg", "");
    // old.lcfg is skipped with everything below it, so inner.cfg must not appear although its own
    // name would qualify.
    m_tree.Write("base/users/anna/old.lcfg/inner.cfg", "");
    m_tree.Write("base/users/anna/noext", "");
    m_tree.Write("base/users/anna/saves.d/slot1.sav", "");
    const std::string users = Base() + "\\users";
    // The part after "=" holds the bare file name: slot1.sav goes straight below %GAMEDIR%,
    // without saves.d.
    EXPECT_EQ(Sorted(Scan(users, "copy")),
              Sorted({users + "\\anna\\race.cfg=%GAMEDIR%\\race.cfg",
                      users + "\\anna\\saves.d=%GAMEDIR%\\saves.d",
                      users + "\\anna\\saves.d\\slot1.sav=%GAMEDIR%\\slot1.sav"}));
}

TEST_F(CatalogTest, AnUnknownKindSearchesButAppendsNothing) {
    m_tree.Write("base/users/anna/user.lcfg", "");
    bool started = false;
    // Kinds are matched with their case, so "LCFG" is unknown. The search itself still starts,
    // which turns `started` from false to true.
    EXPECT_TRUE(Scan(Base() + "\\users", "LCFG", "", &started).empty());
    EXPECT_TRUE(started);
}

TEST_F(CatalogTest, TemporariesOfAnAtomicWriteAreNeverOffered) {
    m_tree.Write("base/users/anna/race.cfg", "");
    // By the extension rule alone "copy" would list this name, as the text after its leading dot
    // counts as an extension. The walk has to leave the name out itself.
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
    // The entry already present must stay in front, since a scan neither clears nor reorders the
    // caller's array.
    std::vector<std::string> paths, games{"kept"};
    const std::string playerDir = "\\users\\anna";
    ScanCatalog(Base() + "\\users", "\\*.*", "lcfg", {paths, games, playerDir});
    EXPECT_EQ(games, (std::vector<std::string>{"kept", "\\users\\anna=Anna"}));
}

}  // namespace
