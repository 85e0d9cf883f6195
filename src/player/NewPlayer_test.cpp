#include "player/NewPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SysInfo.h"
#include "storage/ProfileAccess.h"
#include "testing/TempTree.h"

namespace {

using testing_support::Cp;
using testing_support::LocalTime;
using testing_support::TempTree;

TEST(NewPlayerRules, TheCopyFailureNamesWhatALeftOutFileIsCalledInTheBaseDirectory) {
    const std::string base = "D:\\launcher\\base";
    struct Case {
        const char* name;
        std::vector<std::string> failed;
        std::string text;
    };
    std::vector<std::string> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.push_back(base + "\\users\\default\\f" + std::to_string(i));
    std::string firstTen = "Missing:";
    for (int i = 0; i < 10; ++i)
        firstTen += "\n\\users\\default\\f" + std::to_string(i);
    const Case cases[] = {
        {"below the base directory",
         {base + "\\users\\default\\cfg\\a.ucfg"},
         "Missing:\n\\users\\default\\cfg\\a.ucfg"},
        {"elsewhere, and beside it under a longer name",
         {"E:\\other\\x", base + "2\\users\\y", base},
         "Missing:\nE:\\other\\x\n" + base + "2\\users\\y\n" + base},
        {"ten listed, the rest counted", twelve, firstTen + "\nand more: 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CopyFailureText("Missing:", "and more: ", base, c.failed), c.text) << c.name;
}

// The template with a profile, a game profile and a file of its own; the new player gets
// all of it, with its own NAME, stamps and password.
TEST(NewPlayerRules, ANewPlayerIsTheTemplatesCopyWithItsOwnNameStampsAndPassword) {
    TempTree tree;
    const std::string templateProfile =
        Cp("[GLOBAL]\r\nNAME=Шаблон\r\nPASSWORD=x\r\nSKIN_DEFAULT=\\skins\\winter\r\nLOG=07\r\n"
           "ACCESS=2\r\nEXTRA=kept\r\n");
    tree.Write("base/users/default/user.lcfg", templateProfile);
    tree.Write("base/users/default/cfg/race.ucfg", "[GLOBAL]\r\nNAME=Race\r\n");
    tree.Write("base/users/default/notes.txt", "n");
    const std::string base = tree.Text("base");
    platform::SetSystemNamesForTests({[] { return std::optional<std::string>("PC1"); },
                                      [] { return std::optional<std::string>("admin"); }});
    const PasswordAlphabets alphabets{std::string(kAlphabetPlain), std::string(kAlphabetStored)};
    const std::time_t when = LocalTime(2006, 5, 2, 14, 30, 15);

    const NewPlayer made = MakeNewPlayer(base, when, {"", "pw", alphabets, ""});
    platform::SetSystemNamesForTests({});

    ASSERT_EQ(made.playerDir, "\\users\\user_0502143015");
    EXPECT_TRUE(made.copyFailed.empty());
    EXPECT_EQ(made.saved.save.outcome, SaveOutcome::Saved);
    EXPECT_EQ(tree.Read("base/users/user_0502143015/cfg/race.ucfg"), "[GLOBAL]\r\nNAME=Race\r\n");
    EXPECT_EQ(tree.Read("base/users/user_0502143015/notes.txt"), "n");
    const std::string stamp = "02-05-2006 14:30:15 on Computer:PC1 User:admin";
    EXPECT_EQ(
        tree.Read("base/users/user_0502143015/user.lcfg"),
        Cp("[GLOBAL]\r\nNAME=user_0502143015\r\nPASSWORD=") +
            ScramblePassword("pwusersuser_0502143015") +
            "\r\nSKIN_DEFAULT=\\skins\\winter\r\nLOG=7\r\nACCESS=2\r\nEXTRA=kept\r\nLASTLOGON=" +
            stamp + "\r\nCREATED=" + stamp + "\r\n");
    EXPECT_EQ(made.saved.save.bytes, tree.Read("base/users/user_0502143015/user.lcfg"));
    EXPECT_EQ(tree.Read("base/users/default/user.lcfg"), templateProfile);

    // A name given is the NAME; the same second again makes nothing.
    EXPECT_EQ(MakeNewPlayer(base, when, {"Guest", "", alphabets, stamp}).playerDir, "");
    const NewPlayer named = MakeNewPlayer(base, when + 1, {"Guest", "", alphabets, stamp});
    ASSERT_EQ(named.playerDir, "\\users\\user_0502143016");
    EXPECT_EQ(named.saved.data.name, "Guest");
    EXPECT_TRUE(PasswordMatches(named.saved.data.password, "", named.playerDir));
}

TEST(NewPlayerRules, TheFilesTheCopyLeftOutAreNamedAndTheProfileIsMadeAll) {
    TempTree tree;
    tree.MakeDir("base/users/default");
    const std::string base = tree.Text("base");
    const PasswordAlphabets alphabets{std::string(kAlphabetPlain), std::string(kAlphabetStored)};
    const auto failingCopy = [](const std::string& from, const std::string&,
                                std::vector<platform::CopyFailure>* failed) {
        failed->push_back({from + "\\user.lcfg", {platform::FileFailure::Reason::NoPermission, 0}});
        return false;
    };
    const NewPlayer made = MakeNewPlayer(base, LocalTime(2006, 5, 2, 14, 30, 15),
                                         {"", "", alphabets, "s"}, failingCopy);
    ASSERT_EQ(made.copyFailed.size(), 1u);
    EXPECT_EQ(made.copyFailed[0].path, base + "\\users\\default\\user.lcfg");
    EXPECT_EQ(made.copyFailed[0].failure.reason, platform::FileFailure::Reason::NoPermission);
    EXPECT_EQ(made.saved.save.outcome, SaveOutcome::Saved);
    EXPECT_EQ(made.saved.data.name, "user_0502143015");
    EXPECT_EQ(made.saved.data.created, "s");
}

}  // namespace
