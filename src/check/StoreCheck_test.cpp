// The store check's rules at their edges; every kind of finding on a whole store is in the
// journey of the command (e2e/check_test.sh).

#include "check/StoreCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "check/CheckReport.h"
#include "platform/File.h"
#include "platform/Text.h"
#include "player/PasswordScrambler.h"
#include "testing/TempTree.h"

namespace {

using testing_support::TempTree;

// The fixture builds a store that gives no findings of its own; a test then adds the one thing it
// is about and compares the whole list of findings, so an unexpected extra finding fails it as
// surely as one that does not come.
class StoreCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_tree.MakeDir("base/users");
        m_tree.MakeDir("base/skins");
        // Two programs stand in the game's directory, one of them below a folder with a space in
        // its name, which the command line cases need.
        m_tree.Write("games/race/race.exe", "MZ");
        m_tree.Write("games/race/My Game/run.exe", "MZ");
        // The template player must be there and valid: without it every check of the store would
        // also bring template-missing, and with a bad password a finding of the template.
        Player("default", StoredFor("pw", "default"));
    }

    std::string Base() const { return m_tree.Text("base"); }

    // `password` goes into the profile just as given, already in its stored form, so a test can
    // also put in an empty or broken one. A second call for the same directory puts a new profile
    // in place of the old.
    void Player(const std::string& dir, const std::string& password) {
        m_tree.Write("base/users/" + dir + "/user.lcfg",
                     "[GLOBAL]\r\nNAME=" + dir + "\r\nPASSWORD=" + password + "\r\n");
    }
    std::string StoredFor(const std::string& password, const std::string& dir,
                          const PasswordAlphabets& a = {std::string(kAlphabetPlain),
                                                        std::string(kAlphabetStored)}) {
        return ScramblePassword(PasswordKeyText(password, "\\users\\" + dir), a.plain, a.stored);
    }
    // `lists` is put straight after the GAMEDIR line, so it has to begin with its own section
    // header; otherwise its keys would fall into [GLOBAL]. The player gets a valid password, which
    // leaves the lists as the only source of findings.
    void Game(const std::string& dir, const std::string& lists) {
        Player(dir, StoredFor("pw", dir));
        m_tree.Write(
            "base/users/" + dir + "/cfg/game.ucfg",
            "[GLOBAL]\r\nNAME=Race\r\nGAMEDIR=" + m_tree.Text("games/race") + "\r\n" + lists);
    }

    // The kind and key of each finding.
    std::vector<std::string> Found(const StoreCheckOptions& options = {}) {
        return FoundIn(Base(), options);
    }
    // Runs the report form of the check and turns each finding into one string, in the order of
    // the report, so a comparison with Kinds tests the order as well.
    std::vector<std::string> FoundIn(const std::string& base,
                                     const StoreCheckOptions& options = {}) {
        CheckFailure failure = CheckFailure::None;
        const StoreReport report = CheckStore(base, options, failure);
        // An EXPECT and not an ASSERT, because gtest's ASSERT macros return without a value and do
        // not compile in a function that returns one.
        EXPECT_EQ(failure, CheckFailure::None);
        std::vector<std::string> found;
        // A finding of a whole file or of the store has no key and gives its kind alone, as
        // "base-dot"; one with a key gives "run-missing [RUN] RUN0".
        for (const Finding& f : report.findings)
            found.push_back(KindName(f.kind) + (f.key.empty() ? "" : " " + f.key));
        return found;
    }

    // A game profile of its own player whose copy list is `copy`.
    void Copies(const std::string& dir, const std::string& copy) {
        Game(dir, "[COPY]\r\nCOPY0=" + copy + "\r\n");
    }

    // gtest makes a new fixture object for each test, so tests share no files. The cases of one
    // loop do share the tree, and what an earlier case wrote is still there for the next.
    TempTree m_tree;
};

using Kinds = std::vector<std::string>;

