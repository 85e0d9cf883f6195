// Files and trees that no editor wrote: each reader gives a defined result, without a
// crash and without a hang.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "catalog/CatalogScanner.h"
#include "platform/File.h"
#include "platform/gfx/BitmapEncode.h"
#include "storage/EventLog.h"
#include "testing/ChildProcess.h"
#include "testing/DialogFixture.h"
#include "testing/PipeGuard.h"
#include "testing/TempTree.h"
#include "testing/Timing.h"
#include "ui/StringTable.h"

namespace {

using testing_support::Cp;
using testing_support::DialogTest;
using testing_support::TempTree;
using namespace std::chrono_literals;

const std::string kGarbage = [] {
    std::string s;
    for (int i = 0; i < 4096; ++i)
        s += static_cast<char>((i * 131 + 7) % 256);
    return s;
}();
const std::string kLongLine(1 << 20, 'x');

class BadInputTest : public DialogTest {
  protected:
    // Runs `step`, which must be over within two seconds (wider in a sanitizer build).
    template <class F>
    void Quickly(F step) {
        const auto start = std::chrono::steady_clock::now();
        step();
        EXPECT_LT(std::chrono::steady_clock::now() - start,
                  testing_support::Within(std::chrono::seconds(2)));
    }
};

TEST_F(BadInputTest, TheConfigurationFile) {
    const std::string good = "SERVER=" + Base();
    struct Case {
        const char* name;
        std::string bytes;
        bool opens;  // the login form comes; otherwise the program ends
        bool warned;
    } cases[] = {
        {"binary garbage", kGarbage, false, false},
        {"a NUL in the value", std::string("[CLIENT]\r\nSERVER=\0", 18) + Base() + "\r\n", false,
         false},
        {"a 1 MB line", "[CLIENT]\r\nSERVER=" + kLongLine + "\r\n", false,
         true},  // cut to 254: no template
        {"CR-only lines", "[CLIENT]\r" + good + "\r", true, false},
        {"LF-only lines", "[CLIENT]\n" + good + "\n", true, false},
        {"a byte-order mark", "\xEF\xBB\xBF[CLIENT]\r\n" + good + "\r\n", false, false},
        {"a BOM on a line of its own", "\xEF\xBB\xBF\r\n[CLIENT]\r\n" + good + "\r\n", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        m_tree.Write("system/kestrovin.ini", c.bytes);
        ::testing::internal::CaptureStderr();
        Quickly([&] { Start(); });
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Dialog().IsEnded(), !c.opens);
        EXPECT_EQ(m_boxes.size(), c.warned ? 1u : 0u);
        if (c.opens) {
            EXPECT_EQ(Title(), "KestrovinConfig : " + LoadText(IDS_LOGIN_TITLE));
        }
    }
}

TEST_F(BadInputTest, PlayerProfiles) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string listed;  // the name in the login list
    } cases[] = {
        {"binary garbage", kGarbage, Cp("без имени")},
        {"a NUL in the name", std::string("[GLOBAL]\r\nNAME=An\0na\r\n", 21), "An"},
        {"a 1 MB name", "[GLOBAL]\r\nNAME=" + kLongLine + "\r\n", std::string(254, 'x')},
        {"CR-only lines", "[GLOBAL]\rNAME=Anna\rPASSWORD=x\r", "Anna"},
        {"LF-only lines", "[GLOBAL]\nNAME=Anna\n", "Anna"},
        {"a byte-order mark", "\xEF\xBB\xBF[GLOBAL]\r\nNAME=Anna\r\n", Cp("без имени")},
        {"a name CP1251 cannot hold, in UTF-8", "[GLOBAL]\r\nNAME=Аня 中\r\n",
         "\xD0\x90\xD0\xBD\xD1\x8F \xE4\xB8\xAD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        m_tree.Write("base/users/anna/user.lcfg", c.bytes);
        Quickly([&] { Start(); });
        const auto items = ComboItems();
        EXPECT_NE(std::find(items.begin(), items.end(), c.listed), items.end());
        // Logging in with any password is refused, as no stored form matches.
        ChoosePlayer(c.listed);
        Type(IDC_PASSWORD, "guess");
        Quickly([&] { Click(IDC_SAVE); });
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, LoadText(IDS_WRONG_PASSWORD));
    }
}

