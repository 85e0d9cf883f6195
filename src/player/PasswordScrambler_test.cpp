#include "player/PasswordScrambler.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/IniFile.h"
#include "testing/TempTree.h"

namespace {

using testing_support::Cp;

TEST(PasswordScramblerTest, AlphabetsAreTwoDerangedOrdersOfTheRepertoire) {
    ASSERT_EQ(kAlphabetPlain.size(), 85u);
    ASSERT_EQ(kAlphabetStored.size(), 85u);
    std::string repertoire;
    // The codes 33 to 126 are the 94 printable ASCII characters without the blank; the nine left
    // out below bring them to 85.
    for (int c = 33; c < 127; ++c) {
        if (std::string_view("\"'=?[\\]`~").find(static_cast<char>(c)) == std::string_view::npos) {
            repertoire += static_cast<char>(c);
        }
    }
    ASSERT_EQ(repertoire.size(), 85u);
    // A set drops duplicates, so equality with the 85-character repertoire, together with the size
    // of 85 checked above, proves that each character occurs once.
    EXPECT_EQ(std::set<char>(kAlphabetPlain.begin(), kAlphabetPlain.end()),
              std::set<char>(repertoire.begin(), repertoire.end()));
    EXPECT_EQ(std::set<char>(kAlphabetStored.begin(), kAlphabetStored.end()),
              std::set<char>(repertoire.begin(), repertoire.end()));
    for (std::size_t i = 0; i < 85; ++i)
        EXPECT_NE(kAlphabetPlain[i], kAlphabetStored[i]) << i;
}

TEST(PasswordScramblerTest, EveryKeyTextOfTheRepertoireRoundTripsChangingEveryCharacter) {
    const std::string all(kAlphabetPlain);
    for (const std::string& key : {all, std::string("usersanna"), std::string("Secret1!usersanna"),
                                   std::string("secret1!usersanna")}) {
        const std::string stored = ScramblePassword(key);
        ASSERT_EQ(stored.size(), key.size());
        for (std::size_t i = 0; i < key.size(); ++i)
            EXPECT_NE(stored[i], key[i]);
        EXPECT_EQ(UnscramblePassword(stored), key);
    }
    // The two keys differ only in the case of the first letter, so upper and lower case must count
    // as different.
    EXPECT_NE(ScramblePassword("Secret1!usersanna"), ScramblePassword("secret1!usersanna"));
}

TEST(PasswordScramblerTest, KeyTextDropsTheDirectorySeparators) {
    EXPECT_EQ(PasswordKeyText("", "\\users\\anna"), "usersanna");
    EXPECT_EQ(PasswordKeyText("pw", "\\users\\user_0502143015"), "pwusersuser_0502143015");
}

TEST(PasswordScramblerTest, CharactersOutsideTheRepertoireGiveTheUnformattedLiteral) {
    // Each text holds at least one character outside the repertoire: a blank, a question mark,
    // Cyrillic letters, a quote, a backslash or a tilde. One is enough to replace the whole
    // result.
    for (const std::string& key : {std::string("pass word"), std::string("abc?"), Cp("пароль"),
                                   std::string("a\"b"), std::string("x\\y"), std::string("~")}) {
        EXPECT_EQ(ScramblePassword(key), kUnformattedPassword) << key;
    }
    EXPECT_EQ(ScramblePassword(""), "");
}

TEST(PasswordScramblerTest, UnscramblingNeverFails) {
    EXPECT_EQ(UnscramblePassword(""), "");
    const std::string back = UnscramblePassword(kUnformattedPassword);
    ASSERT_EQ(back.size(), 19u);
    // "unformated" fills positions 0 to 9, so the blank stands at position 10.
    EXPECT_EQ(back[10], kAlphabetPlain[0]);  // the blank is not a stored character
    EXPECT_EQ(back.substr(0, 10), UnscramblePassword("unformated"));
}

TEST(PasswordScramblerTest, OnlyTwoDerangedOrdersOfTheRepertoireAreValidAlphabets) {
    const std::string plain(kAlphabetPlain), stored(kAlphabetStored);
    // No character occurs twice in `plain`, so no character equals its right neighbour, and a
    // shift by one place changes every position.
    std::string rotated = plain.substr(1) + plain[0];  // differs everywhere from `plain`
    std::string fixedPoint = stored;
    // A swap keeps all 85 characters, so this pair fails only on the rule that no position may
    // agree.
    std::swap(fixedPoint[0], fixedPoint[std::string(stored).find(plain[0])]);  // plain[0] stays put
    std::string duplicate = stored;
    // Overwriting a character loses it from the repertoire while the length stays 85, so the
    // length check alone would not catch this.
    duplicate[1] = duplicate[0];
    std::string foreign = stored;
    foreign[3] = ' ';
    struct Case {
        std::string plain, stored;
        bool valid;
    } cases[] = {
        {plain, stored, true},
        {plain, rotated, true},
        {plain, plain, false},
        {plain, fixedPoint, false},
        {plain, duplicate, false},
        {plain, foreign, false},
        {plain, stored.substr(1), false},
        {"", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AreValidAlphabets(c.plain, c.stored), c.valid) << c.stored;
}

TEST(PasswordScramblerTest, APasswordMovedToAnotherDirectoryPassesThereAndOnlyThere) {
    const PasswordAlphabets alphabets{std::string(kAlphabetPlain), std::string(kAlphabetStored)};
    const std::string stored = StoredPasswordFor("pw1!", "\\users\\anna", alphabets);
    EXPECT_EQ(stored, ScramblePassword("pw1!usersanna"));
    EXPECT_TRUE(PasswordMatches(stored, "pw1!", "\\users\\anna"));

    const std::optional<std::string> moved =
        StoredPasswordMoved(stored, "\\users\\anna", "\\users\\anna2", alphabets);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(PasswordMatches(*moved, "pw1!", "\\users\\anna2"));
    EXPECT_FALSE(PasswordMatches(*moved, "pw1!", "\\users\\anna"));
    // The empty password moves too.
    const std::optional<std::string> empty = StoredPasswordMoved(
        StoredPasswordFor("", "\\users\\anna", alphabets), "\\users\\anna", "\\users\\b", alphabets);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(PasswordMatches(*empty, "", "\\users\\b"));

    // Forms that admit no password of the first directory have nothing to move.
    for (const std::string& bad : {std::string(kUnformattedPassword), std::string(),
                                   StoredPasswordFor("pw1!", "\\users\\boris", alphabets)}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(StoredPasswordMoved(bad, "\\users\\anna", "\\users\\x", alphabets));
    }
}

// The rule says beforehand what a save and a later login would find: a password it lets
// through opens the profile after a round trip through the file, one it refuses would not.
TEST(PasswordScramblerTest, APasswordIsRefusedExactlyWhenItsStoredFormWouldLockThePlayerOut) {
    const PasswordAlphabets alphabets{std::string(kAlphabetPlain), std::string(kAlphabetStored)};
    const std::string longest(254 - std::string("usersanna").size(), 'a');
    const struct {
        std::string typed, dir;
        PasswordFault fault;
    } cases[] = {
        {"Secret1!", "\\users\\anna", PasswordFault::None},
        {"", "\\users\\anna", PasswordFault::None},
        {longest, "\\users\\anna", PasswordFault::None},
        {longest + "a", "\\users\\anna", PasswordFault::TooLong},
        {Cp("пароль1"), "\\users\\anna", PasswordFault::Character},
        {"my pass", "\\users\\anna", PasswordFault::Character},
        {"a b", "users\\user_0502143015", PasswordFault::Character},
        {"why?", "\\users\\anna", PasswordFault::Character},
        {"tab\t", "\\users\\anna", PasswordFault::Character},
        // The directory is part of every stored form: its fault comes first.
        {"Secret1!", "\\users\\anna maria", PasswordFault::DirectoryName},
        {"", "\\users\\anna maria", PasswordFault::DirectoryName},
        {"a b", Cp("\\users\\анна"), PasswordFault::DirectoryName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed + " for " + c.dir);
        EXPECT_EQ(StoredPasswordFault(c.typed, c.dir), c.fault);
        const std::string file =
            "[GLOBAL]\r\nPASSWORD=" + StoredPasswordFor(c.typed, c.dir, alphabets) + "\r\n";
        const std::string stored = platform::ReadIniText(file, "GLOBAL", "PASSWORD");
        EXPECT_EQ(PasswordMatches(stored, c.typed, c.dir), c.fault == PasswordFault::None);
    }
}

}  // namespace
