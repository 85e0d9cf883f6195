/*
 * Plays the run and copy pages as a user does: a test writes race.ucfg, opens it from the game
 * list, then clicks, double-clicks and types. The outcome is looked for in the entries (m_runList,
 * m_copyList), in the lines of the list boxes and, after a save, in the file. Entries may hold
 * %GAMEDIR% where the lines show the directory itself, so the two are often compared with
 * different texts. Edits that were not saved are dropped when the profile is opened again, which
 * lets several rounds of a test start from the same file.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/IniFile.h"
#include "testing/UiInput.h"
#include "testing/DialogFixture.h"
#include "testing/Timing.h"
#include "ui/StringTable.h"

namespace {

using testing_support::DialogTest;
using Strings = std::vector<std::string>;

// Takes a copy, so the caller's lines keep their order. It serves the catalog, whose order comes
// from a directory scan and is not part of what is tested.
Strings Sorted(Strings lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Player "anna" with the profile race.ucfg, whose game directory is a real directory of
// the tree with two programs, and two files of hers that can be copied.
class RunCopyListsTest : public DialogTest {
  protected:
    // One program lies in a subdirectory and one at the top, so a scan that does not go down is
    // noticed; readme.txt must not be offered as a program. WriteRace comes last, as it puts
    // m_gameDir into the profile.
    void SetUp() override {
        DialogTest::SetUp();
        WritePlayer("anna", "Anna", "pw");
        m_tree.Write("games/Race/bin/race.exe", "MZ");
        m_tree.Write("games/Race/setup.exe", "MZ");
        m_tree.Write("games/Race/readme.txt", "text");
        m_tree.Write("base/users/anna/race.cfg", "cfg");
        m_tree.Write("base/users/anna/saves/slot1.sav", "sav");
        m_gameDir = m_tree.Text("games/Race");
        WriteRace(1, 1);
    }

    // The profile with `runs` run entries and `copies` copy entries (repeats are allowed).
    void WriteRace(int runs, int copies, const std::string& gameDir = {}) {
        // An empty gameDir stands for m_gameDir. A test that wants a profile without a game
        // directory passes a space instead, which is read back as empty.
        std::string text =
            "[GLOBAL]\r\nNAME=Race\r\nGAMEDIR=" + (gameDir.empty() ? m_gameDir : gameDir) +
            "\r\nURL=race.example\r\n[COPY]\r\n";
        // Keys count up from 0 without a gap, all with the same value: copies = 2 gives COPY0 and
        // COPY1, both for \anna\race.cfg.
        for (int i = 0; i < copies; ++i) {
            text += "COPY" + std::to_string(i) + "=\\anna\\race.cfg=%GAMEDIR%\\race.cfg\r\n";
        }
        text += "[RUN]\r\n";
        for (int i = 0; i < runs; ++i) {
            text += "RUN" + std::to_string(i) + "=%GAMEDIR%\\bin\\race.exe\r\n";
        }
        m_tree.Write(kFile, text);
    }

    // Opens race.ucfg from the game list (starting the editor the first time), then a page.
    void OpenRace(int pageText) {
        // The editor is started once per test; later calls go on with the running dialog and what
        // was edited in it.
        if (!m_started)
            Start({"user:anna"});
        m_started = true;
        // Going to another page first makes the selection of the game list a real change, even
        // when the list was the page last selected.
        SelectTreeItem(LoadText(IDS_PAGE_PLAYER_SETTINGS));
        SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
        // Opened again, the profile drops the edits made before, as asked.
        const bool edited = Dialog().GameProfileEdited();
        // The answer has to be waiting before the double-click, because the question is asked
        // while that is handled.
        if (edited)
            m_answers.push_back(platform::ui::IDNO_RESULT);
        DoubleClickLine(IDC_GAME_LIST, 0);
        if (edited) {
            // A failed ASSERT leaves only this helper, and the calling test goes on. The question
            // has to begin with the text for unsaved edits; what follows it is not compared. Its
            // box is then removed, so that callers can still expect m_boxes to hold only their
            // own.
            ASSERT_FALSE(m_boxes.empty());
            EXPECT_EQ(m_boxes.back().text.find(LoadText(IDS_UNSAVED_GAME)), 0u);
            m_boxes.pop_back();
        }
        SelectTreeItem(LoadText(pageText));
    }

    // Gives -1 when no line equals the text. Handed to DoubleClickLine, that is a double-click
    // without a selected line, so a candidate that was not offered shows up as an entry that was
    // not added.
    int LineOf(int listId, const std::string& text) {
        const Strings lines = Lines(listId);
        const auto it = std::find(lines.begin(), lines.end(), text);
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    }

    // Counts the boxes since the last clear, so a caller that loops has to empty m_boxes in each
    // round.
    void ExpectLimitMessage() {
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, LoadText(IDS_LIST_FULL));
        EXPECT_EQ(m_boxes[0].caption, "KestrovinConfig");
        EXPECT_EQ(m_boxes[0].type, platform::ui::MB_ICONWARNING);
    }

    static constexpr const char* kFile = "base/users/anna/cfg/race.ucfg";
    std::string m_gameDir;
    bool m_started = false;
};

TEST_F(RunCopyListsTest, ListsShowTheGameDirectoryInPlaceOfThePlaceholder) {
    // Four cases in one list: the placeholder in front, in lower case, twice in one entry, and
    // absent. Both in the third entry are replaced; the lower-case one is not, since the match
    // minds the case.
    const Strings run = {"%GAMEDIR%\\bin\\race.exe", "%gamedir%\\lower.exe",
                         "%GAMEDIR%\\a.exe %GAMEDIR%\\b", "E:\\patch.exe"};
    m_tree.Write(kFile, "[GLOBAL]\r\nNAME=Race\r\nGAMEDIR=" + m_gameDir +
                            "\r\n[COPY]\r\nCOPY0=\\anna\\race.cfg=%GAMEDIR%\\race.cfg\r\n[RUN]\r\n"
                            "RUN0=" +
                            run[0] + "\r\nRUN1=" + run[1] + "\r\nRUN2=" + run[2] +
                            "\r\nRUN3=" + run[3] + "\r\n");
    OpenRace(IDS_PAGE_RUN_FILES);
    EXPECT_EQ(Lines(IDC_RUN_LIST),
              (Strings{m_gameDir + "\\bin\\race.exe", "%gamedir%\\lower.exe",
                       m_gameDir + "\\a.exe " + m_gameDir + "\\b", "E:\\patch.exe"}));
    SelectTreeItem(LoadText(IDS_PAGE_COPY_FILES));
    EXPECT_EQ(Lines(IDC_COPY_LIST), Strings{"\\anna\\race.cfg=" + m_gameDir + "\\race.cfg"});
    // Only the lines change; the entries keep the placeholder.
    EXPECT_EQ(Dialog().m_runList, run);
    EXPECT_EQ(Dialog().m_copyList, Strings{"\\anna\\race.cfg=%GAMEDIR%\\race.cfg"});
}

// The line that is double-clicked, \setup.exe, is short for a full path, and it is the full path
// that becomes the entry.
TEST_F(RunCopyListsTest, AddRunOffersTheGamesProgramsAndADoubleClickAppendsTheFullPath) {
    OpenRace(IDS_PAGE_RUN_FILES);

    Click(IDC_ADD_RUN);

    // The wait cursor must be gone as soon as the click has been handled.
    EXPECT_FALSE(platform::ui::input::WaitCursorShown());
    EXPECT_EQ(Sorted(Lines(IDC_CATALOG)), (Strings{"\\bin\\race.exe", "\\setup.exe"}));
    EXPECT_TRUE(Visible(IDC_CATALOG));
    ExpectPlace(IDC_CATALOG, 170, 50, 320, 110);
    for (int id : {IDC_RUN_LIST, IDC_ADD_RUN, IDC_REMOVE_RUN})
        EXPECT_FALSE(Visible(id)) << id;
    EXPECT_TRUE(Visible(IDC_HINT));
    EXPECT_EQ(Text(IDC_HINT), LoadText(IDS_HINT_RUN_CANDIDATES));
    // The hint starts just below the catalog, which ends at 50 + 110 = 160, so the two do not
    // overlap.
    ExpectPlace(IDC_HINT, 170, 170, 320, 110);

    DoubleClickLine(IDC_CATALOG, LineOf(IDC_CATALOG, "\\setup.exe"));

    EXPECT_TRUE(m_boxes.empty());
    // The loaded entry keeps its placeholder while the new one has the directory written out. The
    // list shows no difference between them.
    EXPECT_EQ(Dialog().m_runList, (Strings{"%GAMEDIR%\\bin\\race.exe", m_gameDir + "\\setup.exe"}));
    EXPECT_EQ(Lines(IDC_RUN_LIST),
              (Strings{m_gameDir + "\\bin\\race.exe", m_gameDir + "\\setup.exe"}));
    EXPECT_FALSE(Visible(IDC_CATALOG));
    for (int id : {IDC_RUN_LIST, IDC_ADD_RUN, IDC_REMOVE_RUN})
        EXPECT_TRUE(Visible(id)) << id;
    EXPECT_TRUE(Visible(IDC_HINT));
    EXPECT_EQ(Text(IDC_HINT), LoadText(IDS_HINT_RUN_CANDIDATES));

    // Saved, the game directory becomes the placeholder; read back, it is shown the same.
    Click(IDC_SAVE);
    // Opening the profile again reads the file, so the entries compared next are those the save
    // wrote, not those left in the dialog.
    OpenRace(IDS_PAGE_RUN_FILES);
    EXPECT_EQ(Dialog().m_runList, (Strings{"%GAMEDIR%\\bin\\race.exe", "%GAMEDIR%\\setup.exe"}));
    EXPECT_EQ(Lines(IDC_RUN_LIST),
              (Strings{m_gameDir + "\\bin\\race.exe", m_gameDir + "\\setup.exe"}));
}

// A relative directory is not the beginning of the full paths that the scan finds. Nothing is
// therefore cut off in the catalog, and a run entry gets no placeholder on saving: with
// GAMEDIR=games\Race the whole path of setup.exe is shown and stored.
TEST_F(RunCopyListsTest, CandidatesOfADirectoryNotWrittenInFullStayWholeAndAreSavedWhole) {
    struct Case {
        const char* name;
        int page;
        int addButton;
        std::string server;   // SERVER of the configuration file
        std::string gameDir;  // GAMEDIR of the profile
        std::string chosen;   // the candidate double-clicked, as shown
        std::string section, key, saved;
    };
    const std::string slot = m_tree.Text("base/users/anna/saves/slot1.sav");
    const Case cases[] = {
        {"relative game directory", IDS_PAGE_RUN_FILES, IDC_ADD_RUN, Base(), "games\\Race",
         m_tree.Text("games/Race/setup.exe"), "RUN", "RUN0", m_tree.Text("games/Race/setup.exe")},
        {"relative base directory", IDS_PAGE_COPY_FILES, IDC_ADD_COPY, "base", m_gameDir, slot,
         "COPY", "COPY0", slot + "=%GAMEDIR%\\slot1.sav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_tree.Write("system/kestrovin.ini", "[CLIENT]\r\nSERVER=" + c.server + "\r\n");
        // Both lists start empty, so the chosen candidate is entry 0 and is looked up under RUN0
        // or COPY0.
        WriteRace(0, 0, c.gameDir);
        // The editor is started in every round, where OpenRace would start it only once: SERVER
        // changes from case to case.
        Start({"user:anna"});
        SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
        DoubleClickLine(IDC_GAME_LIST, 0);
        SelectTreeItem(LoadText(c.page));

        Click(c.addButton);
        const int line = LineOf(IDC_CATALOG, c.chosen);
        // Stops here when the candidate is missing and prints what was offered instead, which
        // tells whether the path was cut or not found.
        ASSERT_NE(line, -1) << "offered: " << ::testing::PrintToString(Lines(IDC_CATALOG));
        DoubleClickLine(IDC_CATALOG, line);
        Click(IDC_SAVE);

        EXPECT_TRUE(m_boxes.empty());
        EXPECT_EQ(platform::ReadProfileString(m_tree.Text(kFile), c.section, c.key), c.saved);
    }
}

// Three ways to find no program: a directory without one, a directory that does not exist, and no
// directory.
TEST_F(RunCopyListsTest, AddRunWithoutProgramsShowsTheHintAndKeepsTheRunList) {
    m_tree.Write("games/Docs/readme.txt", "text");
    // No game directory at all is no place to look either: "\*.*" alone would walk the
    // whole disk from its root.
    const std::pair<std::string, std::string> dirs[] = {
        // as written, as read
        {m_tree.Text("games/Docs"), m_tree.Text("games/Docs")},
        {m_tree.Text("games/Missing"), m_tree.Text("games/Missing")},
        {" ", ""}};
    // `written` goes into the profile and `dir` is what the lines are expected to show. For the
    // space, read as an empty directory, the entry %GAMEDIR%\bin\race.exe appears as
    // \bin\race.exe.
    for (const auto& [written, dir] : dirs) {
        SCOPED_TRACE(written);
        WriteRace(1, 0, written);
        OpenRace(IDS_PAGE_RUN_FILES);

        // The time tells a scan that was skipped from one over the whole disk, which could end
        // with the same controls on the screen.
        const auto start = std::chrono::steady_clock::now();
        Click(IDC_ADD_RUN);
        EXPECT_LT(std::chrono::steady_clock::now() - start,
                  testing_support::Within(std::chrono::seconds(2)));

        EXPECT_FALSE(platform::ui::input::WaitCursorShown());
        EXPECT_FALSE(Visible(IDC_CATALOG));
        for (int id : {IDC_RUN_LIST, IDC_ADD_RUN, IDC_REMOVE_RUN})
            EXPECT_TRUE(Visible(id)) << id;
        EXPECT_EQ(Lines(IDC_RUN_LIST), Strings{dir + "\\bin\\race.exe"});
        EXPECT_TRUE(Visible(IDC_HINT));
        EXPECT_EQ(Text(IDC_HINT), LoadText(IDS_HINT_NO_PROGRAMS));
        ExpectPlace(IDC_HINT, 170, 170, 320, 110);
    }
}

// The entry made from a candidate gets a target of its own: the file's name directly below
// %GAMEDIR%. The saves directory of \anna\saves\slot1.sav is not carried over.
TEST_F(RunCopyListsTest, AddCopyOffersThePlayersFilesAndADoubleClickAppendsTheEntry) {
    OpenRace(IDS_PAGE_COPY_FILES);

    Click(IDC_ADD_COPY);

    EXPECT_FALSE(platform::ui::input::WaitCursorShown());
    // Profiles of every player are no candidates; the rest is shown below "users".
    EXPECT_EQ(Sorted(Lines(IDC_CATALOG)),
              (Strings{"\\anna\\race.cfg", "\\anna\\saves\\slot1.sav"}));
    EXPECT_TRUE(Visible(IDC_CATALOG));
    ExpectPlace(IDC_CATALOG, 170, 50, 320, 110);
    for (int id : {IDC_COPY_LIST, IDC_LABEL_SECOND, IDC_GAME_URL, IDC_SET_COPY, IDC_ADD_COPY,
                   IDC_REMOVE_COPY, IDC_HINT}) {
        EXPECT_FALSE(Visible(id)) << id;
    }
    EXPECT_EQ(Text(IDC_LABEL_COPY), LoadText(IDS_CHOOSE_COPY_FILES));

    DoubleClickLine(IDC_CATALOG, LineOf(IDC_CATALOG, "\\anna\\saves\\slot1.sav"));

    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Dialog().m_copyList, (Strings{"\\anna\\race.cfg=%GAMEDIR%\\race.cfg",
                                            "\\anna\\saves\\slot1.sav=%GAMEDIR%\\slot1.sav"}));
    EXPECT_EQ(Lines(IDC_COPY_LIST)[1], "\\anna\\saves\\slot1.sav=" + m_gameDir + "\\slot1.sav");
    // While the catalog was open this label asked for a file; the choice has to bring its own text
    // back.
    EXPECT_EQ(Text(IDC_LABEL_COPY), LoadText(IDS_LABEL_COPY));
    EXPECT_FALSE(Visible(IDC_CATALOG));
    for (int id : {IDC_COPY_LIST, IDC_ADD_COPY, IDC_REMOVE_COPY, IDC_LABEL_SECOND, IDC_GAME_URL,
                   IDC_SET_COPY}) {
        EXPECT_TRUE(Visible(id)) << id;
    }
    EXPECT_FALSE(Visible(IDC_HINT));
    EXPECT_EQ(Dialog().m_gameUrl, "race.example");
}

// The run list takes 5 entries and the copy list 25. Each is tried one below its limit, where 4 +
// 1 and 24 + 1 still fit, and at it, where the candidate is refused.
TEST_F(RunCopyListsTest, AFullListRefusesTheCandidateWithTheLimitMessage) {
    struct Case {
        int runs, copies;
        int page, add;
        bool added;
    } cases[] = {
        {4, 0, IDS_PAGE_RUN_FILES, IDC_ADD_RUN, true},
        {5, 0, IDS_PAGE_RUN_FILES, IDC_ADD_RUN, false},
        {0, 24, IDS_PAGE_COPY_FILES, IDC_ADD_COPY, true},
        {0, 25, IDS_PAGE_COPY_FILES, IDC_ADD_COPY, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.runs << " run entries, " << c.copies << " copy entries");
        m_boxes.clear();
        WriteRace(c.runs, c.copies);
        // The round before may have left an added entry unsaved. OpenRace drops it, so the counts
        // start from the file just written.
        OpenRace(c.page);
        Click(c.add);

        DoubleClickLine(IDC_CATALOG, 0);

        if (c.added) {
            EXPECT_TRUE(m_boxes.empty());
        } else {
            ExpectLimitMessage();
        }
        const bool run = c.page == IDS_PAGE_RUN_FILES;
        const std::size_t size = run ? Dialog().m_runList.size() : Dialog().m_copyList.size();
        // One of the two counts is 0 in each case, so their sum is the size of the list under
        // test: 0 + 24 and one added make 25.
        EXPECT_EQ(size, static_cast<std::size_t>(c.runs + c.copies + (c.added ? 1 : 0)));
        EXPECT_EQ(Lines(run ? IDC_RUN_LIST : IDC_COPY_LIST).size(), size);
        // Either way the page's own controls are back.
        EXPECT_FALSE(Visible(IDC_CATALOG));
        const std::vector<int> page =
            run ? std::vector<int>{IDC_RUN_LIST, IDC_ADD_RUN, IDC_REMOVE_RUN}
                : std::vector<int>{IDC_COPY_LIST,    IDC_ADD_COPY, IDC_REMOVE_COPY,
                                   IDC_LABEL_SECOND, IDC_GAME_URL, IDC_SET_COPY};
        for (int id : page)
            EXPECT_TRUE(Visible(id)) << id;
        if (!run) {
            EXPECT_EQ(Text(IDC_LABEL_COPY), LoadText(IDS_LABEL_COPY));
        }
    }
}

// A row wider than its list can be scrolled to its end on the lists with a horizontal
// scroll bar (the copy list, the game list), and no further once it is gone.
TEST_F(RunCopyListsTest, ALongEntryCanBeScrolledToItsEnd) {
    // The same long name is used for the profile, so that its row in the game list is too wide as
    // well; the last check needs that.
    const std::string longName(150, 'x');
    m_tree.Write(kFile, "[GLOBAL]\r\nNAME=" + longName + "\r\n[COPY]\r\nCOPY0=\\a=A\r\nCOPY1=\\" +
                            longName + "=B\r\n[RUN]\r\n");
    OpenRace(IDS_PAGE_COPY_FILES);
    const int wide = platform::ui::input::ListSidewaysRange(Dialog(), IDC_COPY_LIST);
    // 150 characters are far wider than the list's 260 pixels.
    EXPECT_GT(wide, 300);
    Dialog().GetDlgItemAs<CListBox>(IDC_COPY_LIST)->SetCurSel(1);
    Click(IDC_REMOVE_COPY);
    ASSERT_EQ(Lines(IDC_COPY_LIST), (Strings{"\\a=A"}));
    EXPECT_EQ(platform::ui::input::ListSidewaysRange(Dialog(), IDC_COPY_LIST), 0);

    SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
    EXPECT_GT(platform::ui::input::ListSidewaysRange(Dialog(), IDC_GAME_LIST), 300);
}

// Each list is tried with a chosen line and with none, where -1 must leave all three entries in
// place.
TEST_F(RunCopyListsTest, RemoveTakesOutTheSelectedEntryOnly) {
    m_tree.Write(kFile,
                 "[GLOBAL]\r\nNAME=Race\r\n[COPY]\r\nCOPY0=\\a=A\r\nCOPY1=\\b=B\r\nCOPY2=\\c=C\r\n"
                 "[RUN]\r\nRUN0=a.exe\r\nRUN1=b.exe\r\nRUN2=c.exe\r\n");
    struct Case {
        int page, list, remove;
        // A pointer to the member lets one loop body check either list: Dialog().*c.entries is
        // m_runList or m_copyList.
        CStringArray CConfigDlg::*entries;
        int selection;
        Strings left;
    } cases[] = {
        {IDS_PAGE_RUN_FILES,
         IDC_RUN_LIST,
         IDC_REMOVE_RUN,
         &CConfigDlg::m_runList,
         1,
         {"a.exe", "c.exe"}},
        {IDS_PAGE_RUN_FILES,
         IDC_RUN_LIST,
         IDC_REMOVE_RUN,
         &CConfigDlg::m_runList,
         -1,
         {"a.exe", "b.exe", "c.exe"}},
        {IDS_PAGE_COPY_FILES,
         IDC_COPY_LIST,
         IDC_REMOVE_COPY,
         &CConfigDlg::m_copyList,
         0,
         {"\\b=B", "\\c=C"}},
        {IDS_PAGE_COPY_FILES,
         IDC_COPY_LIST,
         IDC_REMOVE_COPY,
         &CConfigDlg::m_copyList,
         -1,
         {"\\a=A", "\\b=B", "\\c=C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << ", line " << c.selection);
        // No round saves, so the file keeps its three entries, and opening it again undoes the
        // removal of the round before.
        OpenRace(c.page);
        Dialog().GetDlgItemAs<CListBox>(c.list)->SetCurSel(c.selection);

        Click(c.remove);

        EXPECT_EQ(Dialog().*c.entries, c.left);
        EXPECT_EQ(Lines(c.list), c.left);  // no placeholders: the lines are the entries
        // After a removal no line is selected, so another click on the button does not take out
        // the entry that moved up.
        EXPECT_EQ(Dialog().GetDlgItemAs<CListBox>(c.list)->GetCurSel(), -1);
    }
}

// What the list no longer shows must not stay in the file behind its end, where a reader
// that goes on past the empty key would still find it.
TEST_F(RunCopyListsTest, EntriesRemovedAndSavedLeaveNoneBehindTheListsEnd) {
    m_tree.Write(kFile,
                 "[GLOBAL]\r\nNAME=Race\r\n[COPY]\r\nCOPY0=\\a=A\r\nCOPY1=\\b=B\r\nCOPY2=\\c=C\r\n"
                 "[RUN]\r\nRUN0=a.exe\r\nRUN1=b.exe\r\nRUN2=c.exe\r\n");
    for (const auto [page, list, remove] : {std::tuple{IDS_PAGE_RUN_FILES, IDC_RUN_LIST, IDC_REMOVE_RUN},
                                            {IDS_PAGE_COPY_FILES, IDC_COPY_LIST, IDC_REMOVE_COPY}}) {
        OpenRace(page);
        for (int i = 0; i < 2; ++i) {
            ClickLine(list, 0);
            Click(remove);
        }
        // Saved inside the loop, since opening the profile for the next page drops unsaved edits.
        Click(IDC_SAVE);
    }
    const std::string saved = m_tree.Read(kFile);
    // The keys of removed entries are emptied, not taken out: c.exe moves from RUN2 to RUN0, and
    // RUN1 and RUN2 stay with no value. The old b.exe and c.exe are then no longer found behind
    // the end.
    EXPECT_NE(saved.find("[RUN]\r\nRUN0=c.exe\r\nRUN1=\r\nRUN2=\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("[COPY]\r\nCOPY0=\\c=C\r\nCOPY1=\r\nCOPY2=\r\n"), std::string::npos)
        << saved;
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(RunCopyListsTest, ATargetEditedBySetIsSavedWithTheProfile) {
    OpenRace(IDS_PAGE_COPY_FILES);

    DoubleClickLine(IDC_COPY_LIST, 0);

    // Only what follows %GAMEDIR% is offered for editing. The user never types the placeholder;
    // setting the target puts it back in front.
    EXPECT_EQ(Text(IDC_GAME_URL), "\\race.cfg");
    EXPECT_EQ(Dialog().m_copyEditIndex, 0);
    Type(IDC_GAME_URL, "\\cfg\\race.cfg");
    // The same edit holds the web site on another page, so typing a target here must not end up in
    // the game's m_gameUrl.
    EXPECT_EQ(Dialog().m_gameUrl, "race.example");

    Click(IDC_SET_COPY);

    EXPECT_EQ(Dialog().m_copyList, Strings{"\\anna\\race.cfg=%GAMEDIR%\\cfg\\race.cfg"});
    EXPECT_EQ(Lines(IDC_COPY_LIST), Strings{"\\anna\\race.cfg=" + m_gameDir + "\\cfg\\race.cfg"});
    // The entry stays the one being edited, so a second click would change it again and not need
    // another double-click.
    EXPECT_EQ(Dialog().m_copyEditIndex, 0);

    Click(IDC_SAVE);

    EXPECT_TRUE(m_boxes.empty());
    // The whole file is compared. Each list is closed by an empty key, COPY1 and RUN1 here, and
    // INFO and SKIN, which the profile did not have, are written empty. The untouched run entry
    // keeps its placeholder.
    EXPECT_EQ(m_tree.Read(kFile),
              "[GLOBAL]\r\nNAME=Race\r\nGAMEDIR=" + m_gameDir +
                  "\r\nURL=race.example\r\nINFO=\r\nSKIN=\r\n[COPY]\r\n"
                  "COPY0=\\anna\\race.cfg=%GAMEDIR%\\cfg\\race.cfg\r\nCOPY1=\r\n[RUN]\r\n"
                  "RUN0=%GAMEDIR%\\bin\\race.exe\r\nRUN1=\r\n");
    // A game profile is logged by its file name alone, where a player's profile is logged by its
    // directory.
    EXPECT_EQ(LogOf("main"),
              "14:30:15 [USER]:\"Anna\" saved [GAME PROFILE]:\"race.ucfg\" [COMP]:CLUB07 "
              "[USER]:admin\n");
}

TEST_F(RunCopyListsTest, SetWithoutAChosenEntryInTheListDoesNothing) {
    WriteRace(0, 2);
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"no line chosen since the page opened", [] {}},
        {"a double-click without a selected line", [this] { DoubleClickLine(IDC_COPY_LIST, -1); }},
        {"the chosen entry was removed",
         [this] {
             DoubleClickLine(IDC_COPY_LIST, 1);
             Click(IDC_REMOVE_COPY);
         }},
    };
    for (const auto& [what, act] : cases) {
        SCOPED_TRACE(what);
        OpenRace(IDS_PAGE_COPY_FILES);
        act();
        // Taken after the action, as the last case removes an entry itself; only the click on the
        // set button must change nothing.
        const Strings before = Dialog().m_copyList;
        Type(IDC_GAME_URL, "\\elsewhere.cfg");

        Click(IDC_SET_COPY);

        EXPECT_EQ(Dialog().m_copyList, before);
        EXPECT_EQ(Lines(IDC_COPY_LIST).size(), before.size());
    }
}

TEST_F(RunCopyListsTest, ATargetThatClimbsOutOfTheGameDirectoryIsRefusedAndNothingIsStored) {
    OpenRace(IDS_PAGE_COPY_FILES);
    DoubleClickLine(IDC_COPY_LIST, 0);
    // The first \.. already leaves the game directory; the others show that the depth of the climb
    // makes no difference.
    Type(IDC_GAME_URL, "\\..\\..\\..\\Windows\\evil.dll");

    Click(IDC_SET_COPY);

    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, LoadText(IDS_COPY_TARGET_OUTSIDE));
    EXPECT_EQ(m_boxes[0].caption, "KestrovinConfig");
    EXPECT_EQ(m_boxes[0].type, platform::ui::MB_ICONWARNING);
    // Emptied after each refusal, so that the next count is that of one click alone.
    m_boxes.clear();
    // A refusal leaves both the entry and its line as they were, and the entry stays chosen for
    // the tries that follow.
    EXPECT_EQ(Dialog().m_copyList, Strings{"\\anna\\race.cfg=%GAMEDIR%\\race.cfg"});
    EXPECT_EQ(Lines(IDC_COPY_LIST), Strings{"\\anna\\race.cfg=" + m_gameDir + "\\race.cfg"});

    // The slash climbs as the backslash does; a target that comes back down stays inside.
    Type(IDC_GAME_URL, "\\cfg/../../evil.dll");
    // One step down into cfg and two up end one level above the game directory, so this is refused
    // although it starts inside.
    Click(IDC_SET_COPY);
    EXPECT_EQ(m_boxes.size(), 1u);
    m_boxes.clear();
    // One step down and one up end in the game directory itself, so the two dots alone are no
    // reason to refuse.
    Type(IDC_GAME_URL, "\\cfg\\..\\race2.cfg");
    Click(IDC_SET_COPY);
    EXPECT_TRUE(m_boxes.empty());

    Click(IDC_SAVE);
    // The target is stored as it was typed. The path is worked out only to judge it and is not
    // shortened to \race2.cfg.
    EXPECT_EQ(platform::ReadProfileString(Base() + "\\users\\anna\\cfg\\race.ucfg", "COPY",
                                          "COPY0"),
              "\\anna\\race.cfg=%GAMEDIR%\\cfg\\..\\race2.cfg");
}

}  // namespace