TEST_F(BadInputTest, GameProfilesSkinsAndPictures) {
    WritePlayer("anna", "Anna", "pw", "SKIN_DEFAULT=\\skins\\bad\r\n");
    m_tree.Write("base/users/anna/cfg/garbage.ucfg", kGarbage);
    m_tree.Write("base/users/anna/cfg/long.ucfg",
                 "[GLOBAL]\nNAME=Long\n[RUN]\nRUN0=" + kLongLine + "\n");
    m_tree.Write("base/skins/bad/skin.ini", kGarbage);
    m_tree.Write("base/skins/bad/title.bmp", kGarbage);
    m_tree.Write("base/skins/cut/skin.ini", "[MAIN]\r\nNAME=Cut\r\n");
    const std::vector<std::uint32_t> pixels(64 * 64, 0x123456);
    m_tree.Write("base/skins/cut/title.bmp",
                 platform::EncodeBmp24(platform::Bitmap(64, 64, pixels)).substr(0, 500));
    Quickly([&] { Start({"user:anna"}); });
    EXPECT_EQ(Dialog().m_preview.Bitmap(), nullptr);  // a garbage picture is no picture

    SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
    auto lines = Lines(IDC_GAME_LIST);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"Long", Cp("без имени")}));
    for (int line = 0; line < 2; ++line) {
        // Opening a profile leaves the tree on the list's item: another item first, as a
        // click on the selected item changes no page.
        SelectTreeItem(LoadText(IDS_PAGE_PLAYER_SETTINGS));
        SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
        Quickly([&] { DoubleClickLine(IDC_GAME_LIST, line); });
        if (Dialog().m_gameName == "Long") {
            ASSERT_EQ(Dialog().m_runList.size(), 1u);
            EXPECT_EQ(Dialog().m_runList[0], std::string(254, 'x'));
        } else {
            EXPECT_TRUE(Dialog().m_runList.empty() && Dialog().m_gameDir.empty());
        }
    }

    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_SKIN));
    Click(IDC_BROWSE_SKINS);
    lines = Lines(IDC_CATALOG);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"Cut", Cp("без имени")}));
    for (int line = 0; line < 2; ++line) {
        Click(IDC_BROWSE_SKINS);
        Quickly([&] { DoubleClickLine(IDC_CATALOG, line); });
        EXPECT_EQ(Dialog().m_preview.Bitmap(), nullptr) << "a cut or garbage picture shows nothing";
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(BadInputTest, DirectoryTrees) {
    WritePlayer("anna", "Anna", "pw");
    // A player directory whose name CP1251 cannot hold: no path text names it (its "?"
    // form would name another), so it is not offered.
    m_tree.Write("base/users/игрок中/user.lcfg", "[GLOBAL]\r\nNAME=Far\r\n");
    // A player kept where the login walk does not search, reached by a Cyrillic link.
    m_tree.Write("base/users/.store/kira/user.lcfg", Cp("[GLOBAL]\r\nNAME=Кира\r\n"));
    ASSERT_EQ(symlink(BaseHost("users/.store/kira").c_str(), BaseHost("users/Кира").c_str()), 0);
    // A link to the root of the disk in a player's directory.
    ASSERT_EQ(symlink("/", BaseHost("users/anna/root").c_str()), 0);
    // A profile deeper than 260 characters: the search cannot reach it.
    std::string deep = "base/users/" + std::string(200, 'd');
    m_tree.Write(deep + "/" + std::string(60, 'e') + "/user.lcfg", "[GLOBAL]\r\nNAME=Deep\r\n");
    // Links that lead back onto the walk, and a directory nobody may read.
    ASSERT_EQ(symlink(BaseHost("users").c_str(), BaseHost("users/anna/loop").c_str()), 0);
    ASSERT_EQ(symlink(BaseHost("users/anna").c_str(), BaseHost("users/anna/self").c_str()), 0);
    m_tree.Write("base/users/locked/user.lcfg", "[GLOBAL]\r\nNAME=Locked\r\n");
    chmod(BaseHost("users/locked").c_str(), 0);
    const bool root = geteuid() == 0;  // root reads every directory

    Quickly([&] { Start(); });
    auto items = ComboItems();
    std::sort(items.begin(), items.end());
    std::vector<std::string> expected{"Anna", Cp("Кира"), Cp("Шаблон"), LoadText(IDS_NEW_PLAYER)};
    if (root)
        expected.push_back("Locked");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(items, expected);
    EXPECT_TRUE(m_boxes.empty());
    // Nor is it found by the name typed on the command line, which arrives as "игрок?".
    Start({Cp("user:игрок中")});
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, LoadText(IDS_PLAYER_NOT_FOUND));

    // The copy catalog walks every player's tree once, however the links turn, and not
    // the disk behind the link to its root.
    m_tree.Write("base/users/anna/race.cfg", "x");
    std::vector<std::string> paths, games;
    const std::string playerDir = "\\users\\anna";
    EXPECT_EQ(testing_support::InChild(
                  [&] {
                      ScanCatalog(Base() + "\\users", "\\*.*", "copy", {paths, games, playerDir});
                      return std::string();
                  },
                  std::chrono::duration_cast<std::chrono::milliseconds>(
                      testing_support::Within(std::chrono::seconds(2)))),
              "");
    Quickly([&] { ScanCatalog(Base() + "\\users", "\\*.*", "copy", {paths, games, playerDir}); });
    EXPECT_EQ(std::count_if(
                  paths.begin(), paths.end(),
                  [](const std::string& p) { return p.find("\\race.cfg=") != std::string::npos; }),
              1)
        << "both links lead back onto the walk";
    chmod(BaseHost("users/locked").c_str(), 0755);
}

