#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include "platform/Text.h"
#include "res/Strings.h"
#include "testing/TempTree.h"

namespace {

using testing_support::Cp;

TEST(StringTableTest, GivesTheTextsByIdInCp1251) {
    EXPECT_EQ(LoadText(IDS_WRONG_PASSWORD), Cp("Пароль введен неверно!"));
    EXPECT_EQ(LoadText(IDS_NEW_PLAYER), Cp("Создать нового пользователя"));
    EXPECT_EQ(LoadText(IDS_TEST), "test");
    EXPECT_EQ(LoadText(IDS_HINT_COPY_FORMAT),
              Cp("примечание: \"от куда копировать = куда копировать\".\n кнопка EDIT "
                 "позволит вручную отредактировать место копирования файла."));
    // The copy files page's item and the copy list's label read the same; the copy page
    // relies on that.
    EXPECT_EQ(LoadText(IDS_PAGE_COPY_FILES), LoadText(IDS_LABEL_COPY));
}

TEST(StringTableTest, AnIdWithoutTextGivesOneBlank) {
    // Around the launcher's texts, between them and the program's own, and far off.
    for (int id : {0, IDS_NO_CONFIG_FILE - 1, IDS_TEST + 1, IDS_SAVE_FAILED - 1, -1, 100000})
        EXPECT_EQ(LoadText(id), " ") << id;
}

TEST(StringTableTest, KeepsEveryLineBreak) {
    const std::string welcome = LoadText(IDS_HINT_WELCOME);
    EXPECT_NE(welcome.find(Cp("игроков.\n\n\nСлева")), std::string::npos);
    EXPECT_EQ(welcome.substr(0, 20), Cp("Добро пожаловать в\n "));
}

TEST(StringTableTest, TheLauncherTextsAreAllPresentAndConvertible) {
    int launcherTexts = 0;
    for (const StringResource& s : StringResources()) {
        EXPECT_TRUE(platform::FitsCp1251(s.utf8)) << s.id;
        const bool launcherText = s.id >= IDS_NO_CONFIG_FILE && s.id <= IDS_TEST;
        EXPECT_TRUE(launcherText || s.id >= IDS_SAVE_FAILED) << s.id;
        launcherTexts += launcherText;
    }
    EXPECT_EQ(launcherTexts, IDS_TEST - IDS_NO_CONFIG_FILE + 1);
}

}  // namespace
