#include "testing/DialogFixture.h"

#include <unistd.h>

#include "platform/Clock.h"
#include "platform/SysInfo.h"
#include "platform/Text.h"
#include "platform/gfx/BitmapEncode.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/Wnd.h"
#include "player/PasswordScrambler.h"
#include "res/Dialogs.h"
#include "storage/EventLog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QListWidget>
#include <QTreeWidget>

namespace testing_support {

using platform::ui::CListBox;
using platform::ui::CTreeCtrl;

void EnsureApplication() {
    platform::ui::testing::EnsureApplication();
}

void DialogTest::SetUp() {
    EnsureApplication();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    m_oldDir = cwd;
    ASSERT_EQ(chdir(m_tree.Root().c_str()), 0);
    m_tree.Write("system/kestrovin.ini", "[CLIENT]\r\nSERVER=" + Base() + "\r\n");
    m_tree.MakeDir("base/global/logs");
    WritePlayer("default", Cp("Шаблон"), "admin",
                "SKIN_DEFAULT=\\skins\\winter\r\nLOG=7x\r\nACCESS=1\r\n");
    m_tree.Write("base/users/default/cfg/race.ucfg",
                 "[GLOBAL]\r\nNAME=Race\r\nGAMEDIR=D:\\Games\\Race\r\n");

    m_now = LocalTime(2006, 5, 2, 14, 30, 15);
    platform::SetClockForTests([this] { return m_now; });
    platform::SetSystemNamesForTests({[] { return std::optional<std::string>("CLUB07"); },
                                      [] { return std::optional<std::string>("admin"); }});
    platform::ui::SetMessageBoxHandler([this](const platform::ui::MessageBoxCall& call) {
        m_boxes.push_back(call);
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
    m_dialog.reset();
    platform::SetClockForTests({});
    platform::SetSystemNamesForTests({});
    platform::ui::SetMessageBoxHandler({});
    platform::ui::SetDocumentOpener({});
    ASSERT_EQ(chdir(m_oldDir.c_str()), 0);
}

void DialogTest::WritePlayer(const std::string& dir, const std::string& name,
                             const std::string& password, const std::string& extraLines) {
    const std::string stored = ScramblePassword(PasswordKeyText(password, "\\users\\" + dir));
    m_tree.Write("base/users/" + dir + "/user.lcfg",
                 "[GLOBAL]\r\nNAME=" + name + "\r\nPASSWORD=" + stored + "\r\n" + extraLines);
}

void DialogTest::WriteSkin(const std::string& dir, const std::string& name, int width, int height,
                           std::uint32_t colour) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, colour);
    m_tree.Write("base/skins/" + dir + "/title.bmp",
                 platform::EncodeBmp24(platform::Bitmap(width, height, pixels)));
    m_tree.Write("base/skins/" + dir + "/skin.ini", "[MAIN]\r\nNAME=" + name + "\r\n");
}

CConfigDlg& DialogTest::Start(std::vector<std::string> arguments) {
    m_dialog = std::make_unique<CConfigDlg>(std::move(arguments));
    m_dialog->Create();
    return *m_dialog;
}

void DialogTest::Click(int id) {
    m_dialog->SendNotification(platform::ui::Notification::Clicked, id);
}

void DialogTest::Type(int id, const std::string& text) {
    platform::ui::CWnd* item = m_dialog->GetDlgItem(id);
    ASSERT_NE(item, nullptr);
    QWidget* widget = item->Widget();
    using platform::ui::testing::PressKey;
    PressKey(widget, Qt::Key_A, Qt::ControlModifier);
    if (text.empty()) {
        PressKey(widget, Qt::Key_Backspace);
        return;
    }
    for (const QChar c : QString::fromUtf8(platform::Cp1251ToUtf8(text))) {
        if (c == QLatin1Char('\r'))
            continue;
        if (c == QLatin1Char('\n'))
            PressKey(widget, Qt::Key_Return, Qt::ControlModifier);
        else
            PressKey(widget, 0, Qt::NoModifier, QString(c));
    }
}

void DialogTest::ShowOnScreen() {
    // The mouse reaches only a window that is on the screen, laid out.
    QWidget* window = m_dialog->DialogWidget();
    if (!window->isVisible()) {
        window->show();
        QCoreApplication::processEvents();
    }
}

void DialogTest::ClickButton(int id) {
    ShowOnScreen();
    platform::ui::CWnd* item = m_dialog->GetDlgItem(id);
    ASSERT_NE(item, nullptr);
    QWidget* button = item->Widget();
    ASSERT_FALSE(button->isHidden()) << "control " << id << " is hidden";
    const QPoint middle = button->rect().center();
    platform::ui::testing::SendMouse(button, QEvent::MouseButtonPress, middle);
    platform::ui::testing::SendMouse(button, QEvent::MouseButtonRelease, middle);
}

void DialogTest::GoToPage(const std::string& text) {
    ShowOnScreen();
    auto* tree = m_dialog->GetDlgItemAs<CTreeCtrl>(IDC_TAB_TREE);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->FindItem(text), nullptr) << "no tree item " << text;
    QWidget* widget = tree->Widget();
    // The arrow keys walk the open tree from its first item, as a person reading it would.
    platform::ui::testing::PressKey(widget, Qt::Key_Home);
    for (int step = 0; step < 20; ++step) {
        const auto caret = tree->GetSelectedItem();
        if (caret != nullptr && tree->GetItemText(caret) == text)
            return;
        platform::ui::testing::PressKey(widget, Qt::Key_Down);
    }
    FAIL() << "the arrow keys do not reach " << text;
}

