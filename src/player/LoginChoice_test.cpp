#include "player/LoginChoice.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/TempTree.h"

namespace {

using testing_support::Cp;

// The field may hold a name typed over the one chosen: the typed name decides, so a
// password is never checked against a player the user did not name.
TEST(LoginChoiceTest, TheFieldsTextNamesThePlayerTheLineChosenOnlyTellsNamesApart) {
    const std::vector<std::string> names{Cp("Анна"), "Boris", Cp("Анна"), ""};
    const struct {
        const char* what;
        std::optional<std::size_t> chosen;
        std::string field;
        std::optional<std::size_t> player;
    } cases[] = {
        {"the chosen line's name", 1, "Boris", 1},
        {"another player's name typed over it", 0, "Boris", 1},
        {"letters in another case", 0, "bORIS", 1},
        {"Cyrillic in another case", 1, Cp("АННА"), 0},
        {"a name two players have: the chosen one", 2, Cp("анна"), 2},
        {"a name two players have, another chosen: the first", 1, Cp("Анна"), 0},
        {"no line chosen", std::nullopt, "Boris", 1},
        {"a name nobody has", 1, "Viktor", std::nullopt},
        {"a name with a blank more", 1, "Boris ", std::nullopt},
        {"a part of a name", 1, "Bor", std::nullopt},
        {"an empty field names a player without a name", 1, "", 3},
        {"a line beyond the list", 9, "Boris", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlayerNamedAtLogin(names, c.chosen, c.field), c.player);
    }
    EXPECT_EQ(PlayerNamedAtLogin({}, std::nullopt, ""), std::nullopt);
}

}  // namespace
