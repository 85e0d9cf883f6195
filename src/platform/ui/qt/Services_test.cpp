/*
 * Tests the message box, document and wait cursor services, mostly against real Qt widgets.
 * MessageBox blocks in its own event loop, so the helpers start a polling timer beforehand; its
 * callback runs inside that loop, finds the modal box and answers it, which lets the call return.
 * Tests that install a handler or opener clear it again, because it would otherwise stay in force
 * for later tests and refer to local variables that are gone.
 */
#include "platform/ui/Services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include "testing/qt/QtTesting.h"

namespace platform::ui::testing {
namespace {

// What a real message box showed; it is answered as soon as it appears.
struct ShownBox {
    // Stays false when no box came up; the other fields then hold only their defaults.
    bool found = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    QWidget* parent = nullptr;
};

// Records the box and presses its OK button, so `type` must be one that shows OK: button() returns
// null for a button the box lacks.
ShownBox ShowRealBox(CWnd* owner, const std::string& text, const std::string& caption,
                     unsigned type, int* result) {
    ShownBox shown;
    QObject context;
    // Declared after its parent and so destroyed before it; in the other order the parent would
    // try to delete an object on the stack.
    QTimer poll(&context);
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, &context, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            // With one try every 10 ms, the limit is passed after about two seconds.
            if (++tries > 200)  // never hang the test program
                QApplication::closeAllWindows();
            return;
        }
        // Everything is copied before the click, because the box is a local of MessageBox and is
        // gone once that returns.
        shown = ShownBox{true,
                         box->windowTitle(),
                         box->text(),
                         box->icon(),
                         static_cast<int>(box->buttons().size()),
                         box->parentWidget()};
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(10);
    *result = MessageBox(owner, text, caption, type);
    return shown;
}

// The owner passed in is a control inside the dialog, yet the expected parent is the dialog's
// window, which checks that the box climbs to the top level. MB_OK carries no icon bits and covers
// the case without an icon.
TEST(MessageBoxService, RealBoxShowsTitleTextIconAndOneOkButtonOverItsOwner) {
    EnsureApplication();
    RecordingDialog dialog;
    dialog.Create();
    struct Case {
        unsigned type;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {{MB_ICONWARNING, QMessageBox::Warning},
                          {MB_ICONERROR, QMessageBox::Critical},
                          {MB_ICONINFORMATION, QMessageBox::Information},
                          {MB_OK, QMessageBox::NoIcon}};
    for (const Case& c : cases) {
        int result = 0;
        const ShownBox shown = ShowRealBox(dialog.GetDlgItem(kName), Cp("Файл не найден"),
                                           Cp("Внимание"), c.type, &result);
        ASSERT_TRUE(shown.found) << c.type;
        EXPECT_EQ(shown.title, QStringLiteral("Внимание"));
        EXPECT_EQ(shown.text, QStringLiteral("Файл не найден"));
        EXPECT_EQ(shown.icon, c.icon) << c.type;
        EXPECT_EQ(shown.buttons, 1);
        EXPECT_EQ(shown.parent, DialogWindow(dialog));
        EXPECT_EQ(result, IDOK_RESULT);
    }
}

// Shows a real box and, once it is up, answers it as `answer` does; returns the result and
// the buttons the box showed.
int AnswerRealBox(unsigned type, const std::function<void(QMessageBox&)>& answer,
                  QStringList* buttons) {
    QObject context;
    QTimer poll(&context);
    int tries = 0;
    QObject::connect(&poll, &QTimer::timeout, &context, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            if (++tries > 200)
                QApplication::closeAllWindows();
            return;
        }
        // Stopped before answering, so that a tick arriving while the answer is handled can
        // neither list the buttons twice nor answer again.
        poll.stop();
        for (QAbstractButton* b : box->buttons())
            buttons->append(b->text());
        answer(*box);
    });
    poll.start(10);
    return MessageBox(nullptr, Cp("Профайл изменён"), "KestrovinConfig", type);
}

