// The commands of the administrator's tool on a small store of their own: what each plans
// for every kind of player, what applying it writes, and what undo gives back.

#include "admin/AdminCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "admin/ApplyPlan.h"
#include "admin/Journal.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/IniFile.h"
#include "platform/SysInfo.h"
#include "player/PasswordScrambler.h"
#include "testing/TempTree.h"

namespace {

using testing_support::Cp;
using testing_support::LocalTime;
using testing_support::TempTree;

std::string Game(const std::string& name, const std::string& gameDir = "D:\\Games\\race") {
    return "[GLOBAL]\r\nNAME=" + name + "\r\nGAMEDIR=" + gameDir +
           "\r\nURL=u\r\n[RUN]\r\nRUN0=" + gameDir + "\\bin\\race.exe\r\nRUN1=\r\n";
}

std::string Profile(const std::string& name) {
    return "[GLOBAL]\r\nNAME=" + name + "\r\nPASSWORD=x\r\nSKIN_DEFAULT=\\skins\\a\r\n";
}

// Every file below a host directory and its bytes.
std::map<std::string, std::string> Files(const std::string& host) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(host)) {
        // A directory's lock file stays where writers took it; it holds nothing.
        if (e.is_regular_file() && e.path().filename() != platform::kLockFileName)
            files[std::filesystem::relative(e.path(), host).generic_string()] =
                platform::ReadHostFileBytes(e.path().string()).value_or("(unreadable)");
    }
    return files;
}

class AdminCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::SetClockForTests([this] { return m_now; });
        platform::SetSystemNamesForTests({[] { return std::optional<std::string>("CLUB07"); },
                                          [] { return std::optional<std::string>("admin"); }});
        m_tree.MakeDir("base/global/logs");
        m_tree.Write("base/users/default/user.lcfg", Profile("Template"));
        m_tree.Write("base/users/default/cfg/race.ucfg", Game("Race"));
        m_tree.Write("base/users/default/cfg/tanks.ucfg", Game("Tanks", "D:\\Games\\tanks"));
        m_tree.Write("base/users/anna/user.lcfg", Profile("Anna"));
        m_tree.Write("base/users/anna/cfg/quest.ucfg", Game("Quest", "D:\\Games\\quest"));
        m_tree.Write("base/users/boris/user.lcfg", Profile("Boris"));
        m_tree.Write("base/users/boris/cfg/tanks.ucfg", Game("Tanks", "D:\\Games\\tanks"));
        m_tree.Write("base/users/viktor/user.lcfg", Profile("Viktor"));
        m_tree.Write("base/users/viktor/cfg/Tanks.ucfg", Game("My tanks", "D:\\Games\\tanks"));
        m_tree.Write("base/users/nocfg/user.lcfg", Profile("No cfg"));
        m_tree.Write("base/users/noprofile/cfg/race.ucfg", Game("Race"));
    }
    void TearDown() override {
        platform::SetClockForTests({});
        platform::SetSystemNamesForTests({});
    }

    AdminResult Run(const std::vector<std::string>& args,
                    std::optional<std::string> password = {}) {
        std::vector<std::string> all = {"--base", m_tree.Text("base")};
        for (const std::string& a : args)
            all.push_back(Cp(a));
        const ParsedCommandLine parsed = ParseAdminCommandLine(all);
        EXPECT_EQ(parsed.what, ParsedCommandLine::What::Run) << parsed.error.english;
        AdminContext context;
        context.baseDir = m_tree.Text("base");
        context.walk = {4, {}};
        context.readPassword = [password] { return password; };
        return RunAdminCommand(parsed.command, context);
    }

    // "file action" per change, "file kind" per note, in the plan's order.
    static std::vector<std::string> Changes(const AdminResult& r) {
        std::vector<std::string> out;
        for (const FileChange& c : r.plan->plan.part.changes)
            out.push_back(c.file + " " + std::string(ActionName(c.action)));
        return out;
    }
    static std::vector<std::string> Notes(const std::vector<Note>& notes) {
        std::vector<std::string> out;
        for (const Note& n : notes)
            out.push_back(n.file + " " + NoteText(n, platform::Language::English));
        return out;
    }
    std::map<std::string, std::string> Users() const { return Files(m_tree.Host("base/users")); }
    std::string AdminLog() const {
        const std::string log = "base/global/logs/12-16-2026_admin.log";
        return m_tree.Exists(log) ? m_tree.Read(log) : "";
    }

    TempTree m_tree;
    std::time_t m_now = LocalTime(2026, 12, 16, 14, 3, 9);
};

