// Save in an editor that has a profile open while someone else changes or removes its file:
// the keys the person changed go in, the others' changes stay, and the editor asks only
// where both changed one key, or before it makes a removed profile again.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/IniFile.h"
#include "player/PasswordScrambler.h"
#include "storage/ProfileAccess.h"
#include "testing/DialogFixture.h"
#include "ui/StringTable.h"

namespace {

using testing_support::DialogTest;

class MergedSaveTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        WritePlayer("anna", "Anna", "pw", "SKIN_DEFAULT=\\skins\\a\r\n");
        m_tree.Write(
            kGame,
            "[GLOBAL]\r\nNAME=Race\r\nINFO=Fast\r\nGAMEDIR=D:\\Games\\race\r\nURL=race.example\r\n"
            "[RUN]\r\nRUN0=%GAMEDIR%\\race.exe\r\n");
    }
    void OpenGame() {
        Start({"user:anna"});
        SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
        DoubleClickLine(IDC_GAME_LIST, 0);
        SelectTreeItem(LoadText(IDS_PAGE_GAME_GENERAL));
    }
    std::string Key(const char* file, const char* key) const {
        return platform::ReadIniText(m_tree.Read(file), "GLOBAL", key);
    }
    // Another program's change of the open file, as the administrator's tool writes it.
    void ChangeOnDisk(const char* file, std::initializer_list<IniValue> values) {
        ASSERT_TRUE(WriteIniValues(m_tree.Text(file), "GLOBAL", values));
    }
    int MainLogLines() const {
        const std::string log = LogOf("main");
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }

    static constexpr const char* kGame = "base/users/anna/cfg/race.ucfg";
    static constexpr const char* kPlayer = "base/users/anna/user.lcfg";
};

TEST_F(MergedSaveTest, AKeyChangedOnDiskAndNotInTheEditorKeepsTheDisksValue) {
    OpenGame();
    ChangeOnDisk(kGame, {{"GAMEDIR", "E:\\Games\\race"}, {"URL", "new.example"}});
    Type(IDC_GAME_NAME, "Rally");
    Click(IDC_SAVE);
    EXPECT_TRUE(m_boxes.empty()) << "different keys: no question";
    EXPECT_EQ(Key(kGame, "NAME"), "Rally");
    EXPECT_EQ(Key(kGame, "GAMEDIR"), "E:\\Games\\race") << "the moved directory stays";
    EXPECT_EQ(Key(kGame, "URL"), "new.example");
    EXPECT_EQ(Key(kGame, "INFO"), "Fast");
    EXPECT_EQ(MainLogLines(), 1);

    // A later save still takes those keys as the other's: they stay again.
    Type(IDC_GAME_INFO, "Faster");
    Click(IDC_SAVE);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Key(kGame, "GAMEDIR"), "E:\\Games\\race");
    EXPECT_EQ(Key(kGame, "URL"), "new.example");
    EXPECT_EQ(Key(kGame, "INFO"), "Faster");
}

TEST_F(MergedSaveTest, APasswordResetMeanwhileStaysWhenThePlayerPageIsSaved) {
    Start({"user:anna"});
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_GENERAL));
    const std::string reset = StoredPasswordFor(
        "new1", "\\users\\anna", {std::string(kAlphabetPlain), std::string(kAlphabetStored)});
    ChangeOnDisk(kPlayer, {{"PASSWORD", reset}});
    Type(IDC_PLAYER_NAME, "Anne");
    Click(IDC_SAVE);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Key(kPlayer, "NAME"), "Anne");
    EXPECT_EQ(Key(kPlayer, "PASSWORD"), reset) << "the old password was put back";
}

TEST_F(MergedSaveTest, AKeyChangedOnBothSidesIsAskedAboutAndOnlyItIsWrittenOver) {
    OpenGame();
    ChangeOnDisk(kGame, {{"NAME", "Theirs"}, {"URL", "theirs.example"}});
    Type(IDC_GAME_NAME, "Mine");
    m_answers = {platform::ui::IDCANCEL_RESULT};
    Click(IDC_SAVE);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, LoadText(IDS_CHANGED_ON_DISK));
    EXPECT_EQ(m_boxes[0].type, platform::ui::MB_OKCANCEL | platform::ui::MB_ICONWARNING |
                                   platform::ui::MB_DEFBUTTON2);
    EXPECT_EQ(Key(kGame, "NAME"), "Theirs") << "Cancel leaves the file";
    EXPECT_EQ(Text(IDC_GAME_NAME), "Mine") << "and the edit";
    EXPECT_EQ(MainLogLines(), 0);

    m_boxes.clear();
    Click(IDC_SAVE);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(Key(kGame, "NAME"), "Mine") << "OK writes the editor's value of that key";
    EXPECT_EQ(Key(kGame, "URL"), "theirs.example") << "and keeps the other's other keys";
    EXPECT_EQ(MainLogLines(), 1);
}

TEST_F(MergedSaveTest, AGameProfileRemovedMeanwhileIsNotMadeAgainUnasked) {
    OpenGame();
    std::filesystem::remove(m_tree.Host(kGame));
    Type(IDC_GAME_NAME, "Rally");
    m_answers = {platform::ui::IDCANCEL_RESULT};
    Click(IDC_SAVE);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, LoadText(IDS_REMOVED_ON_DISK));
    EXPECT_EQ(m_boxes[0].caption, "KestrovinConfig");
    EXPECT_EQ(m_boxes[0].type, platform::ui::MB_OKCANCEL | platform::ui::MB_ICONWARNING |
                                   platform::ui::MB_DEFBUTTON2);
    EXPECT_FALSE(m_tree.Exists(kGame));
    EXPECT_EQ(MainLogLines(), 0);

    m_boxes.clear();
    Click(IDC_SAVE);
    ASSERT_EQ(m_boxes.size(), 1u);
    ASSERT_TRUE(m_tree.Exists(kGame)) << "OK makes it again";
    EXPECT_EQ(Key(kGame, "NAME"), "Rally");
    EXPECT_EQ(Key(kGame, "GAMEDIR"), "D:\\Games\\race");
    EXPECT_EQ(MainLogLines(), 1);
}

}  // namespace
