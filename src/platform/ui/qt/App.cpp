#include "platform/ui/App.h"

#include <QApplication>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <utility>

#include "platform/Text.h"
#include "platform/ui/Services.h"

namespace platform::ui {
namespace {

// What Qt said while the application object was made: when it gives up (no display to
// connect to, no platform plugin), its fatal message would abort the process with a text
// about reinstalling. The program ends as any start that cannot go on: a reason on
// standard error and status 1.
QStringList g_startupMessages;

void OnStartupMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        g_startupMessages.append(message);
        return;
    }
    const QByteArray said = (g_startupMessages.isEmpty() ? message : g_startupMessages.first())
                                .section(QLatin1Char('\n'), 0, 0)
                                .toLocal8Bit();
    std::fprintf(stderr,
                 "kestrovinconfig: there is no screen to show the window on (%s).\n"
                 "Start it on a desktop, or with a display set in DISPLAY.\n",
                 said.constData());
    std::fflush(stderr);
    std::_Exit(1);
}

// Makes the application object; a start that finds no screen ends here.
std::unique_ptr<QApplication> MakeApplication(int& argc, char** argv) {
    g_startupMessages.clear();
    const QtMessageHandler before = qInstallMessageHandler(OnStartupMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(before);
    // Anything else Qt said on the way goes where it always would.
    for (const QString& message : std::exchange(g_startupMessages, {}))
        qWarning("%s", qPrintable(message));
    return application;
}

}  // namespace

int CWinApp::Run(int argc, char** argv) {
    // The command line is the program's own. Qt would take its options (-reverse,
    // -style=..., -platform ...) out of the argv it is given, so it gets the program name
    // alone; its settings still come from the environment (QT_QPA_PLATFORM, QT_STYLE...).
    std::vector<std::string> args;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i)
        args.push_back(Utf8ToCp1251(QString::fromLocal8Bit(argv[i]).toStdString()));
    m_args = std::move(args);

    char fallbackName[] = "kestrovinconfig";
    char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    int qtArgc = 1;
    std::unique_ptr<QApplication> application;
    if (QCoreApplication::instance() == nullptr)
        application = MakeApplication(qtArgc, qtArgv);
    ApplyDialogLook();

    return RunInstance();
}

void ApplyDialogLook() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    // A fixed style keeps the fixed pixel layout looking the same on every desktop.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The template font, MS Shell Dlg 8 pt, is 11 pixels high at 96 DPI. Its letters are
    // narrow: the condensed DejaVu face keeps texts inside the places made for it.
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    QApplication::setFont(font);
}

}  // namespace platform::ui
