/*
 * Checks the failure text by itself, with made-up path texts and no files or dialog.
 */
#include "player/NewPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(NewPlayerRules, TheCopyFailureNamesWhatALeftOutFileIsCalledInTheBaseDirectory) {
    const std::string base = "D:\\launcher\\base";
    struct Case {
        const char* name;
        std::vector<std::string> failed;
        std::string text;
    };
    std::vector<std::string> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.push_back(base + "\\users\\default\\f" + std::to_string(i));
    std::string firstTen = "Missing:";
    for (int i = 0; i < 10; ++i)
        firstTen += "\n\\users\\default\\f" + std::to_string(i);
    const Case cases[] = {
        {"below the base directory",
         {base + "\\users\\default\\cfg\\a.ucfg"},
         "Missing:\n\\users\\default\\cfg\\a.ucfg"},
        {"elsewhere, and beside it under a longer name",
         {"E:\\other\\x", base + "2\\users\\y", base},
         "Missing:\nE:\\other\\x\n" + base + "2\\users\\y\n" + base},
        {"ten listed, the rest counted", twelve, firstTen + "\nand more: 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CopyFailureText("Missing:", "and more: ", base, c.failed), c.text) << c.name;
}

}  // namespace
