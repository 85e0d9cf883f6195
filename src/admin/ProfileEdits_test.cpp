/*
 * Table-driven tests of the text edits on game profiles. Profiles go in as whole strings and come
 * out as whole strings, so a stray change to a blank, a quote, a line end or a neighbouring
 * section fails a case just as a wrong value does. Edited values are also read back through the
 * platform's INI reader, which ties the edit to the value the program will really see. Cyrillic
 * literals pass through Cp first, because the functions work on CP1251 bytes and not on the
 * source's UTF-8.
 */
#include "admin/ProfileEdits.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/IniFile.h"
#include "testing/TempTree.h"

namespace {

using testing_support::Cp;

TEST(ProfileEditsTest, AGameFileIsAPlainNameTheGameListShows) {
    struct Case {
        const char* name;
        bool game;
    };
    // The rule looks at the first dot, not the last: "race.v2.ucfg" fails because the text after
    // its first dot is "v2.ucfg". ".ucfg" does have "ucfg" after its first dot and is still
    // refused, since nothing stands before it. The comparison is exact, so "race.UCFG" fails too.
    const Case cases[] = {
        {"race.ucfg", true},
        {"Гонки.ucfg", true},
        {"race", false},
        {"race.UCFG", false},
        {"race.v2.ucfg", false},
        {".ucfg", false},
        {"cfg\\race.ucfg", false},
        {"../race.ucfg", false},
        {"*.ucfg", false},
        {"ra?e.ucfg", false},
        {"C:race.ucfg", false},
        {"a\"b.ucfg", false},
        {"a\tb.ucfg", false},
        {".kestrovin-1-2-3.ucfg", false},
        {"", false},
    };
    // The failure message prints the UTF-8 literal, not the converted bytes, so a Cyrillic name
    // stays readable in the test's output.
    for (const Case& c : cases)
        EXPECT_EQ(IsGameFileName(Cp(c.name)), c.game) << c.name;
}

// Only the value a read takes changes; the rest of its line and every other byte stays.
TEST(ProfileEditsTest, ValuesAreSetInTheirLines) {
    // 300 characters is more than a read returns, so an edit that trusted the length of the value
    // read would leave the tail of the old value behind the new one.
    const std::string kLong(300, 'v');
    struct Case {
        const char* name;
        std::string before;
        std::vector<KeyValue> values;
        std::string after;
    };
    // Line ends differ between cases on purpose: an added key or section must come with "\r\n"
    // where the text uses it, and a replaced value must leave a bare "\n" alone. Where a key or
    // section is repeated, only its first copy may change, because that is the one a read takes.
    const Case cases[] = {
        {"the value only",
         "[GLOBAL]\r\nNAME=Race\r\nURL=u\r\n",
         {{"NAME", "Rally"}},
         "[GLOBAL]\r\nNAME=Rally\r\nURL=u\r\n"},
        {"the key's spelling and the blanks around = stay",
         "[GLOBAL]\r\n name \t= Race  \r\n",
         {{"NAME", "Rally"}},
         "[GLOBAL]\r\n name \t= Rally  \r\n"},
        {"quotes stay quotes",
         "[GLOBAL]\r\nNAME=\" Race \"\r\n",
         {{"NAME", "Rally"}},
         "[GLOBAL]\r\nNAME=\"Rally\"\r\n"},
        {"a value past the read limit is replaced whole",
         "[GLOBAL]\nINFO=" + kLong + "\nURL=u\n",
         {{"INFO", "short"}},
         "[GLOBAL]\nINFO=short\nURL=u\n"},
        {"a missing key is added after the section's keys",
         "[GLOBAL]\r\nNAME=a\r\n[RUN]\r\n",
         {{"URL", "u"}},
         "[GLOBAL]\r\nNAME=a\r\nURL=u\r\n[RUN]\r\n"},
        {"a missing section is appended",
         "[RUN]\r\nRUN0=x\r\n",
         {{"NAME", "n"}},
         "[RUN]\r\nRUN0=x\r\n[GLOBAL]\r\nNAME=n\r\n"},
        {"a value already set stays, quotes and all",
         "[GLOBAL]\r\nNAME = 'Race'\r\n",
         {{"NAME", "Race"}},
         "[GLOBAL]\r\nNAME = 'Race'\r\n"},
        {"several keys, the first line of a repeated key",
         "[GLOBAL]\nNAME=a\nNAME=b\nSKIN=s\n",
         {{"NAME", "x"}, {"SKIN", ""}},
         "[GLOBAL]\nNAME=x\nNAME=b\nSKIN=\n"},
        {"the section's first copy",
         "[GLOBAL]\nNAME=a\n[GLOBAL]\nNAME=b\n",
         {{"NAME", "x"}},
         "[GLOBAL]\nNAME=x\n[GLOBAL]\nNAME=b\n"},
        {"Cyrillic values, names without case",
         Cp("[global]\r\nname=Гонки\r\n"),
         {{"NAME", Cp("Ралли")}},
         Cp("[global]\r\nname=Ралли\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string after = WithValues(c.before, "GLOBAL", c.values);
        EXPECT_EQ(after, c.after);
        // Reading back proves that the edit hit the same line the reader picks. With NAME=a
        // followed by NAME=b, changing the second line would still read as "a" and fail here.
        for (const KeyValue& kv : c.values)
            EXPECT_EQ(platform::ReadIniText(after, "GLOBAL", kv.key), kv.value);
    }
}

TEST(ProfileEditsTest, APathLiesBelowADirectoryOnAWholeNameBoundary) {
    struct Case {
        const char* path;
        const char* dir;
        bool below;
    };
    // A shared prefix is not enough: in "D:\Games\raceOld" the character after the 13 matched ones
    // is "O", and in "race.exe" it is ".", so neither is below. "D:" works as a directory because
    // the "\" of "D:\x" follows it. An empty directory contains nothing, or else every path would
    // match it.
    const Case cases[] = {
        {"D:\\Games\\race", "D:\\Games\\race", true},
        {"D:\\Games\\race\\bin\\race.exe", "D:\\Games\\race", true},
        {"D:\\Games\\race/bin", "D:\\Games\\race", true},
        {"d:\\games\\RACE\\bin", "D:\\Games\\race", true},
        {"D:\\Игры\\Гонки\\x", "d:\\ИГРЫ\\гонки", true},
        {"D:\\Games\\raceOld", "D:\\Games\\race", false},
        {"D:\\Games\\race.exe", "D:\\Games\\race", false},
        {"D:\\Games", "D:\\Games\\race", false},
        {"E:\\Games\\race", "D:\\Games\\race", false},
        {"D:\\x", "D:", true},
        {"anything", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LiesBelow(Cp(c.path), Cp(c.dir)), c.below) << c.path << " below " << c.dir;
    // Both separators at the end go, not just one, and a drive's root loses its own, which gives
    // the form that LiesBelow expects as its directory.
    EXPECT_EQ(DirectoryPath("D:/Games/race//"), "D:\\Games\\race");
    EXPECT_EQ(DirectoryPath("D:\\"), "D:");
}

TEST(ProfileEditsTest, AMovedGameDirectoryIsRenamedInTheProfilesPathsOnly) {
    // The directory stands at the front and ".exe" at the far end, 298 characters in all, so an
    // edit made on a value cut by the read limit would lose the end of the path.
    const std::string kLong = "D:\\Games\\race\\" + std::string(280, 'x') + ".exe";
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    const char* from = "D:\\Games\\race";
    const char* to = "E:\\Play\\race";
    // A match counts only where a path can begin. In the COPY case that is after the second "=" of
    // the line, while in "X:\copies\D:\Games\race\a.exe" the directory follows a "\" and stays.
    // The gap between COPY0 and COPY7 checks that entries are found by their key's form and not by
    // counting up until one is missing.
    const Case cases[] = {
        {"GAMEDIR equal, in another letter case", "[GLOBAL]\r\nGAMEDIR=d:\\games\\Race\r\n",
         "[GLOBAL]\r\nGAMEDIR=E:\\Play\\race\r\n"},
        {"GAMEDIR below, with its own end kept", "[GLOBAL]\r\nGAMEDIR=D:\\Games\\race\\v2\\\r\n",
         "[GLOBAL]\r\nGAMEDIR=E:\\Play\\race\\v2\\\r\n"},
        {"a sibling's name is no path below", "[GLOBAL]\r\nGAMEDIR=D:\\Games\\raceOld\r\n",
         "[GLOBAL]\r\nGAMEDIR=D:\\Games\\raceOld\r\n"},
        {"RUN: quotes, blanks and arguments stay",
         "[RUN]\r\nRUN0 = \"D:\\Games\\race\\bin\\race.exe\" -w D:\\Games\\race\\cfg \r\n",
         "[RUN]\r\nRUN0 = \"E:\\Play\\race\\bin\\race.exe\" -w E:\\Play\\race\\cfg \r\n"},
        {"%GAMEDIR% entries need nothing", "[RUN]\r\nRUN0=%GAMEDIR%\\bin\\race.exe\r\n",
         "[RUN]\r\nRUN0=%GAMEDIR%\\bin\\race.exe\r\n"},
        {"a COPY target after its =",
         "[COPY]\r\nCOPY0=\\anna\\race.cfg=D:\\Games\\race\\race.cfg\r\n",
         "[COPY]\r\nCOPY0=\\anna\\race.cfg=E:\\Play\\race\\race.cfg\r\n"},
        {"a value past the read limit is edited whole", "[RUN]\r\nRUN1=" + kLong + "\r\n",
         "[RUN]\r\nRUN1=E:\\Play\\race\\" + std::string(280, 'x') + ".exe\r\n"},
        {"a path inside a longer one stays", "[RUN]\r\nRUN0=X:\\copies\\D:\\Games\\race\\a.exe\r\n",
         "[RUN]\r\nRUN0=X:\\copies\\D:\\Games\\race\\a.exe\r\n"},
        {"keys other than the lists' and other sections stay",
         "[RUN]\r\nNOTE=D:\\Games\\race\r\n[OTHER]\r\nRUN0=D:\\Games\\race\r\n[GLOBAL]\r\nURL=D:"
         "\\Games\\race\r\n",
         "[RUN]\r\nNOTE=D:\\Games\\race\r\n[OTHER]\r\nRUN0=D:\\Games\\race\r\n[GLOBAL]\r\nURL=D:"
         "\\Games\\race\r\n"},
        {"every entry of the lists, past their end too",
         "[COPY]\r\nCOPY0=\r\nCOPY7=\\a=D:\\Games\\race\\a\r\n",
         "[COPY]\r\nCOPY0=\r\nCOPY7=\\a=E:\\Play\\race\\a\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WithGameDirMoved(c.before, from, to), c.after);
    }
}

}  // namespace
