#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include "platform/Text.h"
#include "res/Strings.h"
#include "testing/TempTree.h"

namespace {

using testing_support::Cp;

TEST(StringTableTest, GivesTheTextsByIdInCp1251) {
    EXPECT_EQ(LoadText(163), Cp("Пароль введен неверно!"));
    EXPECT_EQ(LoadText(164), Cp("Создать нового пользователя"));
    EXPECT_EQ(LoadText(177), "test");
    EXPECT_EQ(LoadText(172),
              Cp("примечание: \"от куда копировать = куда копировать\".\n кнопка EDIT "
                 "позволит вручную отредактировать место копирования файла."));
    // Texts 145 and 154 read the same; the copy page relies on that.
    EXPECT_EQ(LoadText(145), LoadText(154));
}

TEST(StringTableTest, AnIdWithoutTextGivesOneBlank) {
    for (int id : {0, 128, 178, 199, -1, 100000})
        EXPECT_EQ(LoadText(id), " ") << id;
}

TEST(StringTableTest, KeepsEveryLineBreak) {
    const std::string welcome = LoadText(166);
    EXPECT_NE(welcome.find(Cp("игроков.\n\n\nСлева")), std::string::npos);
    EXPECT_EQ(welcome.substr(0, 20), Cp("Добро пожаловать в\n "));
}

TEST(StringTableTest, TheLauncherTextsAreAllPresentAndConvertible) {
    int launcherTexts = 0;
    for (const StringResource& s : StringResources()) {
        EXPECT_TRUE(platform::FitsCp1251(s.utf8)) << s.id;
        EXPECT_TRUE(s.id >= 129 && s.id <= 177 ? true : s.id >= 200) << s.id;
        launcherTexts += s.id >= 129 && s.id <= 177;
    }
    EXPECT_EQ(launcherTexts, 177 - 129 + 1);
}

}  // namespace