// Whether any typed password can pass the login step is read from the stored form alone.
TEST_F(StoreCheckTest, APasswordMustBeBoundToItsOwnDirectoryInTheAlphabetsInForce) {
    // The two built-in alphabets in exchanged roles: a configured pair under which the built-in
    // form of the same password no longer fits.
    const PasswordAlphabets swapped{std::string(kAlphabetStored), std::string(kAlphabetPlain)};
    // An empty password and an empty stored value are different cases. StoredFor("", "anna") still
    // carries the directory and is accepted, while "" carries nothing and counts as bound to
    // another directory.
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
        // Only anna is checked. The template's password is stored with the built-in alphabets, so
        // under the swapped ones it would add a finding that has nothing to do with the case.
        options.players = {"anna"};
        if (c.swappedAlphabets)
            options.alphabets = swapped;
        EXPECT_EQ(Found(options), c.found);
    }
}

// An entry the editor does not show is lost at its next save, wherever it stands.
TEST_F(StoreCheckTest, ListEntriesTheEditorDoesNotShowAreFound) {
    // These fill the lists exactly: RUN0 to RUN4 and COPY0 to COPY24. The next number, RUN5 or
    // COPY25, is the first entry the editor leaves out.
    std::string five, twentyFive;
    for (int i = 0; i < 5; ++i)
        five += "RUN" + std::to_string(i) + "=%GAMEDIR%\\race.exe\r\n";
    for (int i = 0; i < 25; ++i)
        twentyFive += "COPY" + std::to_string(i) + "=\\p\\f.cfg=%GAMEDIR%\\f.cfg\r\n";
    // The source that all the copy entries name has to exist, or each of them would be found as
    // copy-missing.
    m_tree.Write("base/users/p/f.cfg", "x");
    // The expectations follow ReadProfileList, which builds its keys from numbers and stops at the
    // first value that is empty or one space. With RUN1 empty it never reaches RUN2; RUN01 and
    // RUNX are names it never asks for. A later key that is itself empty, as RUN7, has nothing to
    // lose. The key is reported in the file's own letter case, so "run1" stays "run1".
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
    // `found` tells whether a finding is expected, not whether the program is there: true stands
    // for run-missing. Unquoted, "My Game\run.exe -fast -x" names a file once the words up to
    // run.exe are taken together. In the quoted case before the last the name ends at the closing
    // quote, which leaves the folder My Game, and a folder is no program; the bare %GAMEDIR% fails
    // for the same reason.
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
    // An empty password in place of the valid one from SetUp makes the template the only source of
    // a finding.
    Player("default", "");
    CheckFailure failure = CheckFailure::None;
    StoreReport report = CheckStore(Base(), {}, failure);
    ASSERT_EQ(report.findings.size(), 1u);
    // The mark sets a fault of the template apart from a player's own, and the Russian sentence
    // has to say that each new player gets it.
    EXPECT_TRUE(report.findings[0].inherited);
    EXPECT_NE(Sentence(report.findings[0], ReportLanguage::Russian).find("каждый новый игрок"),
              std::string::npos);

    // An empty `player` leaves the options without a choice of players. The games folder exists
    // but holds no users directory, which tells the second failure from the first.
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
        // `report` and `failure` are used again from case to case, so each call has to set both
        // anew; a check that cannot run must give back no findings.
        report = CheckStore(c.base, options, failure);
        EXPECT_EQ(failure, c.failure);
        EXPECT_TRUE(report.findings.empty());
    }
}

