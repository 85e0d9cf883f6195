/*
 * Checks against real files how the base directory is read and how profiles are saved, either only
 * over the exact bytes expected or merged key by key, and checks the merge rules, the failure
 * message and the marker arithmetic on their own. The InTree tests move the whole process into a
 * temporary directory, because program paths such as the configuration file's are relative.
 * Several tests run a table of cases, comparing what a call returns and, for saves, also what is
 * left on disk. In the merged save test the steps depend on their order: a result's `believed` or
 * `bytes` is handed to a later call.
 */
#include "storage/ProfileAccess.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/File.h"
#include "platform/Text.h"
#include "testing/FileFailures.h"
#include "testing/TempTree.h"

namespace {

using testing_support::Cp;
using testing_support::TempTree;
using Reason = platform::FileFailure::Reason;

// Runs the test body with the current directory in a fresh tree, as the program runs in
// the directory that holds "system".
class InTree : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(getcwd(m_old, sizeof m_old), nullptr);
        ASSERT_EQ(chdir(m_tree.Root().c_str()), 0);
    }
    // The current directory belongs to the whole process, so later tests need it back. This also
    // leaves the tree before m_tree is destroyed, even when a test has moved further down.
    void TearDown() override { ASSERT_EQ(chdir(m_old), 0); }
    TempTree m_tree;
    // getcwd gives null when the path does not fit, and the check in SetUp then stops the test.
    char m_old[4096];
};

// Paths below the base carry their own leading separator: one at the base's end would
// double, and a player directory read back from such a path would be "\\users\anna".
TEST_F(InTree, ReadBaseDirTakesTheServerValueWithEverySeparatorABackslashAndNoneAtItsEnd) {
    // Slashes are turned before the end is trimmed: the server path ending in "\//" first ends in
    // three backslashes, then loses them all, while the pair at its start stays. "/" becomes "\"
    // and is kept as the only character; "D:\" is kept because a colon stands before the
    // separator. The value of 300 characters comes back as 254, the most a read gives.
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
            // The cases share one file, so the one without a file has to remove what the case
            // before it left.
            unlink("system/kestrovin.ini");
        }
        // A text that no configured value produces, so a failed read that still touched its
        // argument would show.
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
    // A doubled separator inside a path still reaches the same file.
    EXPECT_EQ(
        platform::ReadProfileString(baseDir + "\\\\users\\default\\user.lcfg", "GLOBAL", "NAME"),
        "Template");
    // The base directory stays a relative text and is resolved at each opening, so the same path
    // finds nothing from inside "system". TearDown still gets back, as getcwd gave a full path.
    ASSERT_EQ(chdir("system"), 0);
    EXPECT_FALSE(platform::FileCanBeOpened(baseDir + "\\users\\default\\user.lcfg"));
}

TEST_F(InTree, WritesCreateAMissingFileButNoDirectory) {
    m_tree.MakeDir("base/users/anna");
    EXPECT_TRUE(
        WriteIniValues("base\\users\\anna\\user.lcfg", "GLOBAL", {{"NAME", "Anna"}, {"LOG", "0"}}));
    // Both keys go under one new section header, in the order given, each line ending in "\r\n".
    EXPECT_EQ(m_tree.Read("base/users/anna/user.lcfg"), "[GLOBAL]\r\nNAME=Anna\r\nLOG=0\r\n");
    EXPECT_EQ(testing_support::ReasonOf(
                  WriteIniValues("base\\users\\bob\\user.lcfg", "GLOBAL", {{"NAME", "Bob"}})),
              Reason::MissingDirectory);
    EXPECT_FALSE(m_tree.Exists("base/users/bob"));
}

