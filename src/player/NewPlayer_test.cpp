/*
 * Checks the making of players on real files in temporary trees, from the text of the failure
 * message up to whole runs of MakeNewPlayer. A fixed local time makes directory names and stamps
 * predictable, so expected files can be spelled out byte for byte. The copy step is a parameter,
 * and the tests wrap or replace it to disturb the new directory between copy and save. System
 * names and planted file failures are set outside the trees, so they are put back right after the
 * call that needs them.
 */
#include "player/NewPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/File.h"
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
    // Twelve names against a limit of ten: f0 to f9 get a line each, and f10 and f11 appear only
    // in the count, as "and more: 2".
    std::vector<std::string> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.push_back(base + "\\users\\default\\f" + std::to_string(i));
    std::string firstTen = "Missing:";
    for (int i = 0; i < 10; ++i)
        firstTen += "\n\\users\\default\\f" + std::to_string(i);
    // The second case holds three names that must stay whole: one on another drive, one whose
    // directory merely begins like the base, and the base itself, which has nothing after it to
    // show.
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
    // Each odd value here has a trace in the result: LOG=07 comes back as 7 because the profile is
    // parsed and written anew, EXTRA is no profile key and must survive, and the two missing
    // stamps are added at the end.
    const std::string templateProfile =
        Cp("[GLOBAL]\r\nNAME=Шаблон\r\nPASSWORD=x\r\nSKIN_DEFAULT=\\skins\\winter\r\nLOG=07\r\n"
           "ACCESS=2\r\nEXTRA=kept\r\n");
    tree.Write("base/users/default/user.lcfg", templateProfile);
    tree.Write("base/users/default/cfg/race.ucfg", "[GLOBAL]\r\nNAME=Race\r\n");
    tree.Write("base/users/default/notes.txt", "n");
    const std::string base = tree.Text("base");
    // The request below leaves its stamp empty, so MakeNewPlayer builds one from these two names
    // and the time.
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
    // The text scrambled is the typed password followed by the player's directory without its
    // backslashes: pw, then users, then user_0502143015.
    EXPECT_EQ(
        tree.Read("base/users/user_0502143015/user.lcfg"),
        Cp("[GLOBAL]\r\nNAME=user_0502143015\r\nPASSWORD=") +
            ScramblePassword("pwusersuser_0502143015") +
            "\r\nSKIN_DEFAULT=\\skins\\winter\r\nLOG=7\r\nACCESS=2\r\nEXTRA=kept\r\nLASTLOGON=" +
            stamp + "\r\nCREATED=" + stamp + "\r\n");
    EXPECT_EQ(made.saved.save.bytes, tree.Read("base/users/user_0502143015/user.lcfg"));
    EXPECT_EQ(tree.Read("base/users/default/user.lcfg"), templateProfile);

    // A name given is the NAME; the same second again takes the next free name.
    const NewPlayer named = MakeNewPlayer(base, when, {"Guest", "", alphabets, stamp});
    // The first player's directory still exists and the time is the same, so the plain name is
    // taken and the search goes on to _2.
    ASSERT_EQ(named.playerDir, "\\users\\user_0502143015_2");
    EXPECT_EQ(named.saved.data.name, "Guest");
    // An empty password is stored too, and it is bound to the directory with the suffix, not to
    // the plain name.
    EXPECT_TRUE(PasswordMatches(named.saved.data.password, "", named.playerDir));
    EXPECT_EQ(tree.Read("base/users/user_0502143015/user.lcfg"), made.saved.save.bytes);
}

