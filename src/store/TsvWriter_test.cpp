// Tab-separated lines as scripts read them: one record a line, its fields where they
// belong whatever the texts hold.

#include "store/TsvWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TsvWriterTest, TabsAndLineBreaksInAFieldBecomeBlanksSoFieldsAndLinesStay) {
    struct Case {
        std::string text;
        std::string field;
    } cases[] = {
        {"", ""},
        {"x\ty.ucfg", "x y.ucfg"},
        {"line\r\none", "line  one"},
        {"Вася \"q\" \\ ;", "Вася \"q\" \\ ;"},  // nothing else is touched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(TsvField(c.text), c.field);
    }
}

TEST(TsvWriterTest, ALineKeepsEmptyFieldsInTheirPlaces) {
    EXPECT_EQ(TsvLine({"a", "", "b\tc", ""}), "a\t\tb c\t\n");
    EXPECT_EQ(TsvLine({""}), "\n");
    EXPECT_EQ(TsvLine({"", "x"}), "\tx\n");
}

}  // namespace
