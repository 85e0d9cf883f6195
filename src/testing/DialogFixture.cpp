/*
 * Gives each dialog test its own directory tree, fixed surroundings and one live dialog to drive.
 * SetUp fills the tree and installs replacements for the clock, the system names, message boxes
 * and the document opener, but creates no dialog, so a test can still write players and skins
 * before it calls Start. The input helpers turn control ids and row numbers into simulated mouse
 * and key events, and the query helpers read back what the dialog then shows. TearDown destroys
 * the dialog and takes the replacements out again.
 */
#include "testing/DialogFixture.h"

#include <unistd.h>

#include <algorithm>

#include "platform/Clock.h"
#include "platform/SysInfo.h"
#include "platform/Text.h"
#include "platform/gfx/BitmapEncode.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Wnd.h"
#include "player/PasswordScrambler.h"
#include "res/Dialogs.h"
#include "storage/EventLog.h"
#include "testing/UiInput.h"
#include "testing/UiTesting.h"
#include "ui/StringTable.h"

namespace testing_support {

namespace input = platform::ui::input;
using platform::ui::CListBox;

void EnsureApplication() {
    platform::ui::testing::EnsureApplication();
}

void DialogTest::SetUp() {
    EnsureApplication();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The current directory belongs to the whole process, so TearDown needs the old one to put it
    // back.
    m_oldDir = cwd;
    ASSERT_EQ(chdir(m_tree.Root().c_str()), 0);
    m_tree.Write("system/kestrovin.ini", "[CLIENT]\r\nSERVER=" + Base() + "\r\n");
    m_tree.MakeDir("base/global/logs");
    WritePlayer("default", Cp("Шаблон"), "admin",
                "SKIN_DEFAULT=\\skins\\winter\r\nLOG=7x\r\nACCESS=1\r\n");
    m_tree.Write("base/users/default/cfg/race.ucfg",
                 "[GLOBAL]\r\nNAME=Race\r\nGAMEDIR=D:\\Games\\Race\r\n");

    m_now = LocalTime(2006, 5, 2, 14, 30, 15);
    // Reads m_now at each call, so a test moves the program's time by assigning m_now.
    platform::SetClockForTests([this] { return m_now; });
    platform::SetSystemNamesForTests({[] { return std::optional<std::string>("CLUB07"); },
                                      [] { return std::optional<std::string>("admin"); }});
    platform::ui::SetMessageBoxHandler([this](const platform::ui::MessageBoxCall& call) {
        m_boxes.push_back(call);
        // One answer is used up per box: with m_answers holding only 2, the first box returns 2
        // and the next one IDOK_RESULT.
        if (m_answers.empty())
            return platform::ui::IDOK_RESULT;
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
    platform::ui::SetDocumentOpener([this](const std::string& path) {
        m_opened.push_back(path);
        return true;
    });
}

void DialogTest::TearDown() {
    // The dialog goes first, while the handlers are still there for anything it does on
    // destruction. They capture this fixture, so they must be gone before it is.
    m_dialog.reset();
    platform::SetClockForTests({});
    platform::SetSystemNamesForTests({});
    platform::ui::SetMessageBoxHandler({});
    platform::ui::SetDocumentOpener({});
    ASSERT_EQ(chdir(m_oldDir.c_str()), 0);
}

void DialogTest::WritePlayer(const std::string& dir, const std::string& name,
                             const std::string& password, const std::string& extraLines) {
    // The profile's path goes into the key text with the password, so it has to name the directory
    // the file is written to.
    const std::string stored = ScramblePassword(PasswordKeyText(password, "\\users\\" + dir));
    // extraLines carry on the [GLOBAL] section and bring their own line ends.
    m_tree.Write("base/users/" + dir + "/user.lcfg",
                 "[GLOBAL]\r\nNAME=" + name + "\r\nPASSWORD=" + stored + "\r\n" + extraLines);
}

void DialogTest::WriteSkin(const std::string& dir, const std::string& name, int width, int height,
                           std::uint32_t colour) {
    // Widening width first makes the multiplication a size_t one; the default size gives 100 * 50
    // = 5000 pixels.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, colour);
    m_tree.Write("base/skins/" + dir + "/title.bmp",
                 platform::EncodeBmp24(platform::Bitmap(width, height, pixels)));
    m_tree.Write("base/skins/" + dir + "/skin.ini", "[MAIN]\r\nNAME=" + name + "\r\n");
}

CConfigDlg& DialogTest::Start(std::vector<std::string> arguments) {
    // The new dialog is constructed before one still held here is destroyed, and references to
    // that one end with it.
    m_dialog = std::make_unique<CConfigDlg>(std::move(arguments));
    m_dialog->Create();
    // On the screen, as the modal loop shows it: only a shown window takes input.
    input::Present(*m_dialog);
    return *m_dialog;
}

void DialogTest::Click(int id) {
    // A failed ASSERT returns from this helper only, so the calling test goes on to its next step.
    ASSERT_TRUE(input::ClickControl(*m_dialog, id)) << "control " << id << " is not there to click";
}

void DialogTest::Type(int id, const std::string& text) {
    ASSERT_TRUE(input::TypeText(*m_dialog, id, text)) << "control " << id << " takes no typing";
}

void DialogTest::SelectTreeItem(const std::string& text) {
    ASSERT_TRUE(input::ClickTreeItem(*m_dialog, IDC_TAB_TREE, text))
        << "no tree item to click: " << text;
}

void DialogTest::ClickLine(int listId, int line) {
    ASSERT_TRUE(input::ClickListRow(*m_dialog, listId, line))
        << "no line " << line << " to click in list " << listId;
}

void DialogTest::DoubleClickLine(int listId, int line) {
    // Every negative line counts as the empty part, not just -1.
    if (line < 0) {
        ASSERT_TRUE(input::DoubleClickBelowLastRow(*m_dialog, listId))
            << "no empty part of list " << listId;
        return;
    }
    ASSERT_TRUE(input::DoubleClickListRow(*m_dialog, listId, line))
        << "no line " << line << " to double-click in list " << listId;
}

void DialogTest::ChooseCombo(int index) {
    // The row can be clicked only in the opened list, so a failure here stops before the second
    // click.
    ASSERT_TRUE(input::ClickComboArrow(*m_dialog, IDC_PLAYERS)) << "no player list to open";
    ASSERT_TRUE(input::ClickOpenListRow(*m_dialog, IDC_PLAYERS, index))
        << "no line " << index << " in the open player list";
}

void DialogTest::ChoosePlayer(const std::string& name) {
    const std::vector<std::string> items = ComboItems();
    const auto found = std::find(items.begin(), items.end(), name);
    ASSERT_NE(found, items.end()) << "no player " << name;
    // The distance from the first item is the zero-based row: the second of three names gives 1.
    ChooseCombo(static_cast<int>(found - items.begin()));
}

void DialogTest::Press(platform::ui::input::Key key) {
    input::PressKey(*m_dialog, key);
}

bool DialogTest::Visible(int id) const {
    return m_dialog->IsItemVisible(id);
}

platform::ui::CRect DialogTest::Place(int id) const {
    return m_dialog->GetDlgItem(id)->GetWindowRect();
}

void DialogTest::ExpectPlace(int id, int x, int y, int width, int height) const {
    const platform::ui::CRect r = Place(id);
    // Compared as whole vectors, so a mismatch prints all four numbers together.
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.Width(), r.Height()}),
              (std::vector<int>{x, y, width, height}))
        << "place of control " << id;
}

