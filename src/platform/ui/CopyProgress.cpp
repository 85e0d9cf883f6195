/*
 * Copies a directory's contents and feeds the copy's reports into a Qt progress dialog, or copies
 * without one when the process has no widget application.
 */
#include "platform/ui/CopyProgress.h"

#include <QApplication>
#include <QProgressDialog>

#include "platform/ShellCopy.h"
#include "platform/Text.h"
#include "platform/ui/Wnd.h"

namespace platform::ui {

bool CopyWithProgress(CWnd* owner, const std::string& fromDir, const std::string& toDir) {
    // Widgets need a QApplication; with a plain QCoreApplication, or none, the cast gives nullptr.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return CopyDirectoryContents(fromDir, toDir);
    }
    // The null QString leaves out the cancel button.
    QProgressDialog progress(QString::fromUtf8(Cp1251ToUtf8("Copying")), QString(), 0, 1,
                             owner ? owner->Widget() : nullptr);
    progress.setWindowTitle(QStringLiteral("KestrovinConfig"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);  // quick copies show no window at all
    progress.setAutoClose(true);
    return CopyDirectoryContents(fromDir, toDir, [&](const CopyProgress& p) {
        // At least 1, since a range of 0 to 0 would turn the bar into a busy indicator.
        progress.setMaximum(static_cast<int>(std::max<std::size_t>(p.filesTotal, 1)));
        progress.setLabelText(QString::fromUtf8(Cp1251ToUtf8(p.current)));
        progress.setValue(static_cast<int>(p.filesDone));
        return true;
    });
}

}  // namespace platform::ui
