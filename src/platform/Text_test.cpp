/*
 * Checks the text conversions and string rules against literal inputs and results. Cyrillic
 * letters, symbols and emoji stand in the source as UTF-8, while CP1251 text is written in hex
 * escapes or made by Utf8ToCp1251, so the lower-casing cases rest on that conversion being right.
 * The tests share no state and can run in any order.
 */
#include "platform/Text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(TextTest, EveryCp1251ByteRoundTripsThroughUtf8) {
    std::string all;
    // Builds the 255 bytes from 1 to 255. Among them is 0x98, which has to come back through
    // U+0098.
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(all)), all);
    EXPECT_TRUE(FitsCp1251(Cp1251ToUtf8(all)));
}

TEST(TextTest, ConvertsKnownCharacters) {
    struct Case {
        const char* cp1251;
        const char* utf8;
    } cases[] = {
        {"\xC0\xDF\xE0\xFF", "АЯая"},
        {"\xA8\xB8", "Ёё"},
        {"\xB9", "№"},
        {"\x88", "€"},
        {"\x85", "…"},
        {"abc", "abc"},
    };
    for (const auto& c : cases) {
        // Both directions are held against the same literals, since a round trip alone would pass
        // if two tables shared one mistake.
        EXPECT_EQ(Cp1251ToUtf8(c.cp1251), c.utf8) << c.utf8;
        EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
    }
}

TEST(TextTest, WhatCp1251LacksBecomesQuestionMark) {
    EXPECT_EQ(Utf8ToCp1251("a中b"), "a?b");
    EXPECT_EQ(Utf8ToCp1251("😀"), "?");
    // A valid character of two UTF-8 bytes gives one "?", because the count follows characters and
    // not bytes.
    EXPECT_EQ(Utf8ToCp1251("é"), "?");
    // Broken UTF-8: a lone continuation byte, a cut sequence, an overlong form.
    EXPECT_EQ(Utf8ToCp1251("x\x80y"), "x?y");
    // 0xD0 announces a second byte that the end of the text cuts off; the unfinished sequence
    // counts as one "?".
    EXPECT_EQ(Utf8ToCp1251("x\xD0"), "x?");
    // 0xC0 cannot begin a valid sequence, which leaves 0xAF as a lone continuation byte, so each
    // gives its own "?".
    EXPECT_EQ(Utf8ToCp1251("\xC0\xAF"), "??");
    EXPECT_FALSE(FitsCp1251("a中b"));
    EXPECT_TRUE(FitsCp1251("Анна"));
}

TEST(TextTest, EveryCp1251ByteRoundTripsThroughUtf16AsUtf8Does) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    const std::u16string wide = Cp1251ToUtf16(all);
    // One CP1251 byte makes exactly one UTF-16 unit. A different size ends the test here, as the
    // comparisons below would only repeat the failure.
    ASSERT_EQ(wide.size(), all.size());
    EXPECT_EQ(Utf16ToCp1251(wide), all);
    EXPECT_TRUE(FitsCp1251(std::u16string_view(wide)));
    // The way through UTF-16 and the direct way must meet in the same UTF-8, and the next line
    // checks the road back.
    EXPECT_EQ(Utf16ToUtf8(wide), Cp1251ToUtf8(all));
    EXPECT_EQ(Utf8ToUtf16(Cp1251ToUtf8(all)), wide);
    EXPECT_EQ(Cp1251ToUtf16("\\users\\\xC0\xED\xED\xE0"), u"\\users\\Анна");
}

TEST(TextTest, Utf16ThatCp1251LacksBecomesOneQuestionMarkPerCharacter) {
    struct Case {
        std::u16string utf16;
        std::string cp1251;
        bool fits;
    } cases[] = {
        {u"a中b", "a?b", false},
        {u"\U0001F600", "?", false},  // a surrogate pair is one character
        {std::u16string(u"x") + char16_t(0xD800) + u"y", "x?y", false},  // lone high surrogate
        {std::u16string(u"x") + char16_t(0xDC00), "x?", false},          // lone low surrogate
        {std::u16string(1, char16_t(0xD83D)), "?", false},               // cut pair at the end
        {u"Ёж №€", "\xA8\xE6 \xB9\x88", true},
        {u"", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16ToCp1251(c.utf16), c.cp1251) << c.cp1251;
        EXPECT_EQ(FitsCp1251(std::u16string_view(c.utf16)), c.fits) << c.cp1251;
    }
}

