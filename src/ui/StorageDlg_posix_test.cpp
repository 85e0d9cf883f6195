// The real administrator's tool run against the base an editor has open, and then the
// editor's Save pressed by mouse: the tool's changes stay.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "player/PasswordScrambler.h"
#include "testing/DialogFixture.h"
#include "ui/StringTable.h"

namespace {

using testing_support::DialogTest;

class AdminWhileEditingTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        WritePlayer("anna", "Anna", "pw");
        m_tree.Write(kGame,
                     "[GLOBAL]\r\nNAME=Race\r\nGAMEDIR=D:\\Games\\race\r\nURL=race.example\r\n"
                     "[RUN]\r\nRUN0=%GAMEDIR%\\bin\\race.exe -w\r\nRUN1=\r\n");
    }

    // kestrovin-admin --base <base> ARGS, with `input` on its standard input; its status.
    int RunAdmin(std::vector<std::string> args, const std::string& input = {}) {
        args.insert(args.begin(), {KESTROVIN_ADMIN, "--base", Base()});
        int in[2];
        if (pipe(in) != 0)
            return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            close(in[1]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        if (!input.empty() && write(in[1], input.data(), input.size()) < 0)
            ADD_FAILURE() << "no input for the tool";
        close(in[1]);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Key(const char* file, const char* section, const char* key) const {
        return platform::ReadIniText(m_tree.Read(file), section, key);
    }

    static constexpr const char* kGame = "base/users/anna/cfg/race.ucfg";
    static constexpr const char* kPlayer = "base/users/anna/user.lcfg";
};

TEST_F(AdminWhileEditingTest, TheToolsChangesStayWhenTheEditorSaves) {
    Start({"user:anna"});
    SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
    DoubleClickLine(IDC_GAME_LIST, 0);
    SelectTreeItem(LoadText(IDS_PAGE_GAME_GENERAL));

    ASSERT_EQ(
        RunAdmin({"move-dir", "D:\\Games\\race", "E:\\Games\\race", "--player", "anna", "--apply"}),
        0);
    ASSERT_EQ(
        RunAdmin({"set-game", "race.ucfg", "URL=admin.example", "--player", "anna", "--apply"}), 0);
    Type(IDC_GAME_NAME, "Rally");
    Click(IDC_SAVE);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Key(kGame, "GLOBAL", "NAME"), "Rally");
    EXPECT_EQ(Key(kGame, "GLOBAL", "GAMEDIR"), "E:\\Games\\race");
    EXPECT_EQ(Key(kGame, "GLOBAL", "URL"), "admin.example");
    EXPECT_EQ(Key(kGame, "RUN", "RUN0"), "%GAMEDIR%\\bin\\race.exe -w");

    // A password the administrator reset while the player page was open stays too.
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
    ASSERT_EQ(RunAdmin({"password", "anna", "--apply"}, "Reset7\n"), 0);
    const std::string reset = Key(kPlayer, "GLOBAL", "PASSWORD");
    ASSERT_TRUE(PasswordMatches(reset, "Reset7", "\\users\\anna"));
    Type(IDC_PLAYER_NAME, "Anne");
    Click(IDC_SAVE);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Key(kPlayer, "GLOBAL", "NAME"), "Anne");
    EXPECT_EQ(Key(kPlayer, "GLOBAL", "PASSWORD"), reset);

    // The tool's undo of files the editor has saved since leaves them and says so.
    const std::string game = m_tree.Read(kGame);
    const std::string player = m_tree.Read(kPlayer);
    EXPECT_EQ(RunAdmin({"undo", "--apply"}), 1) << "the password's profile, saved since";
    EXPECT_EQ(RunAdmin({"undo", "--apply"}), 1) << "the game profile, saved since";
    EXPECT_EQ(m_tree.Read(kGame), game);
    EXPECT_EQ(m_tree.Read(kPlayer), player);
}

// The other way round: the person changed the key the tool changes, and is asked. So is
// a run entry the tool moved that the editor's save would write in its own form (the game
// directory as %GAMEDIR%): the save never puts the old path back unasked.
TEST_F(AdminWhileEditingTest, AKeyTheToolAndTheEditorBothChangedIsAskedAbout) {
    m_tree.Write("base/users/anna/cfg/tanks.ucfg",
                 "[GLOBAL]\r\nNAME=Tanks\r\nGAMEDIR=D:\\Games\\tanks\r\n"
                 "[RUN]\r\nRUN0=D:\\Games\\tanks\\tanks.exe\r\nRUN1=\r\n");
    struct Case {
        const char* name;
        int line;  // of the game list
        std::vector<std::string> tool;
        int edit;  // 0: none
        const char* file;
        const char* section;
        const char* key;
        const char* kept;  // after Cancel
    };
    const Case cases[] = {
        {"the name",
         0,
         {"set-game", "race.ucfg", "NAME=Tool", "--player", "anna", "--apply"},
         IDC_GAME_NAME,
         kGame,
         "GLOBAL",
         "NAME",
         "Tool"},
        {"a run entry the save writes with %GAMEDIR%",
         1,
         {"move-dir", "D:\\Games\\tanks", "E:\\tanks", "--player", "anna", "--apply"},
         0,
         "base/users/anna/cfg/tanks.ucfg",
         "RUN",
         "RUN0",
         "E:\\tanks\\tanks.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        Start({"user:anna"});
        SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
        DoubleClickLine(IDC_GAME_LIST, c.line);
        SelectTreeItem(LoadText(IDS_PAGE_GAME_GENERAL));
        if (c.edit != 0)
            Type(c.edit, "Mine");
        ASSERT_EQ(RunAdmin(c.tool), 0);
        m_answers = {platform::ui::IDCANCEL_RESULT};
        Click(IDC_SAVE);
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, LoadText(IDS_CHANGED_ON_DISK));
        EXPECT_EQ(Key(c.file, c.section, c.key), c.kept);
    }
}

}  // namespace
