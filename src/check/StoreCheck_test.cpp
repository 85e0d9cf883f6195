// The store check's rules at their edges; every kind of finding on a whole store is in the
// journey of the command (e2e/check_test.sh).

#include "check/StoreCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "check/CheckReport.h"
#include "platform/Text.h"
#include "player/PasswordScrambler.h"
#include "testing/TempTree.h"

namespace {

using testing_support::TempTree;

class StoreCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_tree.MakeDir("base/users");
        m_tree.MakeDir("base/skins");
        m_tree.Write("games/race/race.exe", "MZ");
        m_tree.Write("games/race/My Game/run.exe", "MZ");
    }

    std::string Base() const { return m_tree.Text("base"); }

    void Player(const std::string& dir, const std::string& password) {
        m_tree.Write("base/users/" + dir + "/user.lcfg",
                     "[GLOBAL]\r\nNAME=" + dir + "\r\nPASSWORD=" + password + "\r\n");
    }
    std::string StoredFor(const std::string& password, const std::string& dir,
                          const PasswordAlphabets& a = {std::string(kAlphabetPlain),
                                                        std::string(kAlphabetStored)}) {
        return ScramblePassword(PasswordKeyText(password, "\\users\\" + dir), a.plain, a.stored);
    }
    void Game(const std::string& dir, const std::string& lists) {
        Player(dir, StoredFor("pw", dir));
        m_tree.Write(
            "base/users/" + dir + "/cfg/game.ucfg",
            "[GLOBAL]\r\nNAME=Race\r\nGAMEDIR=" + m_tree.Text("games/race") + "\r\n" + lists);
    }

    // The kind and key of each finding.
    std::vector<std::string> Found(const StoreCheckOptions& options = {}) {
        CheckFailure failure = CheckFailure::None;
        const StoreReport report = CheckStore(Base(), options, failure);
        EXPECT_EQ(failure, CheckFailure::None);
        std::vector<std::string> found;
        for (const Finding& f : report.findings)
            found.push_back(KindName(f.kind) + (f.key.empty() ? "" : " " + f.key));
        return found;
    }

    TempTree m_tree;
};

using Kinds = std::vector<std::string>;

