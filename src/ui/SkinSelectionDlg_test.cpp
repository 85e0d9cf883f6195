#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/IniFile.h"
#include "platform/gfx/BitmapEncode.h"
#include "testing/DialogFixture.h"
#include "ui/StringTable.h"

namespace {

using testing_support::DialogTest;
using Strings = std::vector<std::string>;

// Player "anna" with the skin "summer" (60 x 20) and a game profile with the same skin.
class SkinSelectionTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        WriteProfiles();
    }

    void WriteProfiles() {
        WritePlayer("anna", "Anna", "pw", "SKIN_DEFAULT=\\skins\\summer\r\n");
        m_tree.Write("base/users/anna/cfg/race.ucfg",
                     "[GLOBAL]\r\nNAME=Race\r\nSKIN=\\skins\\summer\r\n");
    }

    void WriteSkins() {
        WriteSkin("summer", "Summer", 60, 20);
        WriteSkin("winter", "Winter", 40, 30);
    }

    // Opens race.ucfg from the game list, then the page.
    void OpenPage(int pageText) {
        Start({"user:anna"});
        SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
        DoubleClickLine(IDC_GAME_LIST, 0);
        SelectTreeItem(LoadText(pageText));
    }

    int LineOf(const std::string& text) {
        const Strings lines = Lines(IDC_CATALOG);
        const auto it = std::find(lines.begin(), lines.end(), text);
        return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
    }

    void ExpectPreview(const std::string& file, int width, int height) {
        EXPECT_EQ(Dialog().m_preview.FilePath(), Base() + file);
        const platform::Bitmap* bitmap = Dialog().m_preview.Bitmap();
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->Width(), width);
        EXPECT_EQ(bitmap->Height(), height);
    }
};

TEST_F(SkinSelectionTest, BrowsingWithoutSkinsShowsAnEmptyListInPlaceOfThePreview) {
    OpenPage(IDS_PAGE_PLAYER_SKIN);
    const platform::ui::CRect preview = Place(IDC_PREVIEW);

    Click(IDC_BROWSE_SKINS);

    EXPECT_TRUE(Visible(IDC_CATALOG));
    EXPECT_TRUE(Lines(IDC_CATALOG).empty());
    EXPECT_FALSE(Visible(IDC_PREVIEW));
    const platform::ui::CRect list = Place(IDC_CATALOG);
    EXPECT_EQ(list.left, preview.left);
    EXPECT_EQ(list.top, preview.top);
    EXPECT_EQ(list.Width(), preview.Width());
    EXPECT_EQ(list.Height(), preview.Height());
}

TEST_F(SkinSelectionTest, AChosenSkinGoesToThePagesFieldAndIsPreviewedAndSaved) {
    struct Case {
        int page;
        int edit;
        std::string CConfigDlg::*chosen;
        std::string CConfigDlg::*other;
        const char* file;
        const char* key;
    } cases[] = {
        {IDS_PAGE_PLAYER_SKIN, IDC_PLAYER_SKIN, &CConfigDlg::m_playerSkin, &CConfigDlg::m_gameSkin,
         "base/users/anna/user.lcfg", "SKIN_DEFAULT"},
        {IDS_PAGE_GAME_SKIN, IDC_GAME_SKIN, &CConfigDlg::m_gameSkin, &CConfigDlg::m_playerSkin,
         "base/users/anna/cfg/race.ucfg", "SKIN"},
    };
    WriteSkins();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        WriteProfiles();
        OpenPage(c.page);
        ExpectPreview("\\skins\\summer\\title.bmp", 60, 20);
        Click(IDC_BROWSE_SKINS);
        Strings names = Lines(IDC_CATALOG);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (Strings{"Summer", "Winter"}));

        DoubleClickLine(IDC_CATALOG, LineOf("Winter"));

        EXPECT_EQ(Text(c.edit), "\\skins\\winter");
        EXPECT_EQ(Dialog().*c.chosen, "\\skins\\winter");
        EXPECT_EQ(Dialog().*c.other, "\\skins\\summer");
        ExpectPreview("\\skins\\winter\\title.bmp", 40, 30);
        EXPECT_TRUE(Visible(IDC_PREVIEW));
        EXPECT_FALSE(Visible(IDC_CATALOG));

        Click(IDC_SAVE);
        EXPECT_TRUE(m_boxes.empty());
        EXPECT_EQ(platform::ReadProfileString(m_tree.Text(c.file), "GLOBAL", c.key),
                  "\\skins\\winter");
    }
}

