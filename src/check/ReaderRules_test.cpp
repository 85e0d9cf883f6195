// What Windows and the launcher make of texts, names and paths the editor never judges.

#include "check/ReaderRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(ReaderRulesTest, TheFormOfAFilesTextIsToldFromItsFirstBytes) {
    struct Case {
        // A std::string built from an s literal keeps its embedded NULs; from a plain literal the
        // UTF-16 row without a mark would shrink to "[" and be Other.
        std::string bytes;
        TextForm form;
    } cases[] = {
        {"[GLOBAL]\r\nNAME=\xC0\xED\xED\xE0\r\n", TextForm::Other},
        {"\xEF\xBB\xBF[GLOBAL]\r\n", TextForm::Utf8WithMark},
        {"\xFF\xFE[\0G\0"s, TextForm::Utf16WithMark},
        {"\xFE\xFF\0[\0G"s, TextForm::Utf16WithMark},
        {"[\0G\0L\0O\0B\0A\0L\0]\0"s, TextForm::Utf16},
        {"[GLOBAL]\r\nNAME=a\0b\r\n"s, TextForm::Other},
        {"", TextForm::Other},
    };
    // The row with a single NUL guards the threshold: 1 in 20 bytes is far below a quarter, so a
    // stray NUL does not make a file UTF-16.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(TextFormOf(c.bytes), c.form);
    }
}

TEST(ReaderRulesTest, CyrillicInUtf8IsToldFromCodePage1251) {
    EXPECT_TRUE(HoldsUtf8Cyrillic("\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0"));  // "Анна" in UTF-8
    // One Cyrillic letter after ASCII is enough: D0 93 decodes to 0x413.
    EXPECT_TRUE(HoldsUtf8Cyrillic("Race \xD0\x93"));
    EXPECT_FALSE(HoldsUtf8Cyrillic("\xC0\xED\xED\xE0"));  // "Анна" in code page 1251
    EXPECT_FALSE(HoldsUtf8Cyrillic("\xD0\xCE"));          // "РО": no continuation byte
    // C3 A9 decodes to 0xE9, valid but below the Cyrillic range that starts at 0x400.
    EXPECT_FALSE(HoldsUtf8Cyrillic("caf\xC3\xA9"));       // UTF-8, but no Cyrillic
    EXPECT_FALSE(HoldsUtf8Cyrillic("plain"));
}

TEST(ReaderRulesTest, NamesWindowsCannotOpen) {
    for (const char* name : {"an:na", "CON", "con.txt", "Nul", "COM1", "lpt9.log", "trailing ",
                             "dot.", "a?b", "a*b", "a<b", "a|b", "a\"b", "tab\tname"})
        EXPECT_FALSE(WindowsOpensName(name)) << name;
    // Near misses of the device rule: "COM10" is five characters long, "com0" has a digit outside
    // 1 to 9, "LPT" has none, and ".hidden" has an empty stem. The last name checks that CP1251
    // letters pass the control character test.
    for (const char* name : {"anna", "console", "COM10", "com0", "LPT", "a b", ".hidden",
                             "race.v2.ucfg", "\xC2\xE0\xF1\xFF"})
        EXPECT_TRUE(WindowsOpensName(name)) << name;
}

TEST(ReaderRulesTest, PathsThatClimbOutAndSystemFolders) {
    EXPECT_TRUE(StaysInside("\\anna\\race.cfg"));
    EXPECT_TRUE(StaysInside("\\anna\\..\\boris\\race.cfg"));
    EXPECT_FALSE(StaysInside("\\anna\\..\\..\\Windows\\win.ini"));
    EXPECT_FALSE(StaysInside("\\..\\x"));
    // "a" is added, "." skipped, the first ".." removes "a" and the second finds nothing left to
    // remove. Forward slashes separate names too.
    EXPECT_FALSE(StaysInside("/a/./../../x"));

    EXPECT_EQ(FoldedAbsolute("D:\\Games\\Race\\..\\..\\Windows\\win.ini"), "D:\\Windows\\win.ini");
    // Two of the three climbs are surplus; the drive stays, and its root gets the backslash back.
    EXPECT_EQ(FoldedAbsolute("D:\\Games\\..\\..\\.."), "D:\\");
    EXPECT_EQ(FoldedAbsolute("relative\\x"), std::nullopt);

    for (const char* path :
         {"C:\\Windows\\system32\\x.dll", "c:/WINDOWS/win.ini", "D:\\Program Files\\Game\\x.cfg",
          "C:\\Program Files (x86)\\x", "C:\\ProgramData\\x", "C:\\Games\\..\\Windows\\x",
          "%SystemRoot%\\x.ini", "%windir%\\x", "\\\\server\\c$\\Windows\\x"})
        EXPECT_TRUE(InSystemFolder(path)) << path;
    // Whole names are compared, so "Windows Games" is not "windows". On the share the third name
    // is "games", and a path without a drive or a listed variable is never in a system folder.
    for (const char* path : {"D:\\Games\\Race\\race.cfg", "C:\\Windows Games\\x",
                             "\\\\server\\share\\games\\x", "race.cfg", "%GAMEDIR%\\x"})
        EXPECT_FALSE(InSystemFolder(path)) << path;
}

}  // namespace
