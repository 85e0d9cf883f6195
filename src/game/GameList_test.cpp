/*
 * Tables of entries check where the name ends and the file begins, with the file unknown and with
 * it known.
 */
#include "game/GameList.h"

#include <gtest/gtest.h>

namespace {

// An entry without "=" is both its own name and its own file.
TEST(GameEntry, NameIsBeforeTheLastEqualsSignAndTheFileAfterIt) {
    struct Case {
        const char* entry;
        const char* name;
        const char* file;
    } cases[] = {
        {"Race=race.ucfg", "Race", "race.ucfg"}, {"a=b=ab.ucfg", "a=b", "ab.ucfg"},
        {"=race.ucfg", "", "race.ucfg"},         {"Race=", "Race", ""},
        {"race.ucfg", "race.ucfg", "race.ucfg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(GameEntryName(c.entry), c.name);
        EXPECT_EQ(GameEntryFile(c.entry), c.file);
    }
}

// One entry gives two names, depending on the file: "a=b" for c=d.ucfg, "a=b=c" for d.ucfg. A file
// that is not at the entry's end falls back to the last "=".
TEST(GameEntry, NameOfAnEntryWithAKnownFileIsAllBeforeIt) {
    struct Case {
        const char* entry;
        const char* file;
        const char* name;
    } cases[] = {
        {"Race=race.ucfg", "race.ucfg", "Race"}, {"Xy=x=y.ucfg", "x=y.ucfg", "Xy"},
        {"a=b=c=d.ucfg", "c=d.ucfg", "a=b"},     {"a=b=c=d.ucfg", "d.ucfg", "a=b=c"},
        {"=x=y.ucfg", "x=y.ucfg", ""},           {"Race=race.ucfg", "other.ucfg", "Race"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameEntryName(c.entry, c.file), c.name) << c.entry << " | " << c.file;
}

}  // namespace