// Anyone who may write one player's directory can put a pipe where a file is expected:
// no step waits for it.
TEST_F(BadInputTest, PipesWhereFilesAreExpected) {
    WritePlayer("anna", "Anna", "pw", "SKIN_DEFAULT=\\skins\\pipe\r\n");
    m_tree.Write("base/skins/pipe/skin.ini", "[MAIN]\r\nNAME=Pipe\r\n");
    m_tree.Write("base/users/anna/cfg/race.ucfg", "[GLOBAL]\r\nNAME=Race\r\n");
    m_tree.MakeDir("base/users/bob");
    const std::vector<std::string> pipes = {
        BaseHost("skins/pipe/title.bmp"), BaseHost("global/logs/" + LogFileName(m_now, "main")),
        BaseHost("users/bob/user.lcfg"), BaseHost("users/anna/cfg/pipe.ucfg")};
    for (const std::string& pipe : pipes)
        ASSERT_TRUE(testing_support::MakePipe(pipe)) << pipe;
    const auto openPipeGame = [&] {
        SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
        const auto lines = Lines(IDC_GAME_LIST);
        const auto line = std::find(lines.begin(), lines.end(), Cp("без имени"));
        ASSERT_NE(line, lines.end());
        DoubleClickLine(IDC_GAME_LIST, static_cast<int>(line - lines.begin()));
    };
    const struct {
        const char* name;
        std::function<void()> step;
        std::vector<std::string> boxes;
    } steps[] = {
        {"the editor opens on a player whose picture is a pipe", [&] { Start({"user:anna"}); }, {}},
        {"a save logs to a day's log that is a pipe",
         [&] {
             SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
             Type(IDC_PASSWORD, "pw");
             Click(IDC_SAVE);
         },
         {}},
        {"the login list holds a player whose profile is a pipe", [&] { Start(); }, {}},
        {"that player is not opened",
         [&] { Start({"user:bob"}); },
         {LoadText(IDS_PLAYER_NOT_FOUND)}},
        {"a game profile that is a pipe is opened and not saved",
         [&] {
             Start({"user:anna"});
             openPipeGame();
             SelectTreeItem(LoadText(IDS_PAGE_GAME_GENERAL));
             Click(IDC_SAVE);
         },
         {SaveFailedText("users\\anna\\cfg\\pipe.ucfg",
                         platform::FileFailure::Reason::NotRegularFile)}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        m_boxes.clear();
        const auto took = testing_support::RunWithPipesGuarded(pipes, 2s, s.step);
        EXPECT_LT(took, 2s);
        std::vector<std::string> boxes;
        for (const auto& box : m_boxes)
            boxes.push_back(box.text);
        EXPECT_EQ(boxes, s.boxes);
    }
    EXPECT_EQ(Dialog().m_preview.Bitmap(), nullptr);
    for (const std::string& pipe : pipes) {
        struct stat st;
        ASSERT_EQ(lstat(pipe.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << pipe << " was replaced";
    }
}

// A 64 GiB file (sparse: it costs no disk) where a profile, a skin or a picture is
// expected reads as unreadable, at once.
TEST_F(BadInputTest, FilesFarLargerThanAnyProfile) {
    WritePlayer("anna", "Anna", "pw", "SKIN_DEFAULT=\\skins\\huge\r\n");
    const auto huge = [&](const std::string& rel, const std::string& head) {
        m_tree.Write(rel, head);
        ASSERT_EQ(truncate(m_tree.Host(rel).c_str(), off_t{64} << 30), 0);
    };
    huge("base/users/bob/user.lcfg", "[GLOBAL]\r\nNAME=Bob\r\n");
    huge("base/skins/huge/title.bmp", "BM");
    huge("base/skins/huge/skin.ini", "[MAIN]\r\nNAME=Huge\r\n");
    huge("base/users/anna/cfg/huge.ucfg", "[GLOBAL]\r\nNAME=Huge\r\n");

    Quickly([&] { Start(); });
    auto items = ComboItems();
    EXPECT_NE(std::find(items.begin(), items.end(), Cp("без имени")), items.end());
    EXPECT_EQ(std::find(items.begin(), items.end(), "Bob"), items.end());
    Quickly([&] { Start({"user:anna"}); });
    EXPECT_EQ(Dialog().m_preview.Bitmap(), nullptr);
    Quickly([&] { SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST)); });
    EXPECT_EQ(Lines(IDC_GAME_LIST), (std::vector<std::string>{Cp("без имени")}));
    Quickly([&] { DoubleClickLine(IDC_GAME_LIST, 0); });
    EXPECT_EQ(Dialog().m_gameName, "");
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_SKIN));
    Quickly([&] { Click(IDC_BROWSE_SKINS); });
    EXPECT_EQ(Lines(IDC_CATALOG), (std::vector<std::string>{Cp("без имени")}));
    EXPECT_TRUE(m_boxes.empty());
}