// The expected bytes are compared with the file under the write lock. A missing file counts as "",
// so expecting "" allows the file to be made, while expecting a text and finding no file is a
// change, and the file stays missing.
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
        // Each case starts without a file, so one that needs it missing does not find the last
        // result.
        unlink("user.lcfg");
        if (c.file)
            m_tree.Write("user.lcfg", *c.file);
        const CheckedSave save =
            WriteIniValuesIfUnchanged("user.lcfg", std::span(&name, 1), c.expected);
        EXPECT_EQ(save.outcome, c.outcome);
        EXPECT_EQ(save.bytes, c.bytes);
        // A successful save leaves `failure` at its default, so the reason is looked at only for a
        // refusal.
        if (c.outcome == SaveOutcome::ChangedOnDisk) {
            EXPECT_EQ(save.failure.reason, Reason::ChangedOnDisk);
        }
        // Missing and empty both read as "" to the save, so whether the file exists is checked
        // apart from its text.
        EXPECT_EQ(m_tree.Exists("user.lcfg"), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(m_tree.Read("user.lcfg"), *c.after);
        }
    }
    // A file that cannot be written fails, whatever it holds, and says why.
    m_tree.Write("user.lcfg", before);
    // The file holds exactly the expected bytes, so the refusal can come only from its being
    // read-only.
    m_tree.SetReadOnly("user.lcfg");
    const CheckedSave refused = WriteIniValuesIfUnchanged("user.lcfg", std::span(&name, 1), before);
    EXPECT_EQ(refused.outcome, SaveOutcome::Failed);
    EXPECT_EQ(refused.failure.reason, Reason::ReadOnly);
    EXPECT_EQ(m_tree.Read("user.lcfg"), before);
    // A blank key is refused when the writes are applied to the text, before the file is replaced.
    // Another file is used because user.lcfg is read-only by now.
    const platform::ProfileWrite nothing{"GLOBAL", " ", "x"};
    m_tree.Write("other.lcfg", before);
    EXPECT_EQ(WriteIniValuesIfUnchanged("other.lcfg", std::span(&nothing, 1), before).failure,
              platform::FileFailure{Reason::EmptyName});
}