TEST(TextTest, Utf8AndUtf16AreTheSameTextAndBrokenBytesBecomeReplacements) {
    const std::string text = "Анна 中 😀 x";
    EXPECT_EQ(Utf8ToUtf16(text), u"Анна 中 😀 x");
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    // A hex escape swallows each hex digit that follows it; "y" is not one, so \x80 ends where it
    // should. Keep this in mind when changing the letters.
    EXPECT_EQ(Utf8ToUtf16("x\x80y\xD0"), u"x\uFFFDy\uFFFD");
    // EF BF BD is U+FFFD in UTF-8.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(u"a") + char16_t(0xDC00)), "a\xEF\xBF\xBD");
}

TEST(TextTest, LowerCasesAsciiAndCyrillicCapitalsOnly) {
    EXPECT_EQ(LowerCp1251(Utf8ToCp1251("USER:Анна ЁЖ Ђ Ї І Ў Ґ 123 ё")),
              Utf8ToCp1251("user:анна ёж ђ ї і ў ґ 123 ё"));
    // Every capital maps to a small letter that maps to itself.
    for (int b = 0; b < 256; ++b) {
        // For example 0xC0 (А) gives 0xE0 (а), and 0xE0 must then give itself.
        const char lower = LowerCp1251(static_cast<char>(b));
        EXPECT_EQ(LowerCp1251(lower), lower) << b;
    }
    EXPECT_TRUE(EqualsNoCaseCp1251(Utf8ToCp1251("GLOBAL Имя"), Utf8ToCp1251("global иМЯ")));
    // The first four letters agree, so only the length tells the two apart.
    EXPECT_FALSE(EqualsNoCaseCp1251("NAME", "NAMES"));
}

TEST(TextTest, ReplaceIsExactLeftToRightWithoutOverlaps) {
    struct Case {
        std::string text, from, to, expected;
        int count;
    } cases[] = {
        {"aaaa", "aa", "b", "bb", 2},
        {"aaa", "aa", "b", "ba", 1},
        {"D:\\Games\\Race\\bin\\race.exe", "D:\\Games\\Race", "%GAMEDIR%",
         "%GAMEDIR%\\bin\\race.exe", 1},
        {"d:\\games\\race\\x.exe", "D:\\Games\\Race", "%GAMEDIR%", "d:\\games\\race\\x.exe", 0},
        {"abc", "", "x", "abc", 0},
        {"%GAMEDIR%\\a=%GAMEDIR%\\b", "%GAMEDIR%", "", "\\a=\\b", 2},
        {"xyx", "x", "xx", "xxyxx", 2},
    };
    // Each row is copied because Replace edits its text in place. In "aaa" the match at 0 moves
    // the search to 2, where one "a" is left: "ba", count 1. In "xyx" the inserted "xx" is not
    // searched again, or the replacing would not end.
    for (auto c : cases) {
        EXPECT_EQ(Replace(c.text, c.from, c.to), c.count) << c.expected;
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(TextTest, SplitAtTakesFirstOccurrence) {
    struct Case {
        std::string text, sep;
        SplitPart part;
        std::string expected;
    } cases[] = {
        {"\\users\\anna=Anna", "=", SplitPart::Before, "\\users\\anna"},
        {"\\users\\anna=Anna", "=", SplitPart::After, "Anna"},
        {"a=b=c", "=", SplitPart::After, "b=c"},
        {"a=b=c", "=", SplitPart::Before, "a"},
        {"none", "=", SplitPart::Before, "none"},
        {"none", "=", SplitPart::After, "none"},
        // A longer separator leaves its other characters in front of the part after.
        {"Winter=D:\\base\\skins\\winter", "\\skin", SplitPart::After, "skins\\winter"},
        {"=x", "=", SplitPart::Before, ""},
        {"x=", "=", SplitPart::After, ""},
    };
    // For a text that is not empty, an empty result means that the separator was found with
    // nothing on that side; a text without it comes back whole.
    for (const auto& c : cases)
        EXPECT_EQ(SplitAt(c.text, c.sep, c.part), c.expected) << c.text;
}

}  // namespace
}  // namespace platform
