// The table of finding kinds: every kind has its row with every text, and names tell kinds
// apart.

#include "check/FindingKinds.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "check/CheckReport.h"

namespace {

// Covers what the compile-time check leaves open: it proves the order of the kinds, not that their
// texts exist or that their names differ.
TEST(FindingKindsTest, EveryKindHasANameBothSentencesAndItsAdvice) {
    // An ASSERT, because with kinds missing from the list the loop below would pass without having
    // looked at them.
    ASSERT_EQ(AllFindingKinds().size(), static_cast<std::size_t>(FindingKind::Count));
    std::set<std::string> names;
    for (const FindingKind kind : AllFindingKinds()) {
        const FindingKindRow& row = RowOf(kind);
        // Adds the row's name to a failure message, which otherwise would not tell which pass of
        // the loop failed.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.kind, kind);
        const std::string name = row.name;
        EXPECT_FALSE(name.empty());
        // npos means that no character outside the allowed set was found; an empty name would pass
        // this too, hence the separate check before it.
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"),
                  std::string::npos)
            << "a name scripts match: lower case, digits and -";
        // insert() reports false in second when the name is already in the set, so the later of
        // two equal names is the one that fails.
        EXPECT_TRUE(names.insert(name).second) << "two kinds named " << name;
        for (const KindTexts* texts : {&row.sentence, &row.advice}) {
            // ASSERT ends the test at a null text, before the string_view below would read through
            // the pointer.
            ASSERT_NE(texts->ru, nullptr);
            ASSERT_NE(texts->en, nullptr);
            EXPECT_NE(std::string_view(texts->ru), "");
            EXPECT_NE(std::string_view(texts->en), "");
        }
        // The detail and its sentence come together or not at all. Null is compared, not
        // emptiness, because "" is a valid detail, as in GameDirMissing.
        EXPECT_EQ(row.detail == nullptr, row.sentenceForDetail.ru == nullptr);
        EXPECT_EQ(row.detail == nullptr, row.sentenceForDetail.en == nullptr);
        // Where one language puts the advice into the sentence, the other does too.
        EXPECT_EQ(std::string_view(row.sentence.ru).find("{a}") == std::string_view::npos,
                  std::string_view(row.sentence.en).find("{a}") == std::string_view::npos);
    }
}

TEST(FindingKindsTest, AValueThatNamesNoKindIsRefusedNotGivenAnotherKindsText) {
    // Count is 44, the first index past the table, so this pins the edge of the bounds check.
    EXPECT_THROW(RowOf(FindingKind::Count), std::out_of_range);
    // -1 wraps to a huge index; going through KindName also shows that the exception is passed on.
    EXPECT_THROW(KindName(static_cast<FindingKind>(-1)), std::out_of_range);
}

// The sentence is made from the row: the advice where it stands, the finding's own names,
// the case its detail tells apart.
TEST(FindingKindsTest, ASentenceIsMadeOfItsRow) {
    // The cases cover each placeholder and the choice by detail. "D:\{a}" must come out unchanged:
    // text put in for {d} is not searched for placeholders again. The true in the
    // PasswordUnformatted case brings the closing remark about the template, and a last number of
    // 0 or 3 brings the count of places that name the skin.
    struct Case {
        Finding finding;
        ReportLanguage language;
        std::string sentence;
    } cases[] = {
        {{FindingKind::StaleTemporary, "", "users\\a\\.kestrovin-x", "", "", "", false},
         ReportLanguage::Russian,
         "Временный файл прерванного сохранения, старше 10 минут; его можно удалить."},
        {{FindingKind::PasswordUnformatted, "\\users\\a", "f", "[GLOBAL] PASSWORD", "", "", true},
         ReportLanguage::English,
         "The password is stored as \"unformated password\": this player can never log in. Set "
         "a new password. Every new player inherits this (the template)."},
        {{FindingKind::PasswordOtherPlayer, "\\users\\a", "f", "k", "empty", "", false},
         ReportLanguage::English,
         "The password is empty: no typed password can pass the login. Set a password."},
        {{FindingKind::GameDirMissing, "\\users\\a", "f", "k", "", "", false},
         ReportLanguage::Russian,
         "Каталог игры (GAMEDIR) не указан."},
        {{FindingKind::GameDirMissing, "\\users\\a", "f", "k", "D:\\{a}", "", false},
         ReportLanguage::English,
         "The game directory \"D:\\{a}\" does not exist or is not a directory."},
        {{FindingKind::NameDuplicate, "\\users\\a", "f", "k", "Race", "users\\a\\cfg\\b.ucfg",
          false},
         ReportLanguage::English,
         "The name \"Race\" is also that of users\\a\\cfg\\b.ucfg of this player: the game list "
         "cannot tell them apart."},
        {{FindingKind::PasswordTooLong, "\\users\\a", "f", "k", "261", "243", false},
         ReportLanguage::English,
         "The stored password of 261 characters is longer than the 254 a read gives: the login "
         "reads it cut, and no typed password passes. A password for this directory may have at "
         "most 243 characters. Set a shorter password."},
        {{FindingKind::LinkBroken, "\\users\\a", "users\\a\\loop", "", "", "", false},
         ReportLanguage::English,
         "The link leads nowhere: the program does not follow it."},
        {{FindingKind::SkinPicture, "", "skins\\b\\title.bmp", "", "\\skins\\b", "", false, 0},
         ReportLanguage::English,
         "The skin \"\\skins\\b\" has no title.bmp picture the preview can show. No profile "
         "names it."},
        {{FindingKind::SkinPicture, "", "skins\\b\\title.bmp", "", "\\skins\\b", "", false, 3},
         ReportLanguage::Russian,
         "У скина «\\skins\\b» нет картинки title.bmp, которую может показать просмотр. Мест, где "
         "это названо: 3."},
        {{FindingKind::ListOverflow, "\\users\\a", "f", "[RUN] RUN5", "5", "", false},
         ReportLanguage::English,
         "The entry [RUN] RUN5 is not shown by the editor (it shows up to 5 entries in a row); "
         "the next save leaves it out of the list."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        // Compares the whole sentence, so a changed word in the table has to be changed here as
        // well.
        EXPECT_EQ(Sentence(c.finding, c.language), c.sentence);
    }
    // The advice asked for by kind stays the general one, although the case "empty" above words
    // its own.
    EXPECT_EQ(KindAdvice(FindingKind::PasswordOtherPlayer, ReportLanguage::Russian),
              "Задайте новый пароль.");
}

}  // namespace
