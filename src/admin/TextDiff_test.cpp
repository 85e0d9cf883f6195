/*
 * Tests of the line diff, each comparing the complete output, so marks, context, "@@" lines and
 * line ends are all fixed by the expected strings. A table covers the small cases, and a generated
 * pair of texts covers the path taken when the edit search gives up.
 */
#include "admin/TextDiff.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/TempTree.h"

namespace {

using testing_support::Cp;

TEST(TextDiffTest, ShowsTheChangedLinesWithTheirContext) {
    struct Case {
        const char* name;
        std::string before, after;
        std::string diff;
    };
    // One line of context is expected on each side. In the case that merges, "b" is the context
    // after one change and before the next, so it appears once and no second "@@" line comes.
    const Case cases[] = {
        {"the same text", "[GLOBAL]\r\nNAME=a\r\n", "[GLOBAL]\r\nNAME=a\r\n", ""},
        {"an added file is all +", "", "[GLOBAL]\r\nNAME=a\r\n", "+[GLOBAL]\n+NAME=a\n"},
        {"a removed file is all -", "[GLOBAL]\nNAME=a", "", "-[GLOBAL]\n-NAME=a\n"},
        {"one line in the middle, a line of context each side",
         "[GLOBAL]\r\nNAME=a\r\nINFO=i\r\nSKIN=s\r\nURL=u\r\n",
         "[GLOBAL]\r\nNAME=a\r\nINFO=new\r\nSKIN=s\r\nURL=u\r\n",
         "@@ -2 +2 @@\n NAME=a\n-INFO=i\n+INFO=new\n SKIN=s\n"},
        {"a line added at the end", "[GLOBAL]\r\nNAME=a\r\n", "[GLOBAL]\r\nNAME=a\r\nURL=u\r\n",
         "@@ -2 +2 @@\n NAME=a\n+URL=u\n"},
        {"changes far apart are runs of their own", "a\nb\nc\nd\ne\nf\ng\n",
         "A\nb\nc\nd\ne\nf\nG\n", "@@ -1 +1 @@\n-a\n+A\n b\n@@ -6 +6 @@\n f\n-g\n+G\n"},
        {"changes whose context meets are one run", "a\nb\nc\nd\n", "A\nb\nC\nd\n",
         "@@ -1 +1 @@\n-a\n+A\n b\n-c\n+C\n d\n"},
        {"a line whose end alone changed differs", "a\r\nb\r\n", "a\r\nb\n",
         "@@ -1 +1 @@\n a\n-b\n+b\n"},
        {"code page 1251 is shown as UTF-8", Cp("[GLOBAL]\r\nNAME=Гонки\r\n"),
         Cp("[GLOBAL]\r\nNAME=Ралли\r\n"), "@@ -1 +1 @@\n [GLOBAL]\n-NAME=Гонки\n+NAME=Ралли\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LineDiff(c.before, c.after), c.diff);
    }
}

// A diff of two large texts that share little still comes, as all of one and all of the
// other, in bounded time and memory.
TEST(TextDiffTest, ALargeDifferenceIsShownWhole) {
    std::string before, after;
    // No line is shared, so a full script would need 40000 edits, far past the search's limit of
    // 1000.
    for (int i = 0; i < 20000; ++i) {
        before += "old" + std::to_string(i) + "\n";
        after += "new" + std::to_string(i) + "\n";
    }
    const std::string diff = LineDiff(before, after);
    // The "@@" line with its end takes 12 characters and "-old0" the other 5.
    EXPECT_EQ(diff.substr(0, 17), "@@ -1 +1 @@\n-old0");
    std::size_t removed = 0, added = 0;
    // Steps from line start to line start. It ends because the diff's last line ends in "\n",
    // which puts `at` at the size.
    for (std::size_t at = 0; at < diff.size(); at = diff.find('\n', at) + 1) {
        removed += diff[at] == '-' ? 1 : 0;
        added += diff[at] == '+' ? 1 : 0;
    }
    EXPECT_EQ(removed, 20000u);
    EXPECT_EQ(added, 20000u);
}

}  // namespace