TEST(MessageBoxService, BoxesWithSeveralButtonsAnswerWithTheButtonOrKeyUsed) {
    EnsureApplication();
    // Sends a press and a release to the middle of the button, so the click goes through its mouse
    // handling. The box is still alive between the two, as it is destroyed only after exec()
    // returns to MessageBox.
    const auto clickOn = [](QMessageBox::StandardButton which) {
        return [which](QMessageBox& box) {
            QAbstractButton* button = box.button(which);
            SendMouse(button, QEvent::MouseButtonPress, button->rect().center());
            SendMouse(button, QEvent::MouseButtonRelease, button->rect().center());
        };
    };
    // The key is aimed at the box and not at a button, so Return shows which button is the default
    // and Escape which one stands for cancelling.
    const auto press = [](int key) { return [key](QMessageBox& box) { PressKey(&box, key); }; };
    // Uses no button at all: QMessageBox turns the close into its escape button, which MessageBox
    // sets to the last in its list.
    const auto closeBox = [](QMessageBox& box) { box.close(); };
    const QStringList okCancel{QStringLiteral("ОК"), QStringLiteral("Отмена")};
    const QStringList yesNoCancel{QStringLiteral("Да"), QStringLiteral("Нет"),
                                  QStringLiteral("Отмена")};
    struct Case {
        const char* name;
        unsigned type;
        std::function<void(QMessageBox&)> answer;
        int result;
        QStringList buttons;  // the buttons it shows, in any order
    };
    // The pairs with and without MB_DEFBUTTON2 differ only in that flag, and Enter moves from OK
    // to Cancel or from Yes to No. With OK alone, the last button is also the first, so Escape
    // gives the OK result.
    const Case cases[] = {
        {"OK clicked", MB_OKCANCEL | MB_ICONWARNING, clickOn(QMessageBox::Ok), IDOK_RESULT,
         okCancel},
        {"Cancel clicked", MB_OKCANCEL | MB_ICONWARNING, clickOn(QMessageBox::Cancel),
         IDCANCEL_RESULT, okCancel},
        {"Escape", MB_OKCANCEL, press(Qt::Key_Escape), IDCANCEL_RESULT, okCancel},
        {"Enter on the first button", MB_OKCANCEL, press(Qt::Key_Return), IDOK_RESULT, okCancel},
        {"Enter on the second button", MB_OKCANCEL | MB_DEFBUTTON2, press(Qt::Key_Return),
         IDCANCEL_RESULT, okCancel},
        {"Escape on a box with OK alone", MB_ICONWARNING, press(Qt::Key_Escape), IDOK_RESULT,
         {QStringLiteral("ОК")}},
        {"Yes clicked", MB_YESNOCANCEL | MB_ICONWARNING, clickOn(QMessageBox::Yes), IDYES_RESULT,
         yesNoCancel},
        {"No clicked", MB_YESNOCANCEL | MB_ICONWARNING, clickOn(QMessageBox::No), IDNO_RESULT,
         yesNoCancel},
        {"Cancel clicked of three", MB_YESNOCANCEL, clickOn(QMessageBox::Cancel),
         IDCANCEL_RESULT, yesNoCancel},
        {"Enter on Yes", MB_YESNOCANCEL, press(Qt::Key_Return), IDYES_RESULT, yesNoCancel},
        {"Enter on No", MB_YESNOCANCEL | MB_DEFBUTTON2, press(Qt::Key_Return), IDNO_RESULT,
         yesNoCancel},
        {"Escape of three", MB_YESNOCANCEL, press(Qt::Key_Escape), IDCANCEL_RESULT, yesNoCancel},
        {"the close box of three", MB_YESNOCANCEL, closeBox, IDCANCEL_RESULT, yesNoCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList buttons;
        EXPECT_EQ(AnswerRealBox(c.type, c.answer, &buttons), c.result);
        // Both lists are sorted because Qt arranges the buttons by the platform's habits; only the
        // set of labels is compared.
        QStringList named = c.buttons;
        named.sort();
        buttons.sort();
        EXPECT_EQ(buttons, named);
    }
}

TEST(MessageBoxService, HandlerReplacesTheBoxUntilAnEmptyOneRestoresIt) {
    EnsureApplication();
    std::vector<MessageBoxCall> calls;
    // The handler holds a reference to `calls`, and its 77 must come back from MessageBox
    // unchanged.
    SetMessageBoxHandler([&](const MessageBoxCall& call) {
        calls.push_back(call);
        return 77;
    });
    EXPECT_EQ(MessageBox(nullptr, Cp("текст"), Cp("заголовок"), MB_ICONWARNING), 77);
    // Cleared before the first ASSERT, which can leave the test early and would then leave behind
    // a handler pointing at a dead vector.
    SetMessageBoxHandler({});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, Cp("текст"));
    EXPECT_EQ(calls[0].caption, Cp("заголовок"));
    EXPECT_EQ(calls[0].type, MB_ICONWARNING);

    int result = 0;
    // A real box appears again, and the count still at 1 shows that the old handler was not
    // called.
    EXPECT_TRUE(ShowRealBox(nullptr, "x", "y", MB_OK, &result).found);
    EXPECT_EQ(calls.size(), 1u);
}

TEST(DocumentService, OpenerSeamGetsThePathTextAndAMissingFileFailsWithoutIt) {
    EnsureApplication();
    std::vector<std::string> opened;
    SetDocumentOpener([&](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    EXPECT_TRUE(OpenDocument(Cp("\\help\\справка.chm")));
    // Removed before the checks, as it refers to the local vector, and so that the next call takes
    // the real path.
    SetDocumentOpener({});
    EXPECT_EQ(opened, std::vector<std::string>{Cp("\\help\\справка.chm")});

    // No file is found for this path, so the call returns false before anything is handed to the
    // desktop.
    EXPECT_FALSE(OpenDocument("\\no such directory here\\help.chm"));
    EXPECT_EQ(opened.size(), 1u);
}

TEST(WaitCursor, ShowsTheWaitCursorUntilRestoredOrDestroyed) {
    EnsureApplication();
    // An override cursor left over from earlier would make the later checks for null fail.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        CWaitCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Restore ends it once: a cursor set outside stays.
    QApplication::setOverrideCursor(Qt::CrossCursor);
    {
        CWaitCursor wait;
        wait.Restore();
        // The wait cursor was pushed on top of the cross, so popping it once uncovers the cross.
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
        // If this second call popped again, the cross would be lost and the checks after the block
        // would fail.
        wait.Restore();
    }
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // Takes off the cross set by this test, leaving the stack empty for the tests after it.
    QApplication::restoreOverrideCursor();
}

}  // namespace
}  // namespace platform::ui::testing
