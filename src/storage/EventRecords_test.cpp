#include "storage/EventRecords.h"

#include <gtest/gtest.h>

#include "testing/TempTree.h"

namespace {

using testing_support::Cp;

// The records are read by people and by scripts that search the logs: their texts are
// fixed, names quoted as the editor has always written them.
TEST(EventRecordsTest, EachEventGoesToItsLogWithItsFixedText) {
    const struct {
        EventRecord record;
        const char* log;
        std::string text;
    } cases[] = {
        {PlayerSavedRecord(Cp("Анна"), "\\users\\anna"), "main",
         Cp("[USER]:\"Анна\" saved [USER PROFILE]:\"\\users\\anna\"")},
        {GameSavedRecord("Anna", "race.ucfg"), "main",
         "[USER]:\"Anna\" saved [GAME PROFILE]:\"race.ucfg\""},
        {WrongPasswordRecord("Anna"), "access", "[USER]:\"Anna\" enter wrong password."},
        {PlayerOpenedRecord(Cp("Анна"), "\\users\\anna"), "access",
         Cp("[USER]:\"Анна\" opened [USER PROFILE]:\"\\users\\anna\" from the command line.")},
        {NewPlayerRecord("\\users\\user_0502143015"), "newuser",
         "[USER PROFILE]:\\users\\user_0502143015"},
        {NewGameRecord("Anna", "Race 2", "newgame_0502143015.ucfg"), "newprofile",
         "[USER]:\"Anna\" created new [GAME PROFILE]:\"Race 2\" (newgame_0502143015.ucfg)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.record.log, c.log);
        EXPECT_EQ(c.record.text, c.text);
    }
}

}  // namespace
