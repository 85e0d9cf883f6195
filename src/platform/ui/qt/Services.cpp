/*
 * Answers the program's Windows-style service calls through Qt: message boxes, text for the
 * command line, opening documents and the wait cursor. MessageBox and OpenDocument first look for
 * an installed handler and return its answer, so the desktop is reached only when none is set.
 * Texts for the user arrive in CP1251 and are converted just before they go to the screen or
 * terminal. The wait cursor uses Qt's stack of override cursors, so its constructor and EndWait
 * must stay paired.
 */
#include "platform/ui/Services.h"
#include "platform/ui/ServicesShared.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

#include <cstdio>
#include <optional>
#include <vector>

#include "platform/PathMap.h"
#include "platform/Text.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/qt/Controls.h"

namespace platform::ui {
namespace {

// Whether a program of the desktop is set to open compiled help (CHM) files, as the
// desktop's own opener would find it.
bool ShowsCompiledHelp() {
    // Blocks for up to three seconds per type. A missing xdg-mime or a timeout just moves on to
    // the next type, and so does a successful run that prints nothing, because that means no
    // program is set.
    for (const char* type : {"application/vnd.ms-htmlhelp", "application/x-chm"}) {
        QProcess query;
        query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                 QString::fromLatin1(type)});
        if (query.waitForFinished(3000) && query.exitCode() == 0 &&
            !query.readAllStandardOutput().trimmed().isEmpty())
            return true;
    }
    return false;
}

QMessageBox::Icon IconOf(unsigned type) {
    // The mask drops the button bits, so a type such as MB_OKCANCEL | MB_ICONWARNING still matches
    // its icon case.
    switch (type & 0xF0) {
        case MB_ICONERROR:
            return QMessageBox::Critical;
        case MB_ICONWARNING:
            return QMessageBox::Warning;
        case MB_ICONINFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

bool IsFile(const std::optional<std::string>& hostPath) {
    return hostPath && QFileInfo(QString::fromStdString(*hostPath)).isFile();
}

}  // namespace

int MessageBox(CWnd* owner, const std::string& text, const std::string& caption, unsigned type) {
    if (const auto& handler = MessageBoxHandler())
        return handler(MessageBoxCall{text, caption, type});
    // The cast gives null both with no application at all and with a plain QCoreApplication;
    // creating a widget in either state would abort the program.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        // No screen to show it on: the terminal still tells the user.
        std::fprintf(stderr, "%s: %s\n", Cp1251ToUtf8(caption).c_str(), Cp1251ToUtf8(text).c_str());
        return IDOK_RESULT;
    }
    // A child control may be the owner: window() climbs to its top-level window, which the box
    // then belongs to.
    QWidget* parent = owner != nullptr && ToWidget(owner->Native()) != nullptr
                          ? ToWidget(owner->Native())->window()
                          : nullptr;
    // The buttons in the system's order, each with the result it gives, as they read on
    // the Russian Windows the program's texts are written for.
    struct Button {
        QMessageBox::StandardButton kind;
        const char16_t* text;
        int result;
    };
    std::vector<Button> buttons;
    // The order of each list carries meaning below: index 1 is the button MB_DEFBUTTON2 picks, and
    // the last one answers Escape.
    switch (type & 0xF) {
        case MB_OKCANCEL:
            buttons = {{QMessageBox::Ok, u"ОК", IDOK_RESULT},
                       {QMessageBox::Cancel, u"Отмена", IDCANCEL_RESULT}};
            break;
        case MB_YESNOCANCEL:
            buttons = {{QMessageBox::Yes, u"Да", IDYES_RESULT},
                       {QMessageBox::No, u"Нет", IDNO_RESULT},
                       {QMessageBox::Cancel, u"Отмена", IDCANCEL_RESULT}};
            break;
        default:
            buttons = {{QMessageBox::Ok, u"ОК", IDOK_RESULT}};
            break;
    }
    QMessageBox::StandardButtons kinds;
    for (const Button& b : buttons)
        kinds |= b.kind;
    QMessageBox box(IconOf(type), ToScreen(caption), ToScreen(text), kinds, parent);
    for (const Button& b : buttons)
        box.button(b.kind)->setText(QString::fromUtf16(b.text));
    // MB_YESNOCANCEL | MB_DEFBUTTON2 gives index 1, which is No; a box with OK alone stays at 0.
    const std::size_t defaultIndex = (type & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(buttons[defaultIndex].kind);
    // Escape and the close box: Cancel where there is one, as the system's box does.
    box.setEscapeButton(buttons.back().kind);
    box.exec();
    for (const Button& b : buttons) {
        if (box.clickedButton() == box.button(b.kind))
            return b.result;
    }
    return buttons.back().result;
}

void ShowCommandLineText(const std::string& text, const std::string&) {
    std::fputs(Cp1251ToUtf8(text).c_str(), stdout);
    std::fflush(stdout);
}

bool OpenDocument(const std::string& path) {
    if (const auto& opener = DocumentOpener())
        return opener(path);
    // The plain mapping is tried first, and ResolveHostPath only when that names no regular file.
    // A directory counts as not found.
    std::optional<std::string> hostPath = HostPath(path);
    if (!IsFile(hostPath))
        hostPath = ResolveHostPath(path);
    if (!IsFile(hostPath))
        return false;
    QString document = QString::fromStdString(*hostPath);
    // The desktop is queried only for .chm files. Without a viewer, "/d/help.CHM" loses its last
    // four characters and becomes "/d/help-html/index.html".
    if (document.endsWith(QStringLiteral(".chm"), Qt::CaseInsensitive) && !ShowsCompiledHelp()) {
        // Nothing of the desktop shows compiled help: handed over, it would show nothing.
        const QString html = document.chopped(4) + QStringLiteral("-html/index.html");
        if (!QFileInfo(html).isFile())
            return false;
        document = html;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(document).absoluteFilePath()));
}

CWaitCursor::CWaitCursor() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Set only when a cursor was really pushed, so that no cursor is popped that this object
        // did not set.
        m_active = true;
    }
}

// Pops whatever is on top of Qt's stack, so it must run once per pushed cursor; a second call
// would take away a cursor set by outer code.
void CWaitCursor::EndWait() {
    QApplication::restoreOverrideCursor();
}

}  // namespace platform::ui