std::string Says(NoteKind kind) {
    return NoteText({"", kind}, platform::Language::English);
}

TEST_F(AdminCommandsTest, AddGamePlansForEveryKindOfPlayer) {
    m_tree.Write("base/users/egor/user.lcfg", Profile("Egor"));
    m_tree.Write("base/users/egor/cfg/tanks.ucfg", "old tanks");
    m_tree.SetReadOnly("base/users/egor/cfg/tanks.ucfg");
    const auto before = Users();
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> changes, skipped, unchanged;
        int status;
    };
    const Case cases[] = {
        {{"add-game", "tanks.ucfg", "--all"},
         {"users\\anna\\cfg\\tanks.ucfg add"},
         {"users\\nocfg\\cfg " + Says(NoteKind::NoCfgDirectory)},
         {"users\\boris\\cfg\\tanks.ucfg " + Says(NoteKind::HasGame),
          "users\\egor\\cfg\\tanks.ucfg " + Says(NoteKind::HasOtherCopy),
          "users\\noprofile " + Says(NoteKind::NoProfile),
          "users\\viktor\\cfg\\Tanks.ucfg " + Says(NoteKind::HasOtherCopy)},
         kNotAllDone},
        {{"add-game", "tanks.ucfg", "--all", "--replace", "--except", "NOCFG", "--except",
          "noprofile"},
         {"users\\anna\\cfg\\tanks.ucfg add", "users\\viktor\\cfg\\Tanks.ucfg change"},
         {"users\\egor\\cfg\\tanks.ucfg " + Says(NoteKind::NotWritable)},
         {"users\\boris\\cfg\\tanks.ucfg " + Says(NoteKind::HasGame)},
         kNotAllDone},
        {{"add-game", "quest.ucfg", "--from", "anna", "--player", "boris", "--player", "anna"},
         {"users\\boris\\cfg\\quest.ucfg add"},
         {},
         {"users\\anna\\cfg\\quest.ucfg " + Says(NoteKind::HasGame)},
         kAllDone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args[2]);
        const AdminResult r = Run(c.args);
        ASSERT_TRUE(r.plan);
        EXPECT_EQ(Changes(r), c.changes);
        EXPECT_EQ(Notes(r.plan->plan.part.skipped), c.skipped);
        EXPECT_EQ(Notes(r.plan->plan.part.unchanged), c.unchanged);
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.plan->applied);
    }
    EXPECT_EQ(Users(), before) << "a plan writes nothing";
    EXPECT_FALSE(m_tree.Exists("base/global/backup"));
    EXPECT_EQ(AdminLog(), "");
}

