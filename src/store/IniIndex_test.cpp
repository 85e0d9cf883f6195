// The index of a text's keys answers as the platform's reads do, on the texts where those
// reads have rules of their own, and costs one pass however many keys it answers.

#include "store/IniIndex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/IniFile.h"

namespace {

using namespace std::string_literals;

// Texts where a read has a rule to keep: repeated sections and keys, letter case, blanks,
// quotes, comments, a missing "]", a NUL, lines before any section, a long value.
const std::vector<std::string> kTexts = {
    "[GLOBAL]\r\nNAME=Anna\r\nname=second\r\nPASSWORD=  \"quoted\"  \r\n",
    "NAME=before\r\n[global]\r\n  Name  =  spaced  \r\n;NAME=comment\r\n[RUN]\r\nRUN0=a\r\n",
    "[RUN]\r\nRUN0=a\r\n[COPY]\r\nCOPY0=x\r\n[RUN]\r\nRUN1=b\r\nRUN0=c\r\n",
    "[ GLOBAL \r\nNAME='single'\nURL=\"unmatched'\r\nINFO=a;b\rSKIN=\r\n",
    "[GLOBAL]\r\nNAME=nul\0after\r\nKEY\0X=y\r\n"s,
    "[GLOBAL]\r\nNAME=" + std::string(300, 'x') + "\r\nNOEQUALS\r\n=nokey\r\n",
    "[]\r\nA=1\r\n[GLOBAL]]\r\nB=2\r\n",
};

const std::vector<std::pair<std::string, std::string>> kQuestions = {
    {"GLOBAL", "NAME"}, {"global", "name"}, {"GLOBAL", "PASSWORD"}, {" GLOBAL ", " NAME "},
    {"GLOBAL", "URL"},  {"GLOBAL", "INFO"}, {"GLOBAL", "SKIN"},     {"RUN", "RUN0"},
    {"RUN", "RUN1"},    {"COPY", "COPY0"},  {"GLOBAL", "KEY"},      {"GLOBAL", ""},
    {"", "A"},          {"GLOBAL", "B"},    {"GLOBAL]", "B"},       {"MISSING", "NAME"},
};

TEST(IniIndexTest, AnswersAsEveryReadOfTheTextDoes) {
    for (const std::string& text : kTexts) {
        SCOPED_TRACE(text);
        const IniIndex index(text);
        for (const auto& [section, key] : kQuestions) {
            SCOPED_TRACE(section + " / " + key);
            EXPECT_EQ(index.Value(section, key), platform::ReadIniText(text, section, key));
            EXPECT_EQ(index.HasSection(section), platform::IniHasSection(text, section));
            std::vector<std::string> names;
            for (const IniIndex::Key& k : index.Keys(section))
                names.emplace_back(k.name);
            EXPECT_EQ(names, platform::IniKeyNames(text, section));
        }
    }
}

TEST(IniIndexTest, AWholeValueIsKeptPastTheReadLimit) {
    const std::string text = "[GLOBAL]\r\nPASSWORD=\"" + std::string(300, 'p') + "\"\r\n";
    const IniIndex index(text);
    EXPECT_EQ(index.WholeValue("GLOBAL", "PASSWORD")->size(), 300u);
    EXPECT_EQ(index.Value("GLOBAL", "PASSWORD").size(), platform::kMaxProfileValue);
    EXPECT_FALSE(index.WholeValue("GLOBAL", "NAME").has_value());
}

// Asking every key of a long list costs about what one pass over it does: 4 times the keys
// take nowhere near 16 times as long.
TEST(IniIndexTest, AskingEveryKeyOfALongListGrowsWithTheText) {
    const auto timeFor = [](int entries) {
        std::string text = "[RUN]\r\n";
        for (int i = 0; i < entries; ++i)
            text += "RUN" + std::to_string(i) + "=%GAMEDIR%\\bin\\race.exe\r\n";
        const auto start = std::chrono::steady_clock::now();
        const IniIndex index(text);
        std::size_t found = 0;
        for (int i = 0; i < entries; ++i)
            found += index.Value("RUN", "RUN" + std::to_string(i)).empty() ? 0 : 1;
        EXPECT_EQ(found, static_cast<std::size_t>(entries));
        return std::chrono::steady_clock::now() - start;
    };
    timeFor(2000);  // warm
    const auto small = timeFor(5000);
    const auto large = timeFor(20000);
    EXPECT_LT(large, small * 10) << "20,000 keys against 5,000: not one pass";
}

}  // namespace