// The store's own place: a path the list rules misread, a template the editor needs to
// start. Each is said once, of the store, and the players are checked all the same.
TEST_F(StoreCheckTest, ABasePathTheListRulesMisreadAndAMissingTemplateAreSaidOfTheStore) {
    // Each base stands in a folder of its own, so no case sees the files of another. In
    // "basement/base" the last folder is named rightly, yet the path is still found, because an
    // earlier folder also begins with "base".
    struct Case {
        const char* name;
        std::string base;  // below the tree
        bool withTemplate;
        Kinds found;
    } cases[] = {
        {"a dot in a folder above", "my.store/base", true, {"base-dot"}},
        {"not named base", "store", true, {"base-path"}},
        {"a folder above that begins with base", "basement/base", true, {"base-path"}},
        {"named base in another letter case", "club/Base", true, {"base-path"}},
        {"no template", "bare/base", false, {"template-missing"}},
        {"a well placed base", "well/base", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string rel = c.base + "/users/";
        const std::string stored = StoredFor("pw", "default");
        // A valid anna is in every store, the one without a template included, so the expected
        // list also shows that checking the players adds nothing to the store's finding.
        m_tree.Write(rel + "anna/user.lcfg",
                     "[GLOBAL]\r\nNAME=anna\r\nPASSWORD=" + StoredFor("pw", "anna") + "\r\n");
        if (c.withTemplate)
            m_tree.Write(rel + "default/user.lcfg",
                         "[GLOBAL]\r\nNAME=default\r\nPASSWORD=" + stored + "\r\n");
        EXPECT_EQ(FoundIn(m_tree.Text(c.base)), c.found);
    }
}

// A copy entry the launcher cannot or must not carry out, each with what it makes of it.
TEST_F(StoreCheckTest, CopyEntriesTheLauncherCannotOrMustNotCarryOut) {
    // One source of each sort: a file of the player, a directory, and a file of another player. q
    // gets a valid password and so brings no finding.
    m_tree.Write("base/users/p/race.cfg", "x");
    m_tree.MakeDir("base/users/p/saves");
    m_tree.Write("base/users/q/shared.cfg", "x");
    Player("q", StoredFor("pw", "q"));
    // A source is judged after its ".." steps are taken: "\p\..\q\shared.cfg" ends inside users
    // and passes, while "\p\..\..\secret.cfg" climbs above users. A target is judged the same way
    // against the game's directory, so "\a\..\race.cfg" passes. Letter case makes no difference to
    // the source or to the system folders. The last entry has a fault on each side, and the
    // target's is listed first.
    struct Case {
        std::string entry;
        Kinds found;
    } cases[] = {
        {"\\p\\race.cfg=%GAMEDIR%\\race.cfg", {}},
        {"\\P\\RACE.CFG=%GAMEDIR%\\cfg\\race.cfg", {}},
        {"\\q\\shared.cfg=%GAMEDIR%\\shared.cfg", {}},
        {"\\p\\..\\q\\shared.cfg=%GAMEDIR%\\shared.cfg", {}},
        {"\\p\\race.cfg", {"copy-no-separator [COPY] COPY0"}},
        {"\\p\\..\\..\\secret.cfg=%GAMEDIR%\\s.cfg", {"copy-source-outside [COPY] COPY0"}},
        {"\\p\\saves=%GAMEDIR%\\saves", {"copy-source-directory [COPY] COPY0"}},
        {"\\p\\gone.cfg=%GAMEDIR%\\gone.cfg", {"copy-missing [COPY] COPY0"}},
        {"\\p\\race.cfg=", {"copy-target-empty [COPY] COPY0"}},
        {"\\p\\race.cfg=%GAMEDIR%", {"copy-target-empty [COPY] COPY0"}},
        {"\\p\\race.cfg=%GAMEDIR%race.cfg", {"copy-target-no-separator [COPY] COPY0"}},
        {"\\p\\race.cfg=%GAMEDIR%\\..\\..\\Windows\\race.cfg",
         {"copy-target-outside [COPY] COPY0"}},
        {"\\p\\race.cfg=%GAMEDIR%\\a\\..\\race.cfg", {}},
        {"\\p\\race.cfg=C:\\Windows\\system32\\race.cfg", {"copy-target-system [COPY] COPY0"}},
        {"\\p\\race.cfg=d:\\program files\\x\\race.cfg", {"copy-target-system [COPY] COPY0"}},
        {"\\p\\race.cfg=D:\\Saves\\race.cfg", {}},
        {"\\p\\gone.cfg=%GAMEDIR%race.cfg",
         {"copy-target-no-separator [COPY] COPY0", "copy-missing [COPY] COPY0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Copies("p", c.entry);
        EXPECT_EQ(Found(), c.found);
    }
}

// Files a person expects in a list that its rules never show, each with the reason; a dot
// in a folder above them is one cause, found as itself.
TEST_F(StoreCheckTest, WhatTheListsNeverShowIsFoundWithItsReason) {
    Player("p", StoredFor("pw", "p"));
    // The first case shows that a profile the list does show is read: its missing GAMEDIR is
    // found. In the other cases a hidden profile holds only "x" and still gives just the reason it
    // is hidden. The player directory with a dot also holds a profile, but the dot is the only
    // finding.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // below the base
        Kinds found;
    } cases[] = {
        {"a game profile the list shows",
         {{"users/p/cfg/race.ucfg", "[GLOBAL]\r\nNAME=R\r\n"}},
         {"gamedir-missing [GLOBAL] GAMEDIR"}},
        {"a second dot", {{"users/p/cfg/race.v2.ucfg", "x"}}, {"ucfg-second-dot"}},
        {"another letter case", {{"users/p/cfg/Race.UCFG", "x"}}, {"ucfg-extension-case"}},
        {"a folder below cfg", {{"users/p/cfg/old/deep/race.ucfg", "x"}}, {"ucfg-in-subfolder"}},
        {"no game profile at all", {{"users/p/cfg/notes.txt", "x"}}, {}},
        {"a player directory with a dot",
         {{"users/p.old/user.lcfg",
           "[GLOBAL]\r\nNAME=o\r\nPASSWORD=" + StoredFor("pw", "p.old") + "\r\n"},
          {"users/p.old/cfg/race.ucfg", "x"}},
         {"player-dir-dot"}},
        {"another login entry",
         {{"users/p/notes.lcfg", "[GLOBAL]\r\nNAME=Notes\r\n"}},
         {"extra-login-entry"}},
        {"a login entry directly in users", {{"users/old.lcfg", "x"}}, {"extra-login-entry"}},
        {"the profile in capitals",
         {{"users/c/USER.LCFG", "[GLOBAL]\r\nNAME=c\r\nPASSWORD=" + StoredFor("pw", "c") + "\r\n"}},
         {"profile-name-case"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case, since a file such as race.v2.ucfg left from one case would add
        // its finding to all that follow.
        TempTree tree;
        tree.Write("base/users/default/user.lcfg",
                   "[GLOBAL]\r\nNAME=d\r\nPASSWORD=" + StoredFor("pw", "default") + "\r\n");
        for (const auto& [rel, bytes] : c.files)
            tree.Write("base/" + rel, bytes);
        // A valid profile for p, unless the case's own files hold one, so that what lies below
        // users/p belongs to a player with no other fault.
        if (!tree.Exists("base/users/p/user.lcfg"))
            tree.Write("base/users/p/user.lcfg",
                       "[GLOBAL]\r\nNAME=p\r\nPASSWORD=" + StoredFor("pw", "p") + "\r\n");
        EXPECT_EQ(FoundIn(tree.Text("base")), c.found);
    }
}

// A file's text the editor and the launcher read otherwise than it was written: one
// finding of the file, and no finding its misreading would bring on besides.
TEST_F(StoreCheckTest, TextInAnotherFormIsOneFindingOfItsFile) {
    // The password fits directory p in every case that holds it, so a password finding could only
    // come from misread text, which is what must not happen.
    const std::string pw = "PASSWORD=" + StoredFor("pw", "p") + "\r\n";
    // FF FE is the byte order mark of little-endian UTF-16. Each character after it is written as
    // its byte and a zero byte, which is right for ASCII text.
    std::string utf16 = "\xFF\xFE";
    for (const char c : "[GLOBAL]\r\nNAME=p\r\n" + pw)
        utf16 += std::string{c, '\0'};
    std::string bare16;
    for (const char c : "[GLOBAL]\r\nNAME=p\r\n" + pw)
        bare16 += std::string{c, '\0'};
    // The first two cases hold the same Cyrillic name, as four bytes of code page 1251 and as
    // eight of UTF-8; only the second is a fault, and it is found at the key. A mark or a broken
    // header concerns the whole file and has no key, and the password that cannot be read behind
    // it is not reported as well.
    struct Case {
        const char* name;
        std::string bytes;
        Kinds found;
    } cases[] = {
        {"code page 1251", "[GLOBAL]\r\nNAME=\xC0\xED\xED\xE0\r\n" + pw, {}},
        {"Cyrillic in UTF-8",
         "[GLOBAL]\r\nNAME=\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0\r\n" + pw,
         {"text-utf8 [GLOBAL] NAME"}},
        {"a UTF-8 mark before the header",
         "\xEF\xBB\xBF[GLOBAL]\r\nNAME=p\r\n" + pw,
         {"text-utf8"}},
        {"a UTF-8 mark before a comment",
         "\xEF\xBB\xBF; p\r\n[GLOBAL]\r\nNAME=p\r\n" + pw,
         {"text-utf8"}},
        {"UTF-16 with its mark", utf16, {"text-utf16"}},
        {"UTF-16 without a mark", bare16, {"text-utf16"}},
        {"a broken header", "GLOBAL]\r\nNAME=p\r\n" + pw, {"global-header-broken"}},
        {"keys before any header", "NAME=p\r\n" + pw, {"global-header-broken"}},
        {"no profile at all", "just some text\r\n", {"profile-not-ini"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_tree.Write("base/users/p/user.lcfg", c.bytes);
        EXPECT_EQ(Found(), c.found);
    }
    // A UTF-16 profile is said to be read by the launcher only when it has its mark.
    m_tree.Write("base/users/p/user.lcfg", bare16);
    CheckFailure failure;
    const StoreReport report = CheckStore(Base(), {}, failure);
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_NE(Sentence(report.findings[0], ReportLanguage::English).find("without a byte order"),
              std::string::npos);
}

// Advice that would be wrong for the cause: a directory no password can be stored for, a
// password past the read limit.
TEST_F(StoreCheckTest, APasswordFindingSaysWhatWouldHelp) {
    // The space in "an na" decides before the stored text does: even the unformatted literal,
    // elsewhere password-unformatted, is reported as a fault of the directory's name. The two rows
    // for "long" differ only in the password's length, 240 and 246, and stand on either side of
    // the read limit.
    struct Case {
        const char* dir;
        std::string stored;
        Kinds found;
    } cases[] = {
        {"an na", "unformated password", {"dir-name-password [GLOBAL] PASSWORD"}},
        {"an na", StoredFor("pw", "anna"), {"dir-name-password [GLOBAL] PASSWORD"}},
        {"long", StoredFor(std::string(240, 'p'), "long"), {}},
        {"long", StoredFor(std::string(246, 'p'), "long"), {"password-too-long [GLOBAL] PASSWORD"}},
    };
    for (const Case& c : cases) {
        // The directory alone would not tell the cases apart, as each occurs twice; the stored
        // length does.
        SCOPED_TRACE(std::string(c.dir) + " " + std::to_string(c.stored.size()));
        // A new tree for each case: the faulty "an na" left in a shared one would be found again
        // in the cases of "long".
        TempTree tree;
        tree.Write("base/users/default/user.lcfg",
                   "[GLOBAL]\r\nNAME=d\r\nPASSWORD=" + StoredFor("pw", "default") + "\r\n");
        tree.Write(std::string("base/users/") + c.dir + "/user.lcfg",
                   "[GLOBAL]\r\nNAME=x\r\nPASSWORD=" + c.stored + "\r\n");
        EXPECT_EQ(FoundIn(tree.Text("base")), c.found);
    }
}

// One finding per fault: a thing many profiles name is found once, after the players, with
// how many places name it; faults of one cause, a drive that is not there, are grouped.
TEST_F(StoreCheckTest, AThingManyProfilesNameIsOneFindingWithItsPlaces) {
    // Three players name the same missing skin and the same directory on a missing drive. RUN0
    // lies below that directory, yet no run-missing is expected, because the missing GAMEDIR
    // already accounts for it.
    for (const char* dir : {"a", "b", "c"}) {
        Player(dir, StoredFor("pw", dir));
        m_tree.Write(std::string("base/users/") + dir + "/cfg/game.ucfg",
                     "[GLOBAL]\r\nNAME=G\r\nSKIN=\\skins\\gone\r\nGAMEDIR=Q:\\Games\\Race\r\n"
                     "[RUN]\r\nRUN0=%GAMEDIR%\\race.exe\r\n");
    }
    // The same skin in other letters must count as the same thing, which makes its fourth place,
    // while the other game directory is a finding of its own.
    m_tree.Write("base/users/b/cfg/other.ucfg",
                 "[GLOBAL]\r\nNAME=H\r\nSKIN=\\SKINS\\Gone\r\nGAMEDIR=Q:\\Games\\Other\r\n");
    CheckFailure failure;
    const StoreReport report = CheckStore(Base(), {}, failure);
    std::vector<std::string> found;
    for (const Finding& f : report.findings)
        found.push_back(KindName(f.kind) + " " + f.file + " " + std::to_string(f.places));
    // Each finding carries the file that names the thing first, and they stand in the order of
    // those first places: the directory of three profiles, the skin of four, then b's second
    // directory.
    EXPECT_EQ(found, (Kinds{"gamedir-missing users\\a\\cfg\\game.ucfg 3",
                            "skin-missing users\\a\\cfg\\game.ucfg 4",
                            "gamedir-missing users\\b\\cfg\\other.ucfg 1"}));
    // Both missing directories are on Q:, so the one cause holds 2 findings with 3 + 1 = 4 places.
    // The skin is not on that drive and counts only in the total of 3.
    ASSERT_EQ(report.summary.causes.size(), 1u);
    EXPECT_EQ(report.summary.causes[0].drive, 'Q');
    EXPECT_EQ(report.summary.causes[0].findings, 2u);
    EXPECT_EQ(report.summary.causes[0].places, 4u);
    EXPECT_EQ(report.summary.findings, 3u);
    // Index 1 is the skin, which also has 4 places, counted apart from the 4 of the drive.
    EXPECT_NE(Sentence(report.findings[1], ReportLanguage::English).find("Named in 4 places"),
              std::string::npos);
    const std::string text = FormatReport(report, "B", ReportFormat::Text, ReportLanguage::English);
    EXPECT_NE(text.find("Cause: drive Q:"), std::string::npos) << text;
}

// What only several players show together: one name in the login list, one file under two
// players' names (a directory copied with links: its password and name are the other
// player's because the file is, so the link is its one finding).
TEST_F(StoreCheckTest, TwoPlayersUnderOneNameOrWithOneFileAreFoundAtTheSecond) {
    // anna and zoe have passwords bound to their own directories and differ in nothing but that,
    // so the shared NAME is their only fault.
    m_tree.Write("base/users/anna/user.lcfg",
                 "[GLOBAL]\r\nNAME=Anna\r\nPASSWORD=" + StoredFor("pw", "anna") + "\r\n");
    m_tree.Write("base/users/zoe/user.lcfg",
                 "[GLOBAL]\r\nNAME=Anna\r\nPASSWORD=" + StoredFor("pw", "zoe") + "\r\n");
    m_tree.Write("base/users/anna/cfg/race.ucfg",
                 "[GLOBAL]\r\nNAME=R\r\nGAMEDIR=" + m_tree.Text("games/race") + "\r\n");
    // The directory has to exist first, because create_hard_link does not make the folders above
    // the new link.
    m_tree.MakeDir("base/users/boris/cfg");
    // Through the link boris has anna's NAME and a password bound to anna's directory. Taken
    // alone, these would be a duplicate name and password-other-directory; only the links may be
    // found.
    for (const char* file : {"user.lcfg", "cfg/race.ucfg"})
        std::filesystem::create_hard_link(m_tree.Host(std::string("base/users/anna/") + file),
                                          m_tree.Host(std::string("base/users/boris/") + file));
    CheckFailure failure;
    const StoreReport report = CheckStore(Base(), {}, failure);
    std::vector<std::string> found;
    for (const Finding& f : report.findings)
        found.push_back(KindName(f.kind) + " " + f.file + " " + f.other);
    // `other` points to the first holder: a file for a link, the player's directory for a name.
    // anna comes first and has no finding herself.
    EXPECT_EQ(found, (Kinds{"hard-link users\\boris\\user.lcfg users\\anna\\user.lcfg",
                            "hard-link users\\boris\\cfg\\race.ucfg users\\anna\\cfg\\race.ucfg",
                            "player-name-duplicate users\\zoe\\user.lcfg \\users\\anna"}));
}

// Findings go out as they are made, and a sink that cannot take one ends the check.
TEST_F(StoreCheckTest, FindingsGoToTheSinkAsTheyAreMadeAndItsFailureEndsTheCheck) {
    // Each empty password gives exactly one finding, so four players make four calls of the sink.
    for (const char* dir : {"a", "b", "c", "d"})
        Player(dir, "");
    std::vector<std::string> seen;
    CheckFailure failure;
    // This form hands each finding to the sink and returns only the summary, whose count must
    // agree with the calls.
    const StoreSummary summary = CheckStore(
        Base(), {}, [&](const Finding& f) { seen.push_back(f.player); }, failure);
    EXPECT_EQ(seen, (Kinds{"\\users\\a", "\\users\\b", "\\users\\c", "\\users\\d"}));
    EXPECT_EQ(summary.findings, 4u);
    std::size_t taken = 0;
    // The sink's exception has to come out of CheckStore unchanged. The store has four findings,
    // so a count that stays at 2 proves that none was handed over after the throw.
    EXPECT_THROW(CheckStore(
                     Base(), {},
                     [&](const Finding&) {
                         if (++taken == 2)
                             throw std::runtime_error("output closed");
                     },
                     failure),
                 std::runtime_error);
    EXPECT_EQ(taken, 2u);
}

// Texts from the store reach scripts unbroken: JSON escapes, TSV keeps one line a finding.
TEST(CheckReportTest, NamesWithQuotesTabsAndLineBreaksStayInsideTheirField) {
    // The finding is made by hand, since Windows allows neither a quote nor a tab in a file name.
    // It is filled by position, so a change in the order of Finding's fields would put these texts
    // in other columns.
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
    // Two line ends are one line beside the finding's own; the break inside the value would make a
    // third. Twelve tabs are six a line, and the raw tab of the file name would be a thirteenth.
    EXPECT_EQ(std::count(tsv.begin(), tsv.end(), '\n'), 2) << tsv;
    EXPECT_EQ(std::count(tsv.begin(), tsv.end(), '\t'), 12) << tsv;
}

// A file that is there but cannot be read says why, in the words every file failure has,
// so the advice can be taken for the right cause.
TEST_F(StoreCheckTest, AnUnreadableProfileSaysWhyInTheFailuresOwnWords) {
    m_tree.MakeDir("base/users/anna/user.lcfg");  // a directory where the profile should be
    StoreCheckOptions options;
    options.players = {"anna"};
    CheckFailure failure = CheckFailure::None;
    const StoreReport report = CheckStore(Base(), options, failure);
    // An ASSERT, because the next line takes a reference to the first finding, which must exist.
    ASSERT_EQ(report.findings.size(), 1u);
    const Finding& f = report.findings[0];
    EXPECT_EQ(KindName(f.kind), "profile-unreadable");
    // The failure is dereferenced right below, so the test has to stop here if the finding carries
    // none.
    ASSERT_TRUE(f.failure);
    EXPECT_EQ(f.failure->reason, platform::FileFailure::Reason::NotRegularFile);
    // The report and the platform have separate language types; each pair sets the same language
    // in both, and the sentence must hold the platform's own text word for word.
    for (const auto [language, words] :
         {std::pair{ReportLanguage::Russian, platform::Language::Russian},
          {ReportLanguage::English, platform::Language::English}}) {
        const std::string sentence = Sentence(f, language);
        EXPECT_NE(sentence.find(platform::FailureText(f.failure->reason, words)), std::string::npos)
            << sentence;
    }
}

}  // namespace
