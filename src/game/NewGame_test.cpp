#include "game/NewGame.h"

#include <gtest/gtest.h>

#include "storage/ProfileAccess.h"
#include "testing/TempTree.h"

namespace {

using testing_support::Cp;
using testing_support::LocalTime;
using testing_support::TempTree;

TEST(NewGameRules, ANewProfileIsMadeOnceUnderTheNameOfItsSecondAndNeverOverAnother) {
    TempTree tree;
    tree.MakeDir("base/users/anna/cfg");
    const std::string base = tree.Text("base");
    const std::time_t when = LocalTime(2006, 5, 2, 14, 30, 15);
    const GameProfileData open{"Race", "Ice", "\\skins\\winter", "D:\\Games\\Race", "race.example",
                               {"%GAMEDIR%\\race.exe"}, {"\\anna\\a.cfg=%GAMEDIR%\\a.cfg"}};

    const NewGame made = CreateNewGameProfile(base, "\\users\\anna", open, when);
    ASSERT_EQ(made.outcome, NewGameOutcome::Created);
    EXPECT_EQ(made.file, "newgame_0502143015.ucfg");
    const std::string file = "base/users/anna/cfg/newgame_0502143015.ucfg";
    const GameProfileData read = ParseGameProfile(IniSnapshot::OfBytes(tree.Read(file)));
    EXPECT_EQ(read.name, Cp("новый игровой профайл на основе Race"));
    EXPECT_EQ(read.info,
              Cp("произведено создание нового профайла на основе Race профайла. Измените этот текст."));
    EXPECT_EQ(read.skin, open.skin);
    EXPECT_EQ(read.gameDir, open.gameDir);
    EXPECT_EQ(read.url, open.url);
    EXPECT_EQ(read.runList, open.runList);
    EXPECT_EQ(read.copyList, open.copyList);

    // The same second again: the first one's file stays as it is.
    const std::string first = tree.Read(file);
    GameProfileData other = open;
    other.name = "Other";
    EXPECT_EQ(CreateNewGameProfile(base, "\\users\\anna", other, when).outcome,
              NewGameOutcome::Exists);
    EXPECT_EQ(tree.Read(file), first);

    // A player without a cfg directory gets nothing.
    tree.MakeDir("base/users/boris");
    const NewGame failed = CreateNewGameProfile(base, "\\users\\boris", open, when);
    EXPECT_EQ(failed.outcome, NewGameOutcome::Failed);
    EXPECT_EQ(failed.failure.reason, platform::FileFailure::Reason::MissingDirectory);
    EXPECT_FALSE(tree.Exists("base/users/boris/cfg"));
}

}  // namespace
