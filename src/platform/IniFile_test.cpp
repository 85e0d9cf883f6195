/*
 * Checks the INI rules on exact bytes, mostly through real files in a temporary tree. Two tables
 * describe a starting file, the reads and writes to run on it and the bytes expected at the end,
 * and one runner plays every row. Separate tests cover unusable paths, batches against single
 * writes, and the offsets of raw values. Comparing whole files also catches changes to lines that
 * a write should have left alone.
 */
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/File.h"
#include "testing/FileFailures.h"
#include "testing/TempTree.h"

namespace platform {
namespace {

using testing_support::Cp;
using testing_support::ReasonOf;
using testing_support::TempTree;
using Reason = FileFailure::Reason;

// One golden case: a file's bytes (none: no file), reads and writes in order, and the
// bytes expected afterwards.
struct Step {
    // Write must succeed, RefusedWrite must fail with EmptyName, and WriteIfSet must succeed even
    // when it leaves the file as it was.
    enum Kind { Read, Write, RefusedWrite, WriteIfSet } kind;
    std::string section, key, value;  // for a read: the value expected
};
// Steps of one case share a file and run in order, so a later step sees what the earlier writes
// left.
struct Golden {
    const char* name;
    std::optional<std::string> input;
    std::vector<Step> steps;
    std::optional<std::string> output;  // none: the same as the input
};

// The expected text goes into `value`, the field that a write uses for its new value.
Step R(std::string s, std::string k, std::string expected) {
    return {Step::Read, s, k, expected};
}
Step W(std::string s, std::string k, std::string v) {
    return {Step::Write, s, k, v};
}
Step Refused(std::string s, std::string k, std::string v) {
    return {Step::RefusedWrite, s, k, v};
}
// The step reports success both for a replaced value and for a skipped one, so the final bytes of
// the case show which of them happened.
Step IfSet(std::string s, std::string k, std::string v) {
    return {Step::WriteIfSet, s, k, v};
}

// Longer than the limit of 254, so a read that cuts and a write or span that doesn't give
// different lengths.
const std::string kLong(300, 'v');

// None of these rows gives an output, so each also checks that reading leaves the file's bytes as
// they were. The row with a NUL passes its length, 19, because a plain literal would end at the
// NUL. In the byte-order mark row the first line doesn't start with "[", so it is no header and
// NAME belongs to no section.
const Golden kReadCases[] = {
    {"comment lines are skipped, a later semicolon is data",
     "[GLOBAL]\r\n  ;NAME=hidden\r\nNAME=a;b\r\n",
     {R("GLOBAL", "NAME", "a;b")},
     {}},
    {"keys before the first section belong to none",
     "NAME=x\r\n[GLOBAL]\r\nOTHER=1\r\n",
     {R("GLOBAL", "NAME", "")},
     {}},
    {"blank lines and lines without = are ignored",
     "[GLOBAL]\r\n\r\n   \r\njunk line\r\nNAME=x\r\n",
     {R("GLOBAL", "NAME", "x")},
     {}},
    {"header blanks, text after ] and a missing ] are tolerated",
     "  [ GLOBAL ] trailing\r\nNAME=x\r\n[RUN\r\nRUN0=y\r\n",
     {R("GLOBAL", "NAME", "x"), R("RUN", "RUN0", "y")},
     {}},
    {"blanks around names and = are ignored, the value is trimmed",
     "[GLOBAL]\r\n \t NAME \t=\t  Anna Maria  \t\r\n",
     {R("GLOBAL", "NAME", "Anna Maria")},
     {}},
    {"one matching pair of outer quotes goes, blanks inside stay",
     "[Q]\r\na=\"  x \"\r\nb='y'\r\nc=\"z'\r\nd=\"\r\ne=\"\"in\"\"\r\n",
     {R("Q", "a", "  x "), R("Q", "b", "y"), R("Q", "c", "\"z'"), R("Q", "d", "\""),
      R("Q", "e", "\"in\"")},
     {}},
    {"section and key names compare without case, Cyrillic too",
     Cp("[Игры]\r\nИмя=1\r\n[global]\r\nname=2\r\n"),
     {R(Cp("ИГРЫ"), Cp("иМЯ"), "1"), R("GLOBAL", "NAME", "2")},
     {}},
    {"only the first copy of a repeated section counts",
     "[A]\r\nk=1\r\n[B]\r\n[a]\r\nk=2\r\nj=3\r\n",
     {R("A", "k", "1"), R("A", "j", "")},
     {}},
    {"the first of a repeated key is read", "[A]\r\nk=1\r\nK=2\r\n", {R("A", "k", "1")}, {}},
    {"a read gives at most 254 characters",
     "[CLIENT]\r\nSERVER=" + kLong + "\r\n",
     {R("CLIENT", "SERVER", std::string(254, 'v'))},
     {}},
    {"missing section or key reads empty",
     "[A]\r\nk=1\r\n",
     {R("B", "k", ""), R("A", "x", "")},
     {}},
    {"a UTF-8 byte-order mark sticks to the first line",
     "\xEF\xBB\xBF[GLOBAL]\r\nNAME=x\r\n[B]\r\nk=1\r\n",
     {R("GLOBAL", "NAME", ""), R("B", "k", "1")},
     {}},
    {"LF-only and CR-only line ends",
     "[A]\nk=1\n[B]\rk=2\r[C]\r\nk=3",
     {R("A", "k", "1"), R("B", "k", "2"), R("C", "k", "3")},
     {}},
    {"the value is everything after the first =",
     "[COPY]\r\nCOPY0=\\anna\\race.cfg=%GAMEDIR%\\race.cfg\r\n",
     {R("COPY", "COPY0", "\\anna\\race.cfg=%GAMEDIR%\\race.cfg")},
     {}},
    {"a NUL byte ends a value",
     std::string("[A]\r\nk=ab\0cd\r\nj=2\r\n", 19),
     {R("A", "k", "ab"), R("A", "j", "2")},
     {}},
    {"names asked for lose their spaces only: other blanks and line breaks are the name's",
     "[GLOBAL]\r\nNAME=x\r\n",
     {R(" GLOBAL  ", "  NAME ", "x"), R("\tGLOBAL", "NAME", ""), R("GLOBAL", "NAME\t", ""),
      R("GLOBAL\v", "NAME", ""), R("GLOBAL", "\fNAME", ""), R("GLOBAL\r", "NAME", ""),
      R("GLOBAL", "\nNAME", "")},
     {}},
    {"a name of spaces only names nothing, not the empty one of the file",
     "[]\r\nk=1\r\n=2\r\n[A]\r\n=3\r\n",
     {R("", "k", ""), R("   ", "k", ""), R("A", "", ""), R("A", "  ", "")},
     {}},
    {"vertical tab and form feed are blanks in the file too",
     "\v[\fGLOBAL\v]\r\n\f\vNAME\f=\v x y\f\v\r\n",
     {R("GLOBAL", "NAME", "x y")},
     {}},
};

// Here the end bytes matter as much as the success of the steps. In the row that rewrites a last
// line twice, the first write adds CRLF and the second finds it there, so only one break remains.
// In the row of conditional writes RUN4 holds a quoted blank: it reads as one space, which counts
// as set, so it is replaced, while the empty RUN1 is left alone.
const Golden kWriteCases[] = {
    {"an existing key is replaced in place, its line end kept",
     "[GLOBAL]\r\nNAME=old\r\nX=1\n",
     {W("GLOBAL", "name", "new"), W("GLOBAL", "X", "2")},
     "[GLOBAL]\r\nNAME=new\r\nX=2\n"},
    {"a replaced key line loses its blanks and keeps the file's spelling",
     "[GLOBAL]\r\n  Name \t= old value \r\n",
     {W("global", "NAME", "v")},
     "[GLOBAL]\r\nName=v\r\n"},
    {"a new key goes after the section's last key line",
     "[A]\r\nk=1\r\n\r\n;note\r\n[B]\r\nk=1\r\n",
     {W("A", "j", "2")},
     "[A]\r\nk=1\r\nj=2\r\n\r\n;note\r\n[B]\r\nk=1\r\n"},
    {"a section without keys gets the key after its header",
     "[A]\r\n\r\n[B]\r\n",
     {W("A", "k", "1")},
     "[A]\r\nk=1\r\n\r\n[B]\r\n"},
    {"a missing section is appended with its key",
     "[A]\nk=1\n",
     {W("GAME", "RUN0", "x")},
     "[A]\nk=1\n[GAME]\r\nRUN0=x\r\n"},
    {"a last line without an end gets one before anything is added",
     "[A]\r\nk=1",
     {W("A", "j", "2"), W("B", "x", "")},
     "[A]\r\nk=1\r\nj=2\r\n[B]\r\nx=\r\n"},
    {"a header as the last line without an end", "[A]", {W("A", "k", "1")}, "[A]\r\nk=1\r\n"},
    {"a missing file is created",
     std::nullopt,
     {W("GLOBAL", "NAME", "x"), W("COPY", "COPY0", ""), W("RUN", "RUN0", "y")},
     "[GLOBAL]\r\nNAME=x\r\n[COPY]\r\nCOPY0=\r\n[RUN]\r\nRUN0=y\r\n"},
    {"line breaks in a value are written as single blanks",
     "[GLOBAL]\r\nINFO=x\r\n",
     {W("GLOBAL", "INFO", "a\r\nb\nc\rd\n\n[EVIL]\r\nk=v")},
     "[GLOBAL]\r\nINFO=a b c d  [EVIL] k=v\r\n"},
    {"writes go to the first copy of a repeated section and the first of a repeated key",
     "[A]\r\nk=1\r\nk=2\r\n[A]\r\nk=3\r\n",
     {W("A", "k", "9"), W("A", "n", "4")},
     "[A]\r\nk=9\r\nk=2\r\nn=4\r\n[A]\r\nk=3\r\n"},
    {"commented keys and keys before any section are not replaced",
     "k=0\r\n[A]\r\n;k=1\r\nj=2\r\n",
     {W("A", "k", "5")},
     "k=0\r\n[A]\r\n;k=1\r\nj=2\r\nk=5\r\n"},
    {"a written value reads back trimmed and cut to 254",
     "[A]\r\n",
     {W("A", "k", "  " + kLong), R("A", "k", std::string(254, 'v'))},
     "[A]\r\nk=  " + kLong + "\r\n"},
    {"names passed with spaces replace the file's key and keep its spelling",
     "[GLOBAL]\r\nName=old\r\n",
     {W(" GLOBAL  ", "  NAME ", "new"), R("GLOBAL", "Name", "new")},
     "[GLOBAL]\r\nName=new\r\n"},
    {"names passed are written less their spaces, with their other blanks",
     "[A]\r\nk=1\r\n",
     {W(" A ", " \tj\t ", "2"), W("\tA", "k", "3"), W(" NEW ", "\vkey", "4"), R("A", "j", "2"),
      R("A", "\tj\t", ""), R("A", "k", "1")},
     "[A]\r\nk=1\r\n\tj\t=2\r\n[\tA]\r\nk=3\r\n[NEW]\r\n\vkey=4\r\n"},
    {"a name of spaces only writes nothing",
     "[]\r\nk=1\r\n[A]\r\nk=1\r\n",
     {Refused("", "k", "2"), Refused("  ", "k", "2"), Refused("A", " ", "2"),
      Refused("A", "", "2")},
     {}},
    {"a key rewritten on a last line without an end gets CRLF",
     "[A]\r\nk=1",
     {W("A", "k", "2"), W("A", "k", "3")},
     "[A]\r\nk=3\r\n"},
    {"the same after LF-only lines", "[A]\nk=1", {W("A", "K", "2")}, "[A]\nk=2\r\n"},
    {"a write only if set replaces a value in place and leaves missing and empty keys alone",
     "[RUN]\r\nRUN0=a\r\nRUN1=\r\nrun2 = c\r\n;RUN3=d\r\nRUN4=\" \"\r\n[X]\r\nRUN3=x\r\n",
     {IfSet("RUN", "RUN1", "z"), IfSet("RUN", "RUN2", ""), IfSet("RUN", "RUN3", ""),
      IfSet("RUN", "RUN4", ""), IfSet("NONE", "RUN0", "")},
     "[RUN]\r\nRUN0=a\r\nRUN1=\r\nrun2=\r\n;RUN3=d\r\nRUN4=\r\n[X]\r\nRUN3=x\r\n"},
    {"CP1251 bytes pass through unchanged",
     Cp("[GLOBAL]\r\nNAME=Анна\r\n"),
     {W("GLOBAL", "NAME", Cp("Пётр")), R("GLOBAL", "NAME", Cp("Пётр"))},
     Cp("[GLOBAL]\r\nNAME=Пётр\r\n")},
};

// Each step goes through the path again instead of keeping text in memory, so a read after a write
// sees what reached the file.
void RunGolden(const Golden& g) {
    SCOPED_TRACE(g.name);
    TempTree tree;
    // Without an input the file isn't created here, and the first write has to do it.
    if (g.input)
        tree.Write("p.ini", *g.input);
    const std::string path = tree.Text("p.ini");
    for (const Step& s : g.steps) {
        if (s.kind == Step::Read) {
            EXPECT_EQ(ReadProfileString(path, s.section, s.key), s.value)
                << s.section << "/" << s.key;
        } else if (s.kind == Step::WriteIfSet) {
            // The views point at the step's strings, which outlive the call. WriteProfileString
            // has no way to set the flag, so this goes through the list form.
            ProfileWrite write{s.section, s.key, s.value};
            write.onlyIfSet = true;
            EXPECT_TRUE(WriteProfileStrings(path, std::span(&write, 1)))
                << s.section << "/" << s.key;
        } else {
            // A write refused names nothing to write.
            EXPECT_EQ(
                ReasonOf(WriteProfileString(path, s.section, s.key, s.value)),
                s.kind == Step::Write ? std::nullopt : std::optional<Reason>(Reason::EmptyName))
                << s.section << "/" << s.key;
        }
    }
    // Falls back to the input, so a row without an output demands an unchanged file. A row with
    // neither would demand that no file appeared.
    const std::optional<std::string> expected = g.output ? g.output : g.input;
    if (expected) {
        EXPECT_EQ(tree.Read("p.ini"), *expected);
    } else {
        EXPECT_FALSE(tree.Exists("p.ini"));
    }
}

// A failure names its row through the trace in RunGolden, and the remaining rows still run.
TEST(IniFileTest, ReadsFollowTheProfileRules) {
    for (const Golden& g : kReadCases)
        RunGolden(g);
}

// Each row gets its own temporary tree, so files written by one case can't reach the next.
TEST(IniFileTest, WritesFollowTheProfileRules) {
    for (const Golden& g : kWriteCases)
        RunGolden(g);
}

// Reads hide the cause of a failure behind "", while writes report it. The reasons must differ: a
// missing parent gives MissingDirectory, a directory standing at the file's own name gives
// NotRegularFile.
TEST(IniFileTest, MissingAndUnusableFilesReadEmptyAndFailToWrite) {
    TempTree tree;
    // A directory with the name of an INI file: it exists, but can be neither read nor replaced as
    // one.
    tree.MakeDir("dir.ini");
    EXPECT_EQ(ReadProfileString(tree.Text("none.ini"), "A", "k"), "");
    EXPECT_EQ(ReadProfileString(tree.Text("dir.ini"), "A", "k"), "");
    EXPECT_EQ(ReasonOf(WriteProfileString(tree.Text("nodir\\p.ini"), "A", "k", "v")),
              Reason::MissingDirectory);
    // The failed write must not have created the missing parent on its way.
    EXPECT_FALSE(tree.Exists("nodir"));
    EXPECT_EQ(ReasonOf(WriteProfileString(tree.Text("dir.ini"), "A", "k", "v")),
              Reason::NotRegularFile);
}

// Two files start with the same bytes; one gets the list in a single call, the other one write per
// call. Both must end up equal, with LOG after EXTRA and RUN appended at the end.
TEST(IniFileTest, SeveralWritesReplaceTheFileOnceAsSequentialWritesWould) {
    TempTree tree;
    tree.Write("batch.ini", "[GLOBAL]\r\nNAME=a\r\nEXTRA=keep\r\n");
    tree.Write("single.ini", tree.Read("batch.ini"));
    // One write for each way a text can change: a key replaced, a key added to a section that
    // exists, and a section added.
    const ProfileWrite writes[] = {
        {"GLOBAL", "NAME", "b"}, {"GLOBAL", "LOG", "0"}, {"RUN", "RUN0", "x"}};
    // Cleared after the setup, so that the count below is about the batch alone.
    ResetFileOps();
    ASSERT_TRUE(WriteProfileStrings(tree.Text("batch.ini"), writes));
    // Three writes, one rename. It has to be checked before the loop below, whose own writes would
    // add to the count.
    EXPECT_EQ(FileOpCount(FileOp::Rename), 1);
    for (const auto& w : writes)
        ASSERT_TRUE(WriteProfileString(tree.Text("single.ini"), w.section, w.key, w.value));
    EXPECT_EQ(tree.Read("batch.ini"), tree.Read("single.ini"));
}

// The raw value of a key is found where a read finds it, whole: an edit of that range
// keeps every other byte of the line and of the file.
TEST(IniFileTest, TheValueLocatorFindsTheRawValueAReadTakes) {
    // `raw` is the text between the offsets, with quotes kept and nothing cut, so it can differ
    // from what a read gives for the same key.
    struct Case {
        const char* name;
        std::string text;
        const char* section;
        const char* key;
        std::optional<std::string> raw;  // none: no such value
    };
    // The rows without a raw value hold a matching name in a place that doesn't count: a later
    // copy of the section, a comment, or another section.
    const Case cases[] = {
        {"plain", "[GLOBAL]\r\nNAME=Race\r\n", "GLOBAL", "NAME", "Race"},
        {"blanks around the name, the = and the value", "[GLOBAL]\r\n  name \t=  Race x \t\r\n",
         "global", "NAME", "Race x"},
        {"quotes stay in the range", "[GLOBAL]\r\nNAME=\" Race \"\r\n", "GLOBAL", "NAME",
         "\" Race \""},
        {"a value past the read limit is whole", "[RUN]\r\nRUN0=" + kLong + "\r\n", "RUN", "RUN0",
         kLong},
        {"an empty value", "[GLOBAL]\r\nNAME=\r\n", "GLOBAL", "NAME", ""},
        {"the last line without its end", "[GLOBAL]\nNAME=x", "GLOBAL", "NAME", "x"},
        {"the first of a repeated key", "[GLOBAL]\nNAME=a\nNAME=b\n", "GLOBAL", "NAME", "a"},
        {"the first copy of a repeated section", "[GLOBAL]\nA=1\n[X]\n[GLOBAL]\nNAME=b\n", "GLOBAL",
         "NAME", std::nullopt},
        {"a comment is no key", "[GLOBAL]\n;NAME=a\n", "GLOBAL", "NAME", std::nullopt},
        {"a key of another section", "[RUN]\nNAME=a\n", "GLOBAL", "NAME", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<IniValueSpan> span = FindIniValue(c.text, c.section, c.key);
        // Has to stop the test on a mismatch, since the lines below use both values once the span
        // is known to exist.
        ASSERT_EQ(span.has_value(), c.raw.has_value());
        if (!span)
            continue;
        EXPECT_EQ(c.text.substr(span->begin, span->end - span->begin), *c.raw);
        // What a read gives is that range, unquoted and cut to the limit.
        std::string edited = c.text;
        // Replaces only the range and then reads the key back. If the locator had picked another
        // line than the reader, such as the second of a repeated key, the read would still give
        // the old value. Quotes lie inside the range, so they go with the old text.
        edited.replace(span->begin, span->end - span->begin, "New");
        EXPECT_EQ(ReadIniText(edited, c.section, c.key), "New");
    }
    // Offsets count bytes of the CP1251 text, and the section and key are asked for in another
    // case than the file uses.
    const std::string cyrillic = Cp("[Игра]\r\nИмя = Гонки\r\n");
    const auto span = FindIniValue(cyrillic, Cp("иГРА"), Cp("иМЯ"));
    ASSERT_TRUE(span);
    EXPECT_EQ(cyrillic.substr(span->begin, span->end - span->begin), Cp("Гонки"));
    // The span carries the file's spelling of the name, not the one asked for.
    EXPECT_EQ(span->name, Cp("Имя"));
}

// The text mixes a comment that looks like a key, a repeated key and a following section. The
// comment and COPY0 must be left out, while both RUN0 lines stay, in their order in the text.
TEST(IniFileTest, TheValueSpansOfASectionAreItsKeyLinesInOrder) {
    const std::string text =
        "[RUN]\r\nRUN0 = a\r\n; RUN9=comment\r\nRUN1=\"b "
        "c\"\r\nRUN0=again\r\n[COPY]\r\nCOPY0=x\r\n";
    const std::vector<IniValueSpan> spans = IniValueSpans(text, "run");
    // Checked before the loop, which uses the number of spans to index the two arrays of three.
    ASSERT_EQ(spans.size(), 3u);
    const char* const names[] = {"RUN0", "RUN1", "RUN0"};
    // The second one keeps its quotes, because spans give the raw text and not the value as read.
    const char* const raws[] = {"a", "\"b c\"", "again"};
    for (std::size_t i = 0; i < spans.size(); ++i) {
        EXPECT_EQ(spans[i].name, names[i]);
        EXPECT_EQ(text.substr(spans[i].begin, spans[i].end - spans[i].begin), raws[i]);
    }
    // A section that isn't there gives an empty list, the same as one without keys would.
    EXPECT_TRUE(IniValueSpans(text, "NONE").empty());
}

}  // namespace
}  // namespace platform
