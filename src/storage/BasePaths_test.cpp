#include "storage/BasePaths.h"

#include <gtest/gtest.h>

#include "player/PlayerProfile.h"

namespace {

// Every form exactly, doubled separators included: the launcher and the program's own
// rules read player directories back out of these texts.
TEST(BasePathsTest, EachFileHasTheFormItWasAlwaysGiven) {
    const std::string base = "D:\\launcher\\base";
    struct Case {
        std::string path, expected;
    } cases[] = {
        {UsersDir(base), "D:\\launcher\\base\\users"},
        {TemplatePlayerDir(base), "D:\\launcher\\base\\users\\default"},
        {TemplateProfilePath(base), "D:\\launcher\\base\\users\\default\\user.lcfg"},
        {NewPlayerDir(base, "user_0502143015"), "D:\\launcher\\base\\users\\user_0502143015"},
        {NamedPlayerProfilePath(base, "anna"), "D:\\launcher\\base\\users\\anna\\user.lcfg"},
        {PlayerProfilePath(base, "\\users\\anna"), "D:\\launcher\\base\\users\\anna\\user.lcfg"},
        {PlayerDirPath(base, "users\\user_0502143015"),
         "D:\\launcher\\base\\users\\user_0502143015"},
        {PlayerDirPath(base, "\\users\\anna"), "D:\\launcher\\base\\\\users\\anna"},
        {SavedPlayerProfilePath(base, "\\users\\anna"),
         "D:\\launcher\\base\\\\users\\anna\\user.lcfg"},
        {PlayerCfgDir(base, "\\users\\anna"), "D:\\launcher\\base\\\\users\\anna\\cfg"},
        {GameProfilePath(base, "\\users\\anna", "race.ucfg"),
         "D:\\launcher\\base\\users\\anna\\cfg\\race.ucfg"},
        {SkinsDir(base), "D:\\launcher\\base\\skins"},
        {SkinPicturePath(base, "\\skins\\winter"), "D:\\launcher\\base\\skins\\winter\\title.bmp"},
        {LogDirectory(base), "D:\\launcher\\base\\global\\logs\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.path, c.expected);
}

// A new player is made as "users\<name>" and opened through the saved form; the player
// directory read back from it has its one leading separator. Opened through the other
// form, a player directory that has one keeps it single.
TEST(BasePathsTest, APlayerDirectoryReadBackFromItsProfilePathKeepsItsForm) {
    const std::string base = "D:\\launcher\\base";
    EXPECT_EQ(PlayerDirFromPath(SavedPlayerProfilePath(base, "users\\user_0502143015")),
              "\\users\\user_0502143015");
    EXPECT_EQ(PlayerDirFromPath(PlayerProfilePath(base, "\\users\\anna")), "\\users\\anna");
    EXPECT_EQ(PlayerDirFromPath(SavedPlayerProfilePath(base, "\\users\\anna")), "\\\\users\\anna");
}

}  // namespace