void DialogTest::ChoosePlayer(const std::string& text) {
    ShowOnScreen();
    CComboBox& combo = m_dialog->m_comboPlayers;
    QWidget* widget = combo.Widget();
    // Up to the first item, then down to the one showing `text`.
    for (int step = 0; step < combo.GetCount(); ++step)
        platform::ui::testing::PressKey(widget, Qt::Key_Up);
    for (int step = 0; step < combo.GetCount(); ++step) {
        if (combo.GetCurSel() >= 0 && combo.GetLBText(combo.GetCurSel()) == text)
            return;
        platform::ui::testing::PressKey(widget, Qt::Key_Down);
    }
    FAIL() << "no player " << text << " in the list";
}

void DialogTest::DoubleClickListLine(int listId, int line) {
    ShowOnScreen();
    auto* list = m_dialog->GetDlgItemAs<CListBox>(listId);
    ASSERT_NE(list, nullptr);
    auto* widget = qobject_cast<QListWidget*>(list->Widget());
    ASSERT_NE(widget, nullptr);
    ASSERT_FALSE(widget->isHidden()) << "list " << listId << " is hidden";
    ASSERT_LT(line, widget->count());
    widget->scrollToItem(widget->item(line));
    platform::ui::testing::DoubleClick(widget->viewport(),
                                       widget->visualItemRect(widget->item(line)).center());
}

void DialogTest::SelectTreeItem(const std::string& text) {
    auto* tree = m_dialog->GetDlgItemAs<CTreeCtrl>(IDC_TAB_TREE);
    ASSERT_NE(tree, nullptr);
    auto item = tree->FindItem(text);
    ASSERT_NE(item, nullptr) << "no tree item " << text;
    tree->SelectItem(item);
}

void DialogTest::DoubleClickLine(int listId, int line) {
    auto* list = m_dialog->GetDlgItemAs<CListBox>(listId);
    ASSERT_NE(list, nullptr);
    list->SetCurSel(line);
    m_dialog->SendNotification(platform::ui::Notification::DblClk, listId);
}

void DialogTest::ChooseCombo(int index) {
    ASSERT_TRUE(m_dialog->m_comboPlayers.SetCurSel(index));
    m_dialog->SendNotification(platform::ui::Notification::SelEndOk, IDC_PLAYERS);
}

bool DialogTest::Visible(int id) const {
    return m_dialog->IsItemVisible(id);
}

platform::ui::CRect DialogTest::Place(int id) const {
    return m_dialog->GetDlgItem(id)->GetWindowRect();
}

void DialogTest::ExpectPlace(int id, int x, int y, int width, int height) const {
    const platform::ui::CRect r = Place(id);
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
    for (int i = 0; list && i < list->GetCount(); ++i)
        lines.push_back(list->GetText(i));
    return lines;
}

std::vector<std::string> DialogTest::ClippedTexts() const {
    std::vector<std::string> clipped;
    for (const auto& c : ConfigDialogTemplate().controls) {
        const platform::ui::CWnd* item = m_dialog->GetDlgItem(c.id);
        QWidget* w = item ? item->Widget() : nullptr;
        if (w == nullptr || w->isHidden())
            continue;
        const QString text = QString::fromUtf8(platform::Cp1251ToUtf8(item->GetWindowText()));
        const QFontMetrics metrics(w->font());
        bool fits = true;
        if (auto* frame = qobject_cast<QFrame*>(w);
            frame && c.kind == platform::ui::ControlKind::Static) {
            if (text.isEmpty())
                continue;
            const QRect room = frame->contentsRect();
            const QRect needed =
                metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, text);
            fits = needed.width() <= room.width() && needed.height() <= room.height();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            fits = metrics.horizontalAdvance(button->text()) + 6 <= button->width();
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            for (QTreeWidgetItemIterator it(tree); *it; ++it) {
                const QRect r = tree->visualItemRect(*it);
                const int right = r.left() + metrics.horizontalAdvance((*it)->text(0));
                if (right > tree->viewport()->width()) {
                    fits = false;
                    clipped.push_back(std::to_string(c.id) + ": " + (*it)->text(0).toStdString());
                }
            }
            continue;
        }
        if (!fits)
            clipped.push_back(std::to_string(c.id) + ": " + text.toStdString());
    }
    return clipped;
}

void DialogTest::Screenshot(const std::string& name) const {
    const char* dir = std::getenv("KESTROVIN_SCREENSHOTS");
    if (dir == nullptr || *dir == '\0')
        return;
    QDir().mkpath(QString::fromUtf8(dir));
    QWidget* window = m_dialog->DialogWidget();
    window->show();
    QCoreApplication::processEvents();
    const QPixmap picture = window->grab();
    EXPECT_TRUE(picture.save(QString::fromUtf8(dir) + "/" + QString::fromStdString(name) + ".png"))
        << "screenshot " << name << " " << picture.width() << "x" << picture.height();
}

std::vector<std::string> DialogTest::ComboItems() const {
    std::vector<std::string> items;
    for (int i = 0; i < m_dialog->m_comboPlayers.GetCount(); ++i)
        items.push_back(m_dialog->m_comboPlayers.GetLBText(i));
    return items;
}

std::string DialogTest::LogOf(const std::string& logName) const {
    return m_tree.Read("base/global/logs/" + LogFileName(m_now, logName));
}

}  // namespace testing_support
