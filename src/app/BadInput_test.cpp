// Files and trees that no editor wrote: each reader gives a defined result, without a
// crash and without a hang.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "catalog/CatalogScanner.h"
#include "platform/gfx/BitmapEncode.h"
#include "testing/DialogFixture.h"
#include "ui/StringTable.h"

namespace {

using testing_support::Cp;
using testing_support::DialogTest;

const std::string kGarbage = [] {
    std::string s;
    for (int i = 0; i < 4096; ++i)
        s += static_cast<char>((i * 131 + 7) % 256);
    return s;
}();
const std::string kLongLine(1 << 20, 'x');

class BadInputTest : public DialogTest {
  protected:
    // Runs `step`, which must be over within two seconds.
    template <class F>
    void Quickly(F step) {
        const auto start = std::chrono::steady_clock::now();
        step();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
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
            EXPECT_EQ(Title(), "KestrovinConfig : " + LoadText(161));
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
        EXPECT_EQ(m_boxes[0].text, LoadText(163));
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

    SelectTreeItem(LoadText(148));
    auto lines = Lines(IDC_GAME_LIST);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"Long", Cp("без имени")}));
    for (int line = 0; line < 2; ++line) {
        // Opening a profile leaves the tree on the list's item: another item first, as a
        // click on the selected item changes no page.
        SelectTreeItem(LoadText(142));
        SelectTreeItem(LoadText(148));
        Quickly([&] { DoubleClickLine(IDC_GAME_LIST, line); });
        if (Dialog().m_gameName == "Long") {
            ASSERT_EQ(Dialog().m_runList.size(), 1u);
            EXPECT_EQ(Dialog().m_runList[0], std::string(254, 'x'));
        } else {
            EXPECT_TRUE(Dialog().m_runList.empty() && Dialog().m_gameDir.empty());
        }
    }

    SelectTreeItem(LoadText(143));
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
    // A player directory whose name CP1251 cannot hold: listed by its profile's name and
    // found again through the name's "?" form, but no password can be stored for it.
    m_tree.Write("base/users/игрок中/user.lcfg", "[GLOBAL]\r\nNAME=Far\r\n");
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
    std::vector<std::string> expected{"Anna", "Far", Cp("Шаблон"), LoadText(164)};
    if (root)
        expected.push_back("Locked");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(items, expected);
    ChoosePlayer("Far");
    Click(IDC_SAVE);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, LoadText(163));

    // The copy catalog walks every player's tree once, however the links turn.
    m_tree.Write("base/users/anna/race.cfg", "x");
    std::vector<std::string> paths, games;
    const std::string playerDir = "\\users\\anna";
    Quickly([&] { ScanCatalog(Base() + "\\users", "\\*.*", "copy", {paths, games, playerDir}); });
    EXPECT_EQ(std::count_if(
                  paths.begin(), paths.end(),
                  [](const std::string& p) { return p.find("\\race.cfg=") != std::string::npos; }),
              1)
        << "both links lead back onto the walk";
    chmod(BaseHost("users/locked").c_str(), 0755);
}

}  // namespace
