/*
 * Checks the failure texts and the lines built from them. One test walks the reasons by number in
 * both languages; the other takes its code from a read that really fails. The message it expects
 * is thus the running system's own, and the test holds on either platform.
 */
#include "platform/FileFailure.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/File.h"
#include "platform/Text.h"
#include "testing/TempTree.h"

namespace platform {
namespace {

using Reason = FileFailure::Reason;

TEST(FileFailureTest, EveryReasonHasATextOfItsOwnInBothLanguages) {
    for (const Language language : {Language::Russian, Language::English}) {
        std::map<std::string_view, int> owner;
        // The walk needs SystemError to stay the last reason and the values to run from 0 without
        // gaps; a reason placed after it would go unchecked.
        for (int i = 0; i <= static_cast<int>(Reason::SystemError); ++i) {
            SCOPED_TRACE(i);
            const std::string_view text = FailureText(static_cast<Reason>(i), language);
            EXPECT_FALSE(text.empty());
            // The editor shows the texts in code page 1251.
            EXPECT_TRUE(FitsCp1251(text)) << text;
            // On a duplicate, emplace keeps the first entry, so `it` leads to the earlier reason
            // with the same text.
            const auto [it, added] = owner.emplace(text, i);
            EXPECT_TRUE(added) << "\"" << text << "\" is also the text of reason " << it->second;
        }
    }
    EXPECT_EQ(FailureText(Reason::ReadOnly, Language::Russian), "файл только для чтения");
    EXPECT_EQ(FailureText(Reason::DiskFull, Language::Russian), "нет места на диске");
    EXPECT_EQ(FailureText(Reason::HeldByAnother, Language::Russian),
              "файл занят другой программой дольше, чем программа ждёт");
}

TEST(FileFailureTest, OnlyTheSystemsOwnErrorIsShownWithItsCodeAndMessage) {
    // A real failure gives a real code of the system's: a read of a file that is not there.
    testing_support::TempTree tree;
    const FileBytes read = ReadFileBytes(tree.Text("missing.lcfg"));
    ASSERT_FALSE(read);
    EXPECT_EQ(read.Failure().reason, Reason::MissingFile);
    const int code = read.Failure().code;
    ASSERT_NE(code, 0);
    const std::string message = SystemErrorMessage(code);
    EXPECT_FALSE(message.empty());
    EXPECT_NE(message.back(), '\n');

    for (const Language language : {Language::Russian, Language::English}) {
        EXPECT_EQ(FailureLine(read.Failure(), language),
                  FailureText(Reason::MissingFile, language));
        EXPECT_EQ(FailureLine({Reason::SystemError, code}, language),
                  std::string(FailureText(Reason::SystemError, language)) + " " +
                      std::to_string(code) + ": " + message);
    }
    // Code 0 has no system message, so the line stops at the number, without the colon.
    EXPECT_EQ(FailureLine({Reason::SystemError, 0}, Language::English), "system error 0");
}

}  // namespace
}  // namespace platform