TEST_F(SkinSelectionTest, ASkinInASubdirectoryIsReferencedByItsWholePath) {
    struct Case {
        int page;
        int edit;
        const char* file;
        const char* key;
    } cases[] = {
        {IDS_PAGE_PLAYER_SKIN, IDC_PLAYER_SKIN, "base/users/anna/user.lcfg", "SKIN_DEFAULT"},
        {IDS_PAGE_GAME_SKIN, IDC_GAME_SKIN, "base/users/anna/cfg/race.ucfg", "SKIN"},
    };
    WriteSkins();
    // The skin list looks one level into a skin directory for names ending in ".lcfg".
    WriteSkin("winter/old.lcfg", "Old winter", 30, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        WriteProfiles();
        Start({"user:anna"});
        SelectTreeItem(LoadText(IDS_PAGE_GAME_LIST));
        DoubleClickLine(IDC_GAME_LIST, 0);
        SelectTreeItem(LoadText(c.page));
        Click(IDC_BROWSE_SKINS);
        ASSERT_NE(LineOf("Old winter"), -1);

        DoubleClickLine(IDC_CATALOG, LineOf("Old winter"));

        EXPECT_EQ(Text(c.edit), "\\skins\\winter\\old.lcfg");
        ExpectPreview("\\skins\\winter\\old.lcfg\\title.bmp", 30, 10);
        Click(IDC_SAVE);
        EXPECT_TRUE(m_boxes.empty());
        EXPECT_EQ(platform::ReadProfileString(m_tree.Text(c.file), "GLOBAL", c.key),
                  "\\skins\\winter\\old.lcfg");
    }
}

TEST_F(SkinSelectionTest, APictureSavedRunLengthEncodedIsPreviewedAsThePlainOne) {
    // One picture of stripes and a square, stored plain and run-length encoded.
    const int width = 12, height = 7;
    std::vector<std::uint8_t> indices;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            indices.push_back(
                x >= 3 && x < 6 && y >= 2 && y < 5 ? 3 : static_cast<std::uint8_t>(y % 3));
    const std::vector<std::uint32_t> palette = {0x102030, 0xC0C0C0, 0x3366CC, 0xFF8000};
    for (const auto& [dir, bytes] :
         {std::pair{"plain", platform::EncodeBmp8(width, height, indices, palette)},
          std::pair{"packed", platform::EncodeBmpRle8(width, height, indices, palette)}}) {
        m_tree.Write(std::string("base/skins/") + dir + "/title.bmp", bytes);
        m_tree.Write(std::string("base/skins/") + dir + "/skin.ini",
                     std::string("[MAIN]\r\nNAME=") + dir + "\r\n");
    }
    Start({"user:anna"});
    SelectTreeItem(LoadText(IDS_PAGE_PLAYER_SKIN));
    std::vector<std::uint32_t> shown[2];
    for (int i = 0; i < 2; ++i) {
        // The packed one first: a failed load would keep showing the picture before it.
        const std::string name = i == 0 ? "packed" : "plain";
        SCOPED_TRACE(name);
        Click(IDC_BROWSE_SKINS);
        DoubleClickLine(IDC_CATALOG, LineOf(name));
        ExpectPreview("\\skins\\" + name + "\\title.bmp", width, height);
        ASSERT_NE(Dialog().m_preview.Bitmap(), nullptr);
        shown[i] = Dialog().m_preview.Bitmap()->Pixels();
    }
    EXPECT_EQ(shown[0], shown[1]);
}

TEST_F(SkinSelectionTest, ASkinWithABrokenPictureIsStoredAndThePreviousPictureStays) {
    WriteSkins();
    m_tree.Write("base/skins/broken/title.bmp", "BM not really a bitmap");
    m_tree.Write("base/skins/broken/skin.ini", "[MAIN]\r\nNAME=Broken\r\n");
    OpenPage(IDS_PAGE_PLAYER_SKIN);
    Click(IDC_BROWSE_SKINS);

    DoubleClickLine(IDC_CATALOG, LineOf("Broken"));

    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Text(IDC_PLAYER_SKIN), "\\skins\\broken");
    EXPECT_EQ(Dialog().m_playerSkin, "\\skins\\broken");
    EXPECT_TRUE(Visible(IDC_PREVIEW));
    EXPECT_EQ(Dialog().m_preview.FilePath(), Base() + "\\skins\\broken\\title.bmp");
    const platform::Bitmap* bitmap = Dialog().m_preview.Bitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->Width(), 60);
    EXPECT_EQ(bitmap->Height(), 20);
}

TEST_F(SkinSelectionTest, ADoubleClickWithoutASelectedSkinDoesNothing) {
    WriteSkins();
    OpenPage(IDS_PAGE_PLAYER_SKIN);
    Click(IDC_BROWSE_SKINS);

    DoubleClickLine(IDC_CATALOG, -1);

    EXPECT_TRUE(Visible(IDC_CATALOG));
    EXPECT_FALSE(Visible(IDC_PREVIEW));
    EXPECT_EQ(Dialog().m_playerSkin, "\\skins\\summer");
    EXPECT_EQ(Text(IDC_PLAYER_SKIN), "\\skins\\summer");
    ExpectPreview("\\skins\\summer\\title.bmp", 60, 20);
}

}  // namespace