// Links where the program writes: nothing outside the base directory changes, and a
// profile behind a link is refused as a read-only one is.
TEST_F(BadInputTest, LinksWhereFilesAreWritten) {
    TempTree outside;
    outside.Write("hook.sh", "#!/bin/sh\n");
    WritePlayer("anna", "Anna", "pw");
    m_tree.Write("base/users/anna/cfg/race.ucfg", "[GLOBAL]\r\nNAME=Race\r\n");
    const std::string log = "global/logs/" + LogFileName(m_now, "main");
    ASSERT_EQ(symlink(outside.Host("hook.sh").c_str(), BaseHost(log).c_str()), 0);
    // Bob's profile lies outside, behind a link; it reads well.
    WritePlayer("bob", "Bob", "pw");
    outside.Write("bob.lcfg", m_tree.Read("base/users/bob/user.lcfg"));
    ASSERT_EQ(unlink(BaseHost("users/bob/user.lcfg").c_str()), 0);
    ASSERT_EQ(symlink(outside.Host("bob.lcfg").c_str(), BaseHost("users/bob/user.lcfg").c_str()),
              0);
    // The name the next new game profile gets is taken by a link that leads outside.
    ASSERT_EQ(symlink(outside.Host("new.ucfg").c_str(),
                      BaseHost("users/anna/cfg/newgame_0502143015.ucfg").c_str()),
              0);

    Start({"user:anna"});
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
    Type(IDC_PLAYER_NAME, "Anne");
    Type(IDC_PASSWORD, "pw");
    Click(IDC_SAVE);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_NE(m_tree.Read("base/users/anna/user.lcfg").find("NAME=Anne"), std::string::npos);

    SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
    DoubleClickLine(IDC_GAME_LIST, 0);
    Click(IDC_NEW_GAME);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, LoadText(IDS_GAME_EXISTS));

    m_boxes.clear();
    Start({"user:bob"});
    EXPECT_EQ(Dialog().m_playerName, "Bob");
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
    Type(IDC_PLAYER_NAME, "Robert");
    Type(IDC_PASSWORD, "pw");
    Click(IDC_SAVE);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text,
              SaveFailedText("users\\bob\\user.lcfg", platform::FileFailure::Reason::Link));

    EXPECT_EQ(outside.Read("hook.sh"), "#!/bin/sh\n");
    EXPECT_EQ(outside.Read("bob.lcfg").find("Robert"), std::string::npos);
    EXPECT_FALSE(outside.Exists("new.ucfg"));
    for (const std::string& link : {log, std::string("users/bob/user.lcfg"),
                                    std::string("users/anna/cfg/newgame_0502143015.ucfg")}) {
        struct stat st;
        ASSERT_EQ(lstat(BaseHost(link).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link << " was replaced";
    }
}

// Writers that crashed leave temporaries behind: no list offers them, and the next save
// in their directory removes them once they are clearly stale.
TEST_F(BadInputTest, TemporariesLeftByACrash) {
    WritePlayer("anna", "Anna", "pw");
    m_tree.Write("base/users/anna/race.cfg", "x");
    m_tree.Write("base/users/anna/.kestrovin-1a-2-3", "[GLOBAL]\r\nNAME=Half\r\n");
    const timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, BaseHost("users/anna/.kestrovin-1a-2-3").c_str(), hourAgo, 0), 0);
    m_tree.Write("games/Race/race.exe", "MZ");
    m_tree.Write("base/users/anna/cfg/race.ucfg",
                 "[GLOBAL]\r\nNAME=Race\r\nGAMEDIR=" + m_tree.Text("games/Race") + "\r\n");

    Start({"user:anna"});
    SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
    DoubleClickLine(IDC_GAME_LIST, 0);
    SelectTreeItem(LoadText(IDS_PAGE_COPY_FILES));
    Click(IDC_ADD_COPY);
    const auto offered = Lines(IDC_CATALOG);
    EXPECT_EQ(std::count_if(offered.begin(), offered.end(),
                            [](const std::string& line) {
                                return line.find("kestrovin") != std::string::npos;
                            }),
              0)
        << ::testing::PrintToString(offered);
    EXPECT_NE(std::find(offered.begin(), offered.end(), "\\anna\\race.cfg"), offered.end());

    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
    Type(IDC_PASSWORD, "pw");
    Click(IDC_SAVE);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_FALSE(m_tree.Exists("base/users/anna/.kestrovin-1a-2-3"));
}

}  // namespace