TEST_F(AdminCommandsTest, ThePlanIsWhatApplyWritesAndUndoGivesEveryByteBack) {
    const auto original = Users();
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::optional<std::string>> expected;  // nullopt: gone
    };
    const Case cases[] = {
        {{"add-game", "race.ucfg", "--all", "--except", "nocfg"},
         {{"anna/cfg/race.ucfg", Game("Race")},
          {"boris/cfg/race.ucfg", Game("Race")},
          {"viktor/cfg/race.ucfg", Game("Race")}}},
        {{"remove-game", "tanks.ucfg", "--all"},
         {{"boris/cfg/tanks.ucfg", std::nullopt}, {"viktor/cfg/Tanks.ucfg", std::nullopt}}},
        {{"set-game", "tanks.ucfg", "NAME=Танки", "url=t.example", "--player", "viktor"},
         {{"viktor/cfg/Tanks.ucfg", Cp("[GLOBAL]\r\nNAME=Танки\r\nGAMEDIR=D:\\Games\\tanks\r\nURL="
                                       "t.example\r\n[RUN]\r\nRUN0=D:"
                                       "\\Games\\tanks\\bin\\race.exe\r\nRUN1=\r\n")}}},
        {{"move-dir", "d:/games/TANKS/", "E:\\Tanks", "--all"},
         {{"boris/cfg/tanks.ucfg", Game("Tanks", "E:\\Tanks")},
          {"viktor/cfg/Tanks.ucfg", Game("My tanks", "E:\\Tanks")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const AdminResult planned = Run(c.args);
        ASSERT_EQ(planned.status, kAllDone);
        std::vector<std::string> args = c.args;
        args.push_back("--apply");
        const AdminResult applied = Run(args);
        ASSERT_EQ(applied.status, kAllDone)
            << NoteText(applied.plan->failed.at(0), platform::Language::English);
        ASSERT_TRUE(applied.plan->applied);
        EXPECT_EQ(Changes(applied), Changes(planned)) << "the plan is what is done";
        auto expected = original;
        for (const auto& [file, bytes] : c.expected) {
            if (bytes)
                expected[file] = *bytes;
            else
                expected.erase(file);
        }
        EXPECT_EQ(Users(), expected);
        // One record per file in the log, naming the change.
        const std::string log = AdminLog();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'),
                  static_cast<long>(applied.plan->plan.part.changes.size()));
        EXPECT_NE(log.find("[CHANGE]:\"" + applied.plan->id + "\""), std::string::npos) << log;

        const AdminResult undone = Run({"undo", "--apply"});
        ASSERT_EQ(undone.status, kAllDone);
        EXPECT_TRUE(undone.plan->takenBack);
        EXPECT_EQ(Users(), original) << "undo gives every byte back";
        EXPECT_NE(AdminLog().find("[UNDO]:\"" + applied.plan->id + "\""), std::string::npos);
        testing_support::RemoveTree(m_tree.Host("base/global/logs"));
        m_tree.MakeDir("base/global/logs");
        m_now += 1;
    }
    EXPECT_EQ(Run({"undo"}).status, kCouldNotRun) << "nothing left to take back";
    const std::vector<Journal> history = ListJournals(m_tree.Text("base"));
    ASSERT_EQ(history.size(), 4u);
    for (const Journal& j : history)
        EXPECT_TRUE(j.takenBack);
}

// A file that changes between the plan's read and its write is left out and named; the
// others are written.
TEST_F(AdminCommandsTest, AFileChangedSinceThePlanIsNeverOverwritten) {
    const AdminResult planned = Run({"set-game", "tanks.ucfg", "URL=new", "--all"});
    ASSERT_EQ(planned.plan->plan.part.changes.size(), 2u);
    m_tree.Write("base/users/boris/cfg/tanks.ucfg", "edited by hand");
    const ApplyOutcome applied = ApplyChanges(
        m_tree.Text("base"), planned.plan->plan.part.changes,
        [](const FileChange&) { return std::string("x"); }, CatalogWalk{4, {}});
    ASSERT_EQ(applied.results.size(), 2u);
    EXPECT_FALSE(applied.results[0].done);
    EXPECT_EQ(NoteOfFailure(planned.plan->plan.part.changes[0], applied.results[0].failure).kind,
              NoteKind::ChangedSincePlan);
    EXPECT_TRUE(applied.results[1].done);
    EXPECT_EQ(m_tree.Read("base/users/boris/cfg/tanks.ucfg"), "edited by hand");
    EXPECT_EQ(
        platform::ReadIniText(m_tree.Read("base/users/viktor/cfg/Tanks.ucfg"), "GLOBAL", "URL"),
        "new");
}

TEST_F(AdminCommandsTest, UndoLeavesAFileEditedSinceAndNamesIt) {
    const AdminResult applied = Run({"set-game", "tanks.ucfg", "URL=new", "--all", "--apply"});
    ASSERT_EQ(applied.status, kAllDone);
    m_tree.Write("base/users/boris/cfg/tanks.ucfg", "edited by hand");
    const AdminResult undone = Run({"undo", applied.plan->id, "--apply"});
    EXPECT_EQ(undone.status, kNotAllDone);
    EXPECT_EQ(Notes(undone.plan->plan.part.skipped),
              std::vector<std::string>{"users\\boris\\cfg\\tanks.ucfg " +
                                       Says(NoteKind::ChangedSinceChange)});
    EXPECT_EQ(m_tree.Read("base/users/boris/cfg/tanks.ucfg"), "edited by hand");
    EXPECT_EQ(m_tree.Read("base/users/viktor/cfg/Tanks.ucfg"),
              Game("My tanks", "D:\\Games\\tanks"));
    EXPECT_EQ(Run({"undo", applied.plan->id}).status, kCouldNotRun) << "taken back already";
}

// A tool stopped halfway left some files changed and some not: undo takes back those it
// reached and needs nothing for the rest.
TEST_F(AdminCommandsTest, UndoOfAChangeCutShortTakesBackWhatItReached) {
    const auto original = Users();
    const AdminResult planned = Run({"add-game", "race.ucfg", "--all", "--except", "nocfg"});
    ASSERT_EQ(planned.plan->plan.part.changes.size(), 3u);
    const std::string base = m_tree.Text("base");
    JournalHeader header;
    header.id = *ClaimChangeId(base, m_now);
    header.command = planned.plan->plan.command;
    ASSERT_TRUE(WriteJournal(base, header, planned.plan->plan.part.changes));
    std::vector<FileChange> reached(planned.plan->plan.part.changes.begin(),
                                    planned.plan->plan.part.changes.begin() + 2);
    ApplyChanges(base, reached, [](const FileChange&) { return std::string("x"); }, {});
    const AdminResult undone = Run({"undo", "--apply"});
    EXPECT_EQ(undone.status, kAllDone);
    EXPECT_EQ(Changes(undone), (std::vector<std::string>{"users\\anna\\cfg\\race.ucfg remove",
                                                         "users\\boris\\cfg\\race.ucfg remove"}));
    EXPECT_EQ(
        Notes(undone.plan->plan.part.unchanged),
        std::vector<std::string>{"users\\viktor\\cfg\\race.ucfg " + Says(NoteKind::NeverReached)});
    EXPECT_EQ(Users(), original);
}

TEST_F(AdminCommandsTest, APasswordIsStoredForItsDirectoryOrRefusedWithTheReason) {
    const AdminResult set = Run({"password", "anna", "--apply"}, "new pw");
    EXPECT_EQ(set.status, kCouldNotRun) << "a blank is in no alphabet";
    EXPECT_NE(set.error.english.find("password holds a character"), std::string::npos);
    EXPECT_EQ(Run({"password", "anna", "--apply"}, Cp("пароль")).status, kCouldNotRun);
    EXPECT_EQ(Run({"password", "anna", "--apply"}).status, kCouldNotRun) << "no line";
    EXPECT_EQ(m_tree.Read("base/users/anna/user.lcfg"), Profile("Anna"));

    m_tree.Write("base/users/two words/user.lcfg", Profile("Two"));
    const AdminResult blank = Run({"password", "two words", "--apply"}, "pw");
    EXPECT_EQ(blank.status, kCouldNotRun);
    EXPECT_NE(blank.error.english.find("directory name two words"), std::string::npos);

    const AdminResult stored = Run({"password", "Anna", "--apply"}, "Secret1!");
    ASSERT_EQ(stored.status, kAllDone);
    const std::string text = m_tree.Read("base/users/anna/user.lcfg");
    EXPECT_TRUE(PasswordMatches(platform::ReadIniText(text, "GLOBAL", "PASSWORD"), "Secret1!",
                                "\\users\\anna"));
    EXPECT_EQ(platform::ReadIniText(text, "GLOBAL", "NAME"), "Anna") << "only PASSWORD changed";
    EXPECT_EQ(Run({"password", "anna"}, "Secret1!").plan->plan.part.unchanged.size(), 1u);
}

TEST_F(AdminCommandsTest, ANewPlayerIsTheTemplatesCopyAndUndoTakesItAway) {
    m_tree.Write("base/users/default/saves/slot1.sav", "save");
    const auto before = Users();
    const AdminResult made = Run({"new-player", "--name", "Гость", "--apply"}, "guest");
    ASSERT_EQ(made.status, kAllDone);
    const std::string dir = "user_1216140309";
    EXPECT_EQ(made.plan->plan.newPlayerDir, "users\\" + dir);
    for (const char* file : {"cfg/race.ucfg", "cfg/tanks.ucfg", "saves/slot1.sav"})
        EXPECT_EQ(m_tree.Read("base/users/" + dir + "/" + file),
                  m_tree.Read(std::string("base/users/default/") + file));
    const std::string profile = m_tree.Read("base/users/" + dir + "/user.lcfg");
    EXPECT_EQ(platform::ReadIniText(profile, "GLOBAL", "NAME"), Cp("Гость"));
    EXPECT_EQ(platform::ReadIniText(profile, "GLOBAL", "CREATED"),
              "16-12-2026 14:03:09 on Computer:CLUB07 User:admin");
    EXPECT_TRUE(PasswordMatches(platform::ReadIniText(profile, "GLOBAL", "PASSWORD"), "guest",
                                "\\users\\" + dir));
    EXPECT_EQ(m_tree.Read("base/global/logs/12-16-2026_newuser.log"),
              "14:03:09 [USER PROFILE]:\\users\\" + dir + " [COMP]:CLUB07 [USER]:admin\n");

    const AdminResult undone = Run({"undo", "--apply"});
    ASSERT_EQ(undone.status, kAllDone);
    EXPECT_EQ(Users(), before);
    EXPECT_FALSE(m_tree.Exists("base/users/" + dir)) << "the emptied directory went too";
}

TEST_F(AdminCommandsTest, ListAndCompareSayWhatThePlayersHold) {
    const AdminResult list = Run({"list", "--find", "ANN"});
    ASSERT_EQ(list.players.size(), 1u);
    EXPECT_EQ(list.players[0].dir, "anna");
    EXPECT_EQ(list.players[0].name, "Anna");
    EXPECT_EQ(list.players[0].games, 1u);
    EXPECT_EQ(Run({"list"}).players.size(), 6u);

    const AdminResult one = Run({"compare", "viktor"});
    ASSERT_TRUE(one.comparison);
    EXPECT_EQ(one.comparison->lacks, std::vector<std::string>{"race.ucfg"});
    ASSERT_EQ(one.comparison->differ.size(), 1u);
    EXPECT_EQ(one.comparison->differ[0].file, "Tanks.ucfg");
    ASSERT_EQ(one.comparison->differ[0].keys.size(), 1u);
    EXPECT_EQ(one.comparison->differ[0].keys[0].key, "NAME");
    EXPECT_EQ(one.comparison->differ[0].keys[0].value, "My tanks");
    EXPECT_EQ(one.comparison->differ[0].keys[0].against, "Tanks");

    const AdminResult all = Run({"compare"});
    ASSERT_EQ(all.gameCounts.size(), 2u);
    EXPECT_EQ(all.playersCompared, 5u);
    EXPECT_EQ(all.gameCounts[0].file, "race.ucfg");
    EXPECT_EQ(all.gameCounts[0].same, 1u);  // noprofile's copy
    EXPECT_EQ(all.gameCounts[0].lack, 4u);
    EXPECT_EQ(all.gameCounts[1].same, 1u);
    EXPECT_EQ(all.gameCounts[1].differ, 1u);
    EXPECT_EQ(all.gameCounts[1].lack, 3u);
}

}  // namespace