// Whether any typed password can pass the login step is read from the stored form alone.
TEST_F(StoreCheckTest, APasswordMustBeBoundToItsOwnDirectoryInTheAlphabetsInForce) {
    const PasswordAlphabets swapped{std::string(kAlphabetStored), std::string(kAlphabetPlain)};
    struct Case {
        const char* name;
        std::string stored;
        bool swappedAlphabets;
        Kinds found;
    } cases[] = {
        {"its own", StoredFor("pw", "anna"), false, {}},
        {"only the directory (an empty password)", StoredFor("", "anna"), false, {}},
        {"another player's",
         StoredFor("pw", "boris"),
         false,
         {"password-other-directory [GLOBAL] PASSWORD"}},
        {"empty", "", false, {"password-other-directory [GLOBAL] PASSWORD"}},
        {"the unformatted literal",
         "unformated password",
         false,
         {"password-unformatted [GLOBAL] PASSWORD"}},
        {"a character outside the alphabet",
         "~" + StoredFor("pw", "anna"),
         false,
         {"password-other-directory [GLOBAL] PASSWORD"}},
        {"the configured alphabets", StoredFor("pw", "anna", swapped), true, {}},
        {"the built-in form under configured alphabets",
         StoredFor("pw", "anna"),
         true,
         {"password-other-directory [GLOBAL] PASSWORD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Player("anna", c.stored);
        StoreCheckOptions options;
        options.players = {"anna"};
        if (c.swappedAlphabets)
            options.alphabets = swapped;
        EXPECT_EQ(Found(options), c.found);
    }
}

// An entry the editor does not show is lost at its next save, wherever it stands.
TEST_F(StoreCheckTest, ListEntriesTheEditorDoesNotShowAreFound) {
    std::string five, twentyFive;
    for (int i = 0; i < 5; ++i)
        five += "RUN" + std::to_string(i) + "=%GAMEDIR%\\race.exe\r\n";
    for (int i = 0; i < 25; ++i)
        twentyFive += "COPY" + std::to_string(i) + "=\\p\\f.cfg=%GAMEDIR%\\f.cfg\r\n";
    m_tree.Write("base/users/p/f.cfg", "x");
    struct Case {
        const char* name;
        std::string lists;
        Kinds found;
    } cases[] = {
        {"five programs", "[RUN]\r\n" + five, {}},
        {"a sixth",
         "[RUN]\r\n" + five + "RUN5=%GAMEDIR%\\race.exe\r\n",
         {"list-overflow [RUN] RUN5"}},
        {"after the empty entry that ends the list",
         "[RUN]\r\nRUN0=%GAMEDIR%\\race.exe\r\nRUN1=\r\nRUN2=%GAMEDIR%\\race.exe\r\n",
         {"list-overflow [RUN] RUN2"}},
        {"after a blank entry",
         "[RUN]\r\nRUN0= \r\nrun1=%GAMEDIR%\\race.exe\r\n",
         {"list-overflow [RUN] run1"}},
        {"empty keys after the list",
         "[RUN]\r\nRUN0=%GAMEDIR%\\race.exe\r\nRUN1=\r\nRUN7=\r\n",
         {}},
        {"a 26th file",
         "[COPY]\r\n" + twentyFive + "COPY25=\\p\\f.cfg=%GAMEDIR%\\g.cfg\r\n",
         {"list-overflow [COPY] COPY25"}},
        {"names that are no list key", "[RUN]\r\nRUNX=a\r\nRUN01=b\r\nRUN=c\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game("p", c.lists);
        EXPECT_EQ(Found(), c.found);
    }
}

// A program is found as the system finds it in a command line: quoted, or the longest
// run of words that names a file.
TEST_F(StoreCheckTest, ARunEntryNamesItsProgramAsACommandLineDoes) {
    struct Case {
        const char* entry;
        bool found;
    } cases[] = {
        {"%GAMEDIR%\\race.exe", false},
        {"%GAMEDIR%\\race.exe -window", false},
        {"%GAMEDIR%\\My Game\\run.exe", false},
        {"%GAMEDIR%\\My Game\\run.exe -fast -x", false},
        {"\"%GAMEDIR%\\My Game\\run.exe\" -fast", false},
        {"%GAMEDIR%\\gone.exe -window", true},
        {"\"%GAMEDIR%\\My Game\" \\run.exe", true},
        {"%GAMEDIR%", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Game("p", std::string("[RUN]\r\nRUN0=") + c.entry + "\r\n");
        EXPECT_EQ(Found(), c.found ? Kinds{"run-missing [RUN] RUN0"} : Kinds{});
    }
}

TEST_F(StoreCheckTest, TheTemplatesFindingsAreMarkedAndACheckThatCannotRunSaysWhy) {
    Player("default", "");
    CheckFailure failure = CheckFailure::None;
    StoreReport report = CheckStore(Base(), {}, failure);
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_TRUE(report.findings[0].inherited);
    EXPECT_NE(Sentence(report.findings[0], ReportLanguage::Russian).find("каждый новый игрок"),
              std::string::npos);

    struct Case {
        const char* name;
        std::string base;
        std::string player;
        CheckFailure failure;
    } cases[] = {
        {"no base", m_tree.Text("nowhere"), "", CheckFailure::NoBaseDirectory},
        {"no users", m_tree.Text("games"), "", CheckFailure::NoUsersDirectory},
        {"no such player", Base(), "nobody", CheckFailure::NoSuchPlayer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreCheckOptions options;
        if (!c.player.empty())
            options.players = {c.player};
        report = CheckStore(c.base, options, failure);
        EXPECT_EQ(failure, c.failure);
        EXPECT_TRUE(report.findings.empty());
    }
}

// Texts from the store reach scripts unbroken: JSON escapes, TSV keeps one line a finding.
TEST(CheckReportTest, NamesWithQuotesTabsAndLineBreaksStayInsideTheirField) {
    StoreReport report;
    Finding f{FindingKind::NameDuplicate,
              "\\users\\a\"b",
              "users\\a\"b\\cfg\\x\ty.ucfg",
              "[GLOBAL] NAME",
              "line\none\x01",
              "users\\a\"b\\cfg\\w.ucfg",
              false};
    report.findings.push_back(f);
    const std::string json =
        FormatReport(report, "D:\\base", ReportFormat::Json, ReportLanguage::English);
    EXPECT_NE(json.find("\"player\": \"\\\\users\\\\a\\\"b\""), std::string::npos) << json;
    EXPECT_NE(json.find("x\\ty.ucfg"), std::string::npos) << json;
    EXPECT_NE(json.find("line\\none\\u0001"), std::string::npos) << json;
    EXPECT_NE(json.find("\"base\": \"D:\\\\base\""), std::string::npos) << json;
    const std::string tsv =
        FormatReport(report, "D:\\base", ReportFormat::Tsv, ReportLanguage::English);
    EXPECT_EQ(std::count(tsv.begin(), tsv.end(), '\n'), 2) << tsv;
    EXPECT_EQ(std::count(tsv.begin(), tsv.end(), '\t'), 10) << tsv;
}

}  // namespace
