/*
 * Pins down how one copy-list entry is displayed, stripped of a directory prefix and given a new
 * target, by comparing results with fixed strings.
 */
#include "game/RunCopyLists.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RunCopyListRules, EntriesAreShownOfferedAndRetargetedAsTheListsKeepThem) {
    EXPECT_EQ(EntryAsShown("%GAMEDIR%\\bin\\race.exe %GAMEDIR%\\x", "D:\\Race"),
              "D:\\Race\\bin\\race.exe D:\\Race\\x");
    // With an empty directory the placeholder simply vanishes, and the target keeps its leading
    // backslash.
    EXPECT_EQ(EntryAsShown("\\anna\\race.cfg=%GAMEDIR%\\race.cfg", ""),
              "\\anna\\race.cfg=\\race.cfg");

    EXPECT_EQ(WithoutPrefix("D:\\Race\\bin\\race.exe", "D:\\Race"), "\\bin\\race.exe");
    // "Race" occurs inside the path but not at its start, so nothing is cut.
    EXPECT_EQ(WithoutPrefix("D:\\Race\\bin\\race.exe", "Race"), "D:\\Race\\bin\\race.exe");
    EXPECT_EQ(WithoutPrefix("D:\\Race\\bin\\race.exe", ""), "D:\\Race\\bin\\race.exe");

    struct Case {
        const char* entry;
        const char* target;  // as the path edit shows it
        const char* typed;
        const char* retargeted;
    } cases[] = {
        {"\\anna\\race.cfg=%GAMEDIR%\\race.cfg", "\\race.cfg", "\\cfg\\race.cfg",
         "\\anna\\race.cfg=%GAMEDIR%\\cfg\\race.cfg"},
        // The first "=" divides; a later one is part of the target.
        {"\\a=b=%GAMEDIR%\\c", "b=\\c", "\\d", "\\a=%GAMEDIR%\\d"},
        {"\\no-target", "\\no-target", "\\x", "\\no-target=%GAMEDIR%\\x"},
    };
    // Each row is checked both ways: the target read out of the entry, then the entry rebuilt with
    // the typed text behind %GAMEDIR%, keeping what stands before the first "=".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(CopyTargetOf(c.entry), c.target);
        EXPECT_EQ(WithCopyTarget(c.entry, c.typed), c.retargeted);
    }
}

}  // namespace
