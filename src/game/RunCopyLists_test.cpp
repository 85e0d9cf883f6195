#include "game/RunCopyLists.h"

#include "game/GameProfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(RunCopyListRules, ChangesStayWithinTheLimitAndLeaveNoGap) {
    std::vector<std::string> runs;
    for (int i = 0; i < kMaxRunEntries; ++i)
        EXPECT_EQ(AppendEntry(runs, "r" + std::to_string(i), kMaxRunEntries), ListChange::Done);
    EXPECT_EQ(AppendEntry(runs, "extra", kMaxRunEntries), ListChange::Full);
    EXPECT_EQ(runs.size(), static_cast<std::size_t>(kMaxRunEntries));

    EXPECT_EQ(RemoveEntry(runs, 1), ListChange::Done);
    EXPECT_EQ(RemoveEntry(runs, 1), ListChange::Done);
    EXPECT_EQ(runs, (std::vector<std::string>{"r0", "r3", "r4"}));
    EXPECT_EQ(RemoveEntry(runs, 3), ListChange::NoEntry);
    EXPECT_EQ(AppendEntry(runs, "again", kMaxRunEntries), ListChange::Done);

    std::vector<std::string> copies(kMaxCopyEntries, "\\a=%GAMEDIR%\\a");
    EXPECT_EQ(AppendEntry(copies, "\\b", kMaxCopyEntries), ListChange::Full);
    EXPECT_EQ(SetCopyTarget(copies, 24, "\\cfg\\a"), ListChange::Done);
    EXPECT_EQ(copies[24], "\\a=%GAMEDIR%\\cfg\\a");
    EXPECT_EQ(SetCopyTarget(copies, 25, "\\x"), ListChange::NoEntry);
}

// The launcher writes a copy to %GAMEDIR% and the target: a target that climbs above the
// game directory would write anywhere on the venue's computer.
TEST(RunCopyListRules, ACopyTargetThatLeavesTheGameDirectoryIsRefused) {
    const struct {
        const char* target;
        bool inside;
    } cases[] = {
        {"\\race.cfg", true},
        {"\\cfg\\race.cfg", true},
        {"race.cfg", true},
        {"", true},
        {"\\cfg\\..\\race.cfg", true},
        {"\\a\\b\\..\\..\\race.cfg", true},
        {"\\.\\race.cfg", true},
        {"\\\\cfg\\\\race.cfg", true},
        {"\\..race\\x..", true},
        {"\\...a\\b", true},
        {"\\..\\..\\..\\Windows\\evil.dll", false},
        {"\\..\\evil.dll", false},
        {"/../evil.dll", false},
        {"\\cfg/../../evil.dll", false},
        {"..\\evil.dll", false},
        {"\\a\\..\\..\\evil.dll", false},
        {"\\.. \\evil.dll", false},
        {"\\...\\evil.dll", false},
        {"\\a\\b\\..\\..\\..", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(CopyTargetStaysInGameDir(c.target), c.inside);
        std::vector<std::string> copies{"\\boris\\race.cfg=%GAMEDIR%\\race.cfg"};
        EXPECT_EQ(SetCopyTarget(copies, 0, c.target),
                  c.inside ? ListChange::Done : ListChange::Outside);
        EXPECT_EQ(copies[0], c.inside ? WithCopyTarget("\\boris\\race.cfg", c.target)
                                      : "\\boris\\race.cfg=%GAMEDIR%\\race.cfg");
    }
}

}  // namespace
