/*
 * Checks the plain rules behind a player profile on small inputs: how a number is read from text,
 * how the player directory is cut out of a path, how a stamp is worded, and how INI text becomes a
 * profile and is written back. The first three compare results in memory; the last goes through
 * files in a temporary tree and compares the written file to the byte.
 */
#include "player/PlayerProfile.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/IniFile.h"
#include "testing/TempTree.h"

namespace {

// Text that does not start with a digit counts as 0, so a sign or a leading blank is enough to
// lose the number, and a value too large for an int stops at INT_MAX.
TEST(PlayerProfileRules, NumbersAreTheLeadingDigits) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"12", 12},
                 {"12abc", 12},
                 {"012", 12},
                 {"-1", 0},
                 {"x5", 0},
                 {"", 0},
                 {" 5", 0},
                 {"7x", 7},
                 {"2147483647", INT_MAX},
                 {"99999999999", INT_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseLeadingNumber(c.text), c.value) << c.text;
}

TEST(PlayerProfileRules, PlayerDirectoryComesFromThePathAfterBase) {
    struct Case {
        const char* path;
        const char* dir;
    } cases[] = {
        {"D:\\launcher\\base\\users\\anna\\user.lcfg", "\\users\\anna"},
        {"\\srv\\base\\users\\user_0502143015\\user.lcfg", "\\users\\user_0502143015"},
        {"D:\\launcher\\base\\users\\anna\\other.lcfg", "\\users\\anna\\other.lcfg"},
        // Without "\base" the length arithmetic keeps all but the first four characters.
        {"D:\\games\\users\\anna\\user.lcfg", "ames\\users\\anna"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerDirFromPath(c.path), c.dir) << c.path;
}

TEST(PlayerProfileRules, StampHasDateTimeComputerAndUser) {
    EXPECT_EQ(PlayerStamp(testing_support::LocalTime(2006, 5, 2, 14, 30, 15), "CLUB07", "admin"),
              "02-05-2006 14:30:15 on Computer:CLUB07 User:admin");
}

// A profile read and saved again keeps its values, written as the seven keys in their
// order with the numbers as read.
TEST(PlayerProfileRules, AProfileIsParsedAndFormedKeyByKey) {
    testing_support::TempTree tree;
    tree.Write("user.lcfg",
               "[global]\r\nlog=7x\r\nNAME = Anna \r\nACCESS=-3\r\nPASSWORD=\"p w\"\r\n"
               "SKIN_DEFAULT=\\skins\\winter\r\nLASTLOGON=then\r\n");
    // The lower-case section and key still match, blanks around "Anna" go, and the missing CREATED
    // reads as empty.
    const PlayerProfileData data = ParsePlayerProfile(IniSnapshot(tree.Text("user.lcfg")));
    EXPECT_EQ(data.name, "Anna");
    EXPECT_EQ(data.password, "p w");
    EXPECT_EQ(data.skin, "\\skins\\winter");
    EXPECT_EQ(data.lastLogon, "then");
    EXPECT_EQ(data.created, "");
    EXPECT_EQ(data.logFlag, 7);
    EXPECT_EQ(data.access, 0);

    ASSERT_TRUE(platform::WriteProfileStrings(tree.Text("new.lcfg"),
                                              BuildPlayerProfileWrites(data).writes));
    EXPECT_EQ(tree.Read("new.lcfg"),
              "[GLOBAL]\r\nNAME=Anna\r\nPASSWORD=p w\r\nSKIN_DEFAULT=\\skins\\winter\r\n"
              "LASTLOGON=then\r\nCREATED=\r\nLOG=7\r\nACCESS=0\r\n");
}

}  // namespace