// Which of a save's keys go into the file as it is now: the editor's changes, and the keys
// nobody changed; a key only the file changed keeps the file's value; a key both changed
// differently is a conflict.
TEST(MergeProfileWritesTest, KeysGoByWhoChangedThem) {
    // The file as the editor read it, against which both sides are measured. The editor's side
    // compares values as a read gives them; the file's side compares the raw text after the key.
    const std::string base = "[GLOBAL]\r\nNAME=Race\r\nGAMEDIR=D:\\race\r\nURL=u\r\n";
    struct Case {
        const char* name;
        std::string current;
        std::vector<platform::ProfileWrite> writes;
        std::vector<std::string> written;  // the keys written
        std::vector<std::string> conflicts;
    };
    const std::string kLong(300, 'v');
    // In the second case "D:\race" is what `base` reads, so the editor did not change GAMEDIR, but
    // the file went to "E:\race": the key is skipped. NAME goes from "Race" to "Rally" and is
    // written, and URL, changed by nobody, is written too. In the case with quotes the read still
    // gives Race, yet the raw text differs, so it counts as the file's change and is left alone. A
    // key present on one side only also counts as changed: an absent key differs from any value.
    const Case cases[] = {
        {"nobody changed anything: every key, as a save always wrote them",
         base,
         {{"GLOBAL", "NAME", "Race"}, {"GLOBAL", "GAMEDIR", "D:\\race"}, {"GLOBAL", "URL", "u"}},
         {"NAME", "GAMEDIR", "URL"},
         {}},
        {"the file changed GAMEDIR, the editor NAME: both stay",
         "[GLOBAL]\r\nNAME=Race\r\nGAMEDIR=E:\\race\r\nURL=u\r\n",
         {{"GLOBAL", "NAME", "Rally"}, {"GLOBAL", "GAMEDIR", "D:\\race"}, {"GLOBAL", "URL", "u"}},
         {"NAME", "URL"},
         {}},
        {"both changed NAME differently",
         "[GLOBAL]\r\nNAME=Theirs\r\nGAMEDIR=D:\\race\r\nURL=u\r\n",
         {{"GLOBAL", "NAME", "Mine"}, {"GLOBAL", "URL", "u"}},
         {"NAME", "URL"},
         {"NAME"}},
        {"both changed NAME alike: no conflict",
         "[GLOBAL]\r\nNAME=Same\r\nGAMEDIR=D:\\race\r\nURL=u\r\n",
         {{"GLOBAL", "NAME", "Same"}},
         {"NAME"},
         {}},
        {"a key the file added, the editor never had",
         base + "INFO=new\r\n",
         {{"GLOBAL", "INFO", ""}, {"GLOBAL", "NAME", "Race"}},
         {"NAME"},
         {}},
        {"a key the file removed and the editor did not touch",
         "[GLOBAL]\r\nNAME=Race\r\nURL=u\r\n",
         {{"GLOBAL", "GAMEDIR", "D:\\race"}},
         {},
         {}},
        {"only the quotes changed on disk: the read is the same, the file's text stays",
         "[GLOBAL]\r\nNAME=\"Race\"\r\nGAMEDIR=D:\\race\r\nURL=u\r\n",
         {{"GLOBAL", "NAME", "Race"}},
         {},
         {}},
        {"a value past the read limit changed on disk beyond it",
         "[GLOBAL]\r\nNAME=Race\r\nGAMEDIR=D:\\race\r\nURL=" + kLong + "x\r\n",
         {{"GLOBAL", "URL", "u"}},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MergedWrites merged = MergeProfileWrites(base, c.current, c.writes);
        // The cases all use the one section, so the keys are enough to tell the writes apart. They
        // are compared in order, as the merge keeps the order it was given. A key in conflict
        // appears in both lists.
        std::vector<std::string> written, conflicts;
        for (const platform::ProfileWrite& w : merged.writes)
            written.emplace_back(w.key);
        for (const KeyConflict& k : merged.conflicts)
            conflicts.push_back(k.key);
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(conflicts, c.conflicts);
    }
}

TEST_F(InTree, ASaveMergedByKeyAsksOnlyWhereBothChangedAndNeverMakesARemovedFileUnasked) {
    const std::string base = "[GLOBAL]\r\nNAME=Race\r\nGAMEDIR=D:\\race\r\n";
    // Measured against `base`, NAME is the editor's change and GAMEDIR is not; the steps below
    // vary only what the file holds, what `base` is and what was agreed to.
    const platform::ProfileWrite writes[] = {{"GLOBAL", "NAME", "Mine"},
                                             {"GLOBAL", "GAMEDIR", "D:\\race"}};
    // Someone moved the game directory: it stays, the name goes in, no question.
    m_tree.Write("race.ucfg", "[GLOBAL]\r\nNAME=Race\r\nGAMEDIR=E:\\race\r\n");
    // No agreed text and no leave to make the file again: the plain first attempt at a save.
    MergedSave save = SaveMergedByKey("race.ucfg", writes, base, std::nullopt, false);
    ASSERT_EQ(save.outcome, MergeOutcome::Saved);
    EXPECT_EQ(m_tree.Read("race.ucfg"), "[GLOBAL]\r\nNAME=Mine\r\nGAMEDIR=E:\\race\r\n");
    // What the editor knows now has its own values: saved again over it, the moved
    // directory is taken as the file's change once more.
    EXPECT_EQ(save.believed, "[GLOBAL]\r\nNAME=Mine\r\nGAMEDIR=D:\\race\r\n");
    // The base must be `believed`, not `bytes`. Against `believed` the editor's "D:\race" is
    // unchanged and the file's "E:\race" is kept; against `bytes` the same "D:\race" would look
    // like the editor's own change and overwrite the moved directory.
    save = SaveMergedByKey("race.ucfg", writes, save.believed, std::nullopt, false);
    ASSERT_EQ(save.outcome, MergeOutcome::Saved);
    EXPECT_EQ(m_tree.Read("race.ucfg"), "[GLOBAL]\r\nNAME=Mine\r\nGAMEDIR=E:\\race\r\n");

    // Both changed NAME: nothing written until the user agrees over what the file holds.
    m_tree.Write("race.ucfg", "[GLOBAL]\r\nNAME=Theirs\r\nGAMEDIR=D:\\race\r\n");
    save = SaveMergedByKey("race.ucfg", writes, base, std::nullopt, false);
    ASSERT_EQ(save.outcome, MergeOutcome::BothChanged);
    EXPECT_EQ(save.conflicts, (std::vector<KeyConflict>{{"GLOBAL", "NAME"}}));
    // `bytes` is the text the user is asked about, and its being equal to the file shows that
    // nothing was written.
    EXPECT_EQ(m_tree.Read("race.ucfg"), save.bytes);
    // The file changes once more between question and answer. The agreement covers only the text
    // with "Theirs", so it does not reach "Other".
    m_tree.Write("race.ucfg", "[GLOBAL]\r\nNAME=Other\r\nGAMEDIR=D:\\race\r\n");
    EXPECT_EQ(SaveMergedByKey("race.ucfg", writes, base, save.bytes, false).outcome,
              MergeOutcome::BothChanged)
        << "agreed over another text: asked again";
    // Now the agreed text is exactly what the file holds, so the conflict no longer stops the save
    // and "Mine" replaces "Other".
    save = SaveMergedByKey("race.ucfg", writes, base, m_tree.Read("race.ucfg"), false);
    ASSERT_EQ(save.outcome, MergeOutcome::Saved);
    EXPECT_EQ(m_tree.Read("race.ucfg"), "[GLOBAL]\r\nNAME=Mine\r\nGAMEDIR=D:\\race\r\n");

    // Removed meanwhile: not made again unless asked to.
    unlink("race.ucfg");
    // An empty text, a base that was not empty and no file at the path together mean removed,
    // which is told before the keys are merged.
    EXPECT_EQ(SaveMergedByKey("race.ucfg", writes, base, std::nullopt, false).outcome,
              MergeOutcome::Removed);
    EXPECT_FALSE(m_tree.Exists("race.ucfg"));
    // A file made again is merged from an empty base, so both keys count as the editor's and are
    // written. Measured against the old base, the missing GAMEDIR would pass for the file's change
    // and be left out, and NAME would be a conflict.
    ASSERT_EQ(SaveMergedByKey("race.ucfg", writes, base, std::nullopt, true).outcome,
              MergeOutcome::Saved);
    EXPECT_EQ(m_tree.Read("race.ucfg"), "[GLOBAL]\r\nNAME=Mine\r\nGAMEDIR=D:\\race\r\n");
    // Missing when read: made as a save always made it.
    unlink("race.ucfg");
    // With an empty base there was no file to lose, so it is made without leave to remake.
    ASSERT_EQ(SaveMergedByKey("race.ucfg", writes, "", std::nullopt, false).outcome,
              MergeOutcome::Saved);
    // The file already holds NAME=Mine from the save above, the same value the editor writes, so
    // no conflict gets in the way and the failure is that of the read-only file.
    m_tree.SetReadOnly("race.ucfg");
    save = SaveMergedByKey("race.ucfg", writes, base, std::nullopt, false);
    EXPECT_EQ(save.outcome, MergeOutcome::Failed);
    EXPECT_EQ(save.failure.reason, Reason::ReadOnly);
}

// Both paths are made full before they are compared, so a relative base and a full one give the
// same short name, and a doubled separator after the base disappears. "base2\x.lcfg" begins with
// the letters of the base, but the next character is "2" and not a separator, so it is named in
// full.
TEST_F(InTree, AFailedSaveIsNamedBelowTheBaseDirectoryWithItsReason) {
    m_tree.MakeDir("base");
    const std::string heading = Cp("Не удалось сохранить.");
    struct Case {
        const char* name;
        std::string baseDir, file;
        platform::FileFailure failure;
        std::string text;
    };
    const std::string elsewhere = m_tree.Text("other/user.lcfg");
    const Case cases[] = {
        {"a player profile below a relative base",
         "base",
         "base\\\\users\\anna\\user.lcfg",
         {Reason::ReadOnly},
         heading + "\nusers\\anna\\user.lcfg\n" + Cp("файл только для чтения")},
        {"a game profile below the base's full path",
         m_tree.Text("base"),
         m_tree.Text("base") + "\\users\\anna\\cfg\\race.ucfg",
         {Reason::DiskFull},
         heading + "\nusers\\anna\\cfg\\race.ucfg\n" + Cp("нет места на диске")},
        {"a file beside the base under a longer name",
         "base",
         "base2\\x.lcfg",
         {Reason::MissingDirectory},
         heading + "\n" + m_tree.Text("base2/x.lcfg") + "\n" + Cp("нет такого каталога")},
        {"a file elsewhere",
         "base",
         elsewhere,
         {Reason::HeldByAnother},
         heading + "\n" + elsewhere + "\n" +
             Cp("файл занят другой программой дольше, чем программа ждёт")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaveFailureText(heading, c.baseDir, c.file, c.failure), c.text) << c.name;
    // The system's own error with its code and message.
    const platform::FileFailure system{Reason::SystemError, 5};
    // The expected line comes from FailureLine itself, so this case fixes only the heading, the
    // short name and the conversion of the line to CP1251.
    EXPECT_EQ(SaveFailureText(heading, "base", "base\\user.lcfg", system),
              heading + "\nuser.lcfg\n" +
                  platform::Utf8ToCp1251(FailureLine(system, platform::Language::Russian)));
}

TEST(TextAfterMarkerTest, KeepsTheTailByLengthArithmetic) {
    // The first path has 37 characters, the marker 6, and it is found at 11: 37 - 6 - 11 keeps the
    // last 20. Without the marker, 15 - 6 + 1 keeps the last 10, "mes\x.lcfg". For "\a" the count
    // is 2 - 6 + 1 = -3, and a count of zero or less gives an empty text.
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