// Two computers making a player in the same second: the second takes the next name that
// nothing has, in any letter case, keeping the first name's form at its front.
TEST(NewPlayerRules, ANameTakenInTheSameSecondGivesTheNextFreeOne) {
    const std::time_t when = LocalTime(2006, 5, 2, 14, 30, 15);
    // The gap case shows that the lowest free number wins: with the plain name and _3 present the
    // answer is _2, not _4.
    const struct {
        const char* name;
        std::vector<std::string> taken;
        std::string made;
    } cases[] = {
        {"free", {}, "user_0502143015"},
        {"taken", {"user_0502143015"}, "user_0502143015_2"},
        {"two taken", {"user_0502143015", "user_0502143015_2"}, "user_0502143015_3"},
        {"a gap", {"user_0502143015", "user_0502143015_3"}, "user_0502143015_2"},
        {"in another letter case", {"USER_0502143015"}, "user_0502143015_2"},
        {"by a file", {"user_0502143015.txt", "user_0502143015"}, "user_0502143015_2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case, since directories left by an earlier one would count as taken
        // names.
        TempTree tree;
        tree.MakeDir("base/users");
        for (const std::string& t : c.taken)
            tree.MakeDir("base/users/" + t);
        EXPECT_EQ(MakeNewPlayerDirectory(tree.Text("base"), when), c.made);
        EXPECT_TRUE(tree.Exists("base/users/" + c.made));
    }
    // The base exists but has no users directory below it. The search must give up with no name
    // instead of making the parent as well.
    TempTree none;
    none.MakeDir("base");
    EXPECT_EQ(MakeNewPlayerDirectory(none.Text("base"), when), std::nullopt)
        << "no users directory";
}

// A player whose profile could not be saved would be a copy of the template: its name the
// template's, its password one nobody can type. It goes again, as far as it is what the
// copy made; anything else there stays, and so does the directory then.
TEST(NewPlayerRules, APlayerWhoseProfileCannotBeSavedIsRemovedAsFarAsTheCopyMadeIt) {
    const PasswordAlphabets alphabets{std::string(kAlphabetPlain), std::string(kAlphabetStored)};
    const std::time_t when = LocalTime(2006, 5, 2, 14, 30, 15);
    const std::string race = "[GLOBAL]\r\nNAME=Race\r\n";
    // In the last case the two files stay for different reasons: theirs.txt has no counterpart in
    // the template to compare with, while slot.sav has one but holds "changed" instead of "save".
    // Either is enough to keep the player's directory, so removed is false.
    const struct {
        const char* name;
        bool readOnlyCopy;  // the copied profile cannot be written, nor removed
        bool othersToo;         // a file of another's, and a copied file changed
        bool removed;
        std::vector<std::string> left;  // below the new player's directory
    } cases[] = {
        {"only the copy", false, false, true, {}},
        {"a read-only profile", true, false, false, {"user.lcfg"}},
        {"with another's files", false, true, false, {"theirs.txt", "saves/slot.sav"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        tree.Write("base/users/default/user.lcfg", Cp("[GLOBAL]\r\nNAME=Шаблон\r\n"));
        tree.Write("base/users/default/cfg/race.ucfg", race);
        tree.Write("base/users/default/saves/slot.sav", "save");
        // MakeNewPlayer calls this between making the directory and saving the profile, so the
        // changes after CopyTemplate look like something that happened to a finished copy. The
        // paths can be fixed because the tree is new and the time is constant.
        const auto copy = [&](const std::string& from, const std::string& to,
                              std::vector<platform::CopyFailure>* failed) {
            const bool copied = CopyTemplate(from, to, failed);
            if (c.readOnlyCopy)
                tree.SetReadOnly("base/users/user_0502143015/user.lcfg");
            if (c.othersToo) {
                tree.Write("base/users/user_0502143015/theirs.txt", "theirs");
                tree.Write("base/users/user_0502143015/saves/slot.sav", "changed");
            }
            return copied;
        };
        // The save's rename fails as the system's error does, where the profile itself
        // could be written.
        platform::ResetFileOps();
        // With a read-only profile no failure is planted: the save has to fail because of the file
        // itself.
        if (!c.readOnlyCopy)
            platform::FailFileOp(platform::FileOp::Rename, 1);
        const NewPlayer made =
            MakeNewPlayer(tree.Text("base"), when, {"", "pw", alphabets, "s"}, copy);
        // Reset before the checks, so a planted failure cannot reach the file reads below or the
        // next case.
        platform::ResetFileOps();
        EXPECT_EQ(made.playerDir, "\\users\\user_0502143015");
        EXPECT_EQ(made.saved.save.outcome, SaveOutcome::Failed);
        EXPECT_EQ(made.removed, c.removed);
        EXPECT_EQ(tree.Exists("base/users/user_0502143015"), !c.removed);
        // These are untouched copies in all the cases, so they must go even when something beside
        // them stays: one file that cannot be removed does not stop the rest.
        for (const char* gone : {"cfg/race.ucfg", "cfg"})
            EXPECT_FALSE(tree.Exists(std::string("base/users/user_0502143015/") + gone)) << gone;
        for (const std::string& kept : c.left)
            EXPECT_TRUE(tree.Exists("base/users/user_0502143015/" + kept)) << kept;
        // Removal reads the template to compare contents, so its own files have to come through
        // unchanged.
        EXPECT_EQ(tree.Read("base/users/default/cfg/race.ucfg"), race);
        EXPECT_EQ(tree.Read("base/users/default/saves/slot.sav"), "save");
    }
}

TEST(NewPlayerRules, TheFilesTheCopyLeftOutAreNamedAndTheProfileIsMadeAll) {
    TempTree tree;
    tree.MakeDir("base/users/default");
    const std::string base = tree.Text("base");
    const PasswordAlphabets alphabets{std::string(kAlphabetPlain), std::string(kAlphabetStored)};
    // Copies nothing at all and reports one file, so the save finds an empty directory with no
    // profile to parse.
    const auto failingCopy = [](const std::string& from, const std::string&,
                                std::vector<platform::CopyFailure>* failed) {
        failed->push_back({from + "\\user.lcfg", {platform::FileFailure::Reason::NoPermission, 0}});
        return false;
    };
    const NewPlayer made = MakeNewPlayer(base, LocalTime(2006, 5, 2, 14, 30, 15),
                                         {"", "", alphabets, "s"}, failingCopy);
    ASSERT_EQ(made.copyFailed.size(), 1u);
    // The failure's path comes through as the copy gave it, in full and on the template's side;
    // shortening it is left to CopyFailureText.
    EXPECT_EQ(made.copyFailed[0].path, base + "\\users\\default\\user.lcfg");
    EXPECT_EQ(made.copyFailed[0].failure.reason, platform::FileFailure::Reason::NoPermission);
    // A copy that returned false does not stop the run: the profile is written from the request
    // alone, with NAME taken from the directory because the request's name is empty.
    EXPECT_EQ(made.saved.save.outcome, SaveOutcome::Saved);
    EXPECT_EQ(made.saved.data.name, "user_0502143015");
    EXPECT_EQ(made.saved.data.created, "s");
}

}  // namespace
