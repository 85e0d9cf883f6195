#include "catalog/SkinSelection.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SkinReferenceTest, IsTheSkinsPathBelowTheBaseDirectory) {
    struct Case {
        const char* entry;
        const char* skinsDir;
        const char* reference;
    } cases[] = {
        {"Winter=D:\\launcher\\base\\skins\\winter", "D:\\launcher\\base\\skins",
         "\\skins\\winter"},
        {"Zima=\\srv\\base\\skins\\zima", "\\srv\\base\\skins", "\\skins\\zima"},
        // A "\skin" earlier in the path is no skin reference.
        {"Winter=D:\\skinsoft\\base\\skins\\winter", "D:\\skinsoft\\base\\skins",
         "\\skins\\winter"},
        {"a\\b=D:\\base\\skins\\x", "D:\\base\\skins", "\\skins\\x"},
        // A skin a level deeper keeps the directory it lies in.
        {"Old=D:\\base\\skins\\winter\\old.lcfg", "D:\\base\\skins", "\\skins\\winter\\old.lcfg"},
        {"a=b=D:\\base\\skins\\x=y", "D:\\base\\skins", "\\skins\\x=y"},
        // Without the directory the entry's last name is all there is.
        {"Winter=D:\\elsewhere\\winter", "D:\\base\\skins", "\\skins\\winter"},
        {"Winter=D:\\base\\skins\\winter", "", "\\skins\\winter"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SkinReference(c.entry, c.skinsDir), c.reference) << c.entry;
}

}  // namespace
