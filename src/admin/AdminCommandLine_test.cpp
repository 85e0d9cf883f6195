/*
 * Checks the reading of command lines from the words to the finished result, without running a
 * command. A helper splits a line of text into arguments and passes them to ParseAdminCommandLine.
 * One test looks at the fields that accepted lines fill in; the other goes through a table of
 * lines that have to be refused, each with a part of the reason expected.
 */
#include "admin/AdminCommandLine.h"

#include <gtest/gtest.h>

#include <sstream>

#include "testing/TempTree.h"

namespace {

using testing_support::Cp;

// Splits at white space and knows no quotes, so an empty argument or one holding a blank cannot be
// written this way.
ParsedCommandLine Parse(const std::string& words) {
    std::vector<std::string> args;
    std::istringstream in(words);
    for (std::string w; in >> w;)
        args.push_back(Cp(w));
    return ParseAdminCommandLine(args);
}

TEST(AdminCommandLineTest, ACommandIsReadWithItsTargetsAndArguments) {
    const ParsedCommandLine add =
        Parse("--lang en add-game race.ucfg --all --except anna --from boris --replace --apply");
    // An assertion, so a refused line ends the test here and prints its reason instead of failing
    // at every field below.
    ASSERT_EQ(add.what, ParsedCommandLine::What::Run) << add.error.english;
    const AdminCommand& c = add.command;
    EXPECT_EQ(c.kind, AdminCommandKind::AddGame);
    EXPECT_EQ(c.language, platform::Language::English);
    EXPECT_TRUE(c.apply);
    EXPECT_TRUE(c.targets.all);
    EXPECT_EQ(c.targets.except, std::vector<std::string>{"anna"});
    EXPECT_EQ(c.file, "race.ucfg");
    EXPECT_EQ(c.from, "boris");
    EXPECT_TRUE(c.replace);
    // The journal and the log name the command without how it was shown or applied.
    EXPECT_EQ(c.text, "add-game race.ucfg --all --except anna --from boris --replace");

    const AdminCommand set =
        Parse("--format json set-game race.ucfg name=Гонки GAMEDIR=E:\\Games --player anna")
            .command;
    EXPECT_TRUE(set.json);
    // Has to hold before the elements are read by index below.
    ASSERT_EQ(set.values.size(), 2u);
    // The key was typed as "name"; the table's spelling is what gets stored.
    EXPECT_EQ(set.values[0].key, "NAME");
    EXPECT_EQ(set.values[0].value, Cp("Гонки"));
    EXPECT_EQ(set.values[1].key, "GAMEDIR");

    const AdminCommand move =
        Parse("move-dir D:/Games/race/ E:\\race --game race.ucfg --all").command;
    // The slashes were turned round and the closing one dropped.
    EXPECT_EQ(move.oldDir, "D:\\Games\\race");
    EXPECT_EQ(move.newDir, "E:\\race");
    EXPECT_EQ(move.file, "race.ucfg");

    EXPECT_EQ(Parse("undo 20261216-140309-00").command.id, "20261216-140309-00");
    EXPECT_EQ(Parse("compare anna --against boris").command.against, "boris");
    EXPECT_EQ(Parse("--help").what, ParsedCommandLine::What::Help);
    // The version is asked for after a command, and still wins over it.
    EXPECT_EQ(Parse("list --version").what, ParsedCommandLine::What::Version);
}

// Each line breaks one rule, and most of the rules Check applies have a line here.
TEST(AdminCommandLineTest, WhatCannotRunIsRefusedWithTheReason) {
    struct Case {
        const char* words;
        const char* says;  // part of the English reason
    };
    // The lines do not ask for English, yet the English reason can be tested, since a refusal
    // carries both languages.
    const Case cases[] = {
        {"", "no command given"},
        {"frobnicate", "unknown command"},
        {"add-game race.ucfg", "no players named"},
        {"add-game race.ucfg --all --player anna", "--all and --player together"},
        {"remove-game race.ucfg --player anna --except boris", "--except goes only with --all"},
        {"add-game cfg\\race.ucfg --all", "a plain name of a game file"},
        {"add-game race.cfg --all", "a plain name of a game file"},
        {"remove-game ..\\x.ucfg --all", "a plain name of a game file"},
        {"add-game race.ucfg --player ../anna", "a player is named by its directory"},
        {"add-game race.ucfg --all --from a/b", "a player is named by its directory"},
        {"set-game race.ucfg --all", "missing arguments"},
        {"set-game race.ucfg PASSWORD=x --all", "KEY=VALUE is needed"},
        {"set-game race.ucfg NAME --all", "KEY=VALUE is needed"},
        {"set-game race.ucfg NAME=a name=b --all", "given twice"},
        {"move-dir D:\\a --all", "missing arguments"},
        {"move-dir D:\\a d:/A/ --all", "are the same"},
        {"move-dir \\ D:\\x --all", "cannot be empty"},
        {"list --apply", "--apply does not go with list"},
        {"history --all", "--all does not go with history"},
        {"password anna --player anna", "--player does not go with password"},
        {"password", "missing arguments"},
        {"list extra", "too many arguments"},
        {"remove-game race.ucfg --all --replace", "--replace does not go with remove-game"},
        {"compare --against anna", "--against compares one player"},
        {"undo 42", "no change ID"},
        {"add-game race.ucfg --all --bogus", "unknown or incomplete argument"},
        {"add-game race.ucfg --all --player", "unknown or incomplete argument"},
    };
    for (const Case& c : cases) {
        const ParsedCommandLine parsed = Parse(c.words);
        EXPECT_EQ(parsed.what, ParsedCommandLine::What::Error) << c.words;
        EXPECT_NE(parsed.error.english.find(c.says), std::string::npos)
            << c.words << ": " << parsed.error.english;
        // The Russian wording is not compared; it only has to be there.
        EXPECT_FALSE(parsed.error.russian.empty()) << c.words;
    }
    // The refused word itself has to appear in the message, not just the general reason.
    EXPECT_NE(Parse("--lang en frobnicate").error.english.find("frobnicate"), std::string::npos);
}

}  // namespace
