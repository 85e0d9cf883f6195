#include "storage/ProfileAccess.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/File.h"
#include "testing/TempTree.h"

namespace {

using testing_support::TempTree;

// Runs the test body with the current directory in a fresh tree, as the program runs in
// the directory that holds "system".
class InTree : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(getcwd(m_old, sizeof m_old), nullptr);
        ASSERT_EQ(chdir(m_tree.Root().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(m_old), 0); }
    TempTree m_tree;
    char m_old[4096];
};

// Paths below the base carry their own leading separator: one at the base's end would
// double, and a player directory read back from such a path would be "\\users\anna".
TEST_F(InTree, ReadBaseDirTakesTheServerValueWithEverySeparatorABackslashAndNoneAtItsEnd) {
    struct Case {
        std::optional<std::string> ini;  // none: no file
        bool ok;
        std::string baseDir;
    } cases[] = {
        {"[CLIENT]\r\nSERVER=\\srv\\launcher\\base\r\n", true, "\\srv\\launcher\\base"},
        {"[CLIENT]\r\nSERVER=   D:\\launcher\\base\\   \r\n", true, "D:\\launcher\\base"},
        {"[CLIENT]\r\nSERVER=/srv/launcher/base\r\n", true, "\\srv\\launcher\\base"},
        {"[CLIENT]\r\nSERVER=D:/launcher\\base/\r\n", true, "D:\\launcher\\base"},
        {"[CLIENT]\r\nSERVER=\\\\club-server\\launcher\\base\\//\r\n", true,
         "\\\\club-server\\launcher\\base"},
        {"[CLIENT]\r\nSERVER=base\\\r\n", true, "base"},
        {"[CLIENT]\r\nSERVER=/\r\n", true, "\\"},
        {"[CLIENT]\r\nSERVER=D:\\\r\n", true, "D:\\"},
        {"[CLIENT]\r\nSERVER=" + std::string(300, 'b') + "\r\n", true, std::string(254, 'b')},
        {"[CLIENT]\r\nSERVER=\r\n", false, "unchanged"},
        {"[OTHER]\r\nSERVER=x\r\n", false, "unchanged"},
        {std::nullopt, false, "unchanged"},
    };
    for (const auto& c : cases) {
        if (c.ini) {
            m_tree.Write("system/kestrovin.ini", *c.ini);
        } else {
            unlink("system/kestrovin.ini");
        }
        std::string baseDir = "unchanged";
        EXPECT_EQ(ReadBaseDir(baseDir), c.ok);
        EXPECT_EQ(baseDir, c.baseDir);
    }
}

TEST_F(InTree, ARelativeBaseDirectoryWorksFromTheDirectoryThatHoldsSystem) {
    m_tree.Write("system/kestrovin.ini", "[CLIENT]\r\nSERVER=base\r\n");
    m_tree.Write("base/users/default/user.lcfg", "[GLOBAL]\r\nNAME=Template\r\n");
    std::string baseDir;
    ASSERT_TRUE(ReadBaseDir(baseDir));
    EXPECT_TRUE(platform::FileCanBeOpened(baseDir + "\\users\\default\\user.lcfg"));
    EXPECT_EQ(
        platform::ReadProfileString(baseDir + "\\\\users\\default\\user.lcfg", "GLOBAL", "NAME"),
        "Template");
    ASSERT_EQ(chdir("system"), 0);
    EXPECT_FALSE(platform::FileCanBeOpened(baseDir + "\\users\\default\\user.lcfg"));
}

TEST_F(InTree, WritesCreateAMissingFileButNoDirectory) {
    m_tree.MakeDir("base/users/anna");
    EXPECT_TRUE(
        WriteIniValues("base\\users\\anna\\user.lcfg", "GLOBAL", {{"NAME", "Anna"}, {"LOG", "0"}}));
    EXPECT_EQ(m_tree.Read("base/users/anna/user.lcfg"), "[GLOBAL]\r\nNAME=Anna\r\nLOG=0\r\n");
    EXPECT_FALSE(WriteIniValues("base\\users\\bob\\user.lcfg", "GLOBAL", {{"NAME", "Bob"}}));
    EXPECT_FALSE(m_tree.Exists("base/users/bob"));
}

TEST_F(InTree, ACheckedWriteReplacesOnlyTheBytesItExpects) {
    const std::string before = "[GLOBAL]\r\nNAME=Anna\r\n";
    const platform::ProfileWrite name{"GLOBAL", "NAME", "Anne"};
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: missing
        std::string expected;
        SaveOutcome outcome;
        std::string bytes;                 // of the result
        std::optional<std::string> after;  // the file afterwards; none: missing
    };
    const Case cases[] = {
        {"unchanged", before, before, SaveOutcome::Saved, "[GLOBAL]\r\nNAME=Anne\r\n",
         "[GLOBAL]\r\nNAME=Anne\r\n"},
        {"changed meanwhile", "[GLOBAL]\r\nNAME=Bob\r\n", before, SaveOutcome::ChangedOnDisk,
         "[GLOBAL]\r\nNAME=Bob\r\n", "[GLOBAL]\r\nNAME=Bob\r\n"},
        {"missing, as it was read", std::nullopt, "", SaveOutcome::Saved,
         "[GLOBAL]\r\nNAME=Anne\r\n", "[GLOBAL]\r\nNAME=Anne\r\n"},
        {"deleted meanwhile", std::nullopt, before, SaveOutcome::ChangedOnDisk, "", std::nullopt},
        {"made meanwhile", before, "", SaveOutcome::ChangedOnDisk, before, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unlink("user.lcfg");
        if (c.file)
            m_tree.Write("user.lcfg", *c.file);
        const CheckedSave save =
            WriteIniValuesIfUnchanged("user.lcfg", std::span(&name, 1), c.expected);
        EXPECT_EQ(save.outcome, c.outcome);
        EXPECT_EQ(save.bytes, c.bytes);
        EXPECT_EQ(m_tree.Exists("user.lcfg"), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(m_tree.Read("user.lcfg"), *c.after);
        }
    }
    // A file that cannot be written fails, whatever it holds.
    m_tree.Write("user.lcfg", before);
    chmod("user.lcfg", 0444);
    EXPECT_EQ(WriteIniValuesIfUnchanged("user.lcfg", std::span(&name, 1), before).outcome,
              SaveOutcome::Failed);
    EXPECT_EQ(m_tree.Read("user.lcfg"), before);
}

TEST(TextAfterMarkerTest, KeepsTheTailByLengthArithmetic) {
    struct Case {
        std::string path, marker, expected;
    } cases[] = {
        {"D:\\launcher\\base\\users\\anna\\user.lcfg", "\\base\\", "users\\anna\\user.lcfg"},
        {"D:\\base\\users\\anna\\cfg\\race.ucfg", "\\base\\users\\anna\\cfg\\", "race.ucfg"},
        // Without the marker the position counts as -1.
        {"D:\\games\\x.lcfg", "\\base\\", "mes\\x.lcfg"},
        {"\\a", "\\base\\", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextAfterMarker(c.path, c.marker), c.expected) << c.path;
}

}  // namespace