std::string DialogTest::Text(int id) const {
    return m_dialog->ItemText(id);
}

std::string DialogTest::Title() const {
    return m_dialog->GetWindowText();
}

std::vector<std::string> DialogTest::Lines(int listId) const {
    std::vector<std::string> lines;
    auto* list = m_dialog->GetDlgItemAs<CListBox>(listId);
    // A null list ends the loop at once, so the result is empty, just as for a list without lines.
    for (int i = 0; list && i < list->GetCount(); ++i)
        lines.push_back(list->GetText(i));
    return lines;
}

std::vector<std::string> DialogTest::ClippedTexts() const {
    return input::ClippedTexts(*m_dialog, ConfigDialogTemplate());
}

void DialogTest::Screenshot(const std::string& name) const {
    const char* dir = std::getenv("KESTROVIN_SCREENSHOTS");
    // An empty variable counts as unset, and the test then runs on without a picture.
    if (dir == nullptr || *dir == '\0')
        return;
    EXPECT_TRUE(input::SaveScreenshot(*m_dialog, std::string(dir) + "/" + name + ".png"))
        << "screenshot " << name;
}

std::vector<std::string> DialogTest::ComboItems() const {
    std::vector<std::string> items;
    for (int i = 0; i < m_dialog->m_comboPlayers.GetCount(); ++i)
        items.push_back(m_dialog->m_comboPlayers.GetLBText(i));
    return items;
}

std::string DialogTest::LogOf(const std::string& logName) const {
    // The file name comes from m_now as it stands, so after a test moves the clock this looks for
    // the log of the new time.
    return m_tree.Read("base/global/logs/" + LogFileName(m_now, logName));
}

std::string DialogTest::SaveFailedText(const std::string& file,
                                       platform::FileFailure::Reason reason) {
    // The failure text is converted from UTF-8 to CP1251 before it joins the other two lines.
    return LoadText(IDS_SAVE_FAILED) + "\n" + file + "\n" +
           platform::Utf8ToCp1251(platform::FailureText(reason, platform::Language::Russian));
}

}  // namespace testing_support
