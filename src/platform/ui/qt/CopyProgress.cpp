#include "platform/ui/CopyProgress.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <memory>

#include "platform/ShellCopy.h"
#include "platform/Text.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/qt/Controls.h"

namespace platform::ui {
namespace {

using Clock = std::chrono::steady_clock;

// The shell's simple progress window: a bar and a fixed text, no file names. It appears
// only once the copy has lasted kShowAfter, so a quick copy shows nothing.
class SimpleProgressWindow {
  public:
    static constexpr std::chrono::milliseconds kShowAfter{500};

    SimpleProgressWindow(QWidget* owner, QString title)
        : m_owner(owner), m_title(std::move(title)), m_started(Clock::now()) {}

    void Update(std::size_t done, std::size_t total) {
        if (!m_window && Clock::now() - m_started >= kShowAfter)
            Show();
        if (m_window) {
            m_bar->setMaximum(static_cast<int>(std::max<std::size_t>(total, 1)));
            m_bar->setValue(static_cast<int>(std::min(done, total)));
        }
        // Keeps the windows painted; clicks and keys wait until the copy is over, so no
        // handler of the dialog runs in the middle of it.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

  private:
    void Show() {
        m_window = std::make_unique<QDialog>(
            m_owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        m_window->setWindowTitle(m_title);
        m_window->setWindowModality(Qt::WindowModal);
        auto* layout = new QVBoxLayout(m_window.get());
        layout->addWidget(new QLabel(QStringLiteral("Копирование..."), m_window.get()));
        m_bar = new QProgressBar(m_window.get());
        m_bar->setTextVisible(false);
        layout->addWidget(m_bar);
        m_window->setFixedWidth(320);
        m_window->adjustSize();
        m_window->show();
        PaintOnceExposed();
    }

    // The copy runs on this thread and lets events through only between files, so a window
    // left to the event loop would stand unpainted (black) for as long as one big file
    // takes. It is painted as soon as the screen shows it.
    void PaintOnceExposed() {
        const auto giveUp = Clock::now() + kExposeWait;
        QWindow* handle = m_window->windowHandle();
        while (handle != nullptr && !handle->isExposed() && Clock::now() < giveUp)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        m_window->repaint();
    }

    static constexpr std::chrono::milliseconds kExposeWait{250};

    QWidget* m_owner;
    QString m_title;
    Clock::time_point m_started;
    std::unique_ptr<QDialog> m_window;
    QProgressBar* m_bar = nullptr;  // owned by m_window
};

}  // namespace

bool CopyWithProgress(CWnd* owner, const std::string& title, const std::string& fromDir,
                      const std::string& toDir, std::vector<CopyFailure>* failed) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return CopyDirectoryContents(fromDir, toDir, {}, failed);
    }
    QWidget* window = owner != nullptr && ToWidget(owner->Native()) != nullptr
                          ? ToWidget(owner->Native())->window()
                          : nullptr;
    SimpleProgressWindow progress(window, QString::fromStdString(Cp1251ToUtf8(title)));
    return CopyDirectoryContents(
        fromDir, toDir,
        [&](const CopyProgress& p) {
            progress.Update(p.filesDone, p.filesTotal);
            return true;
        },
        failed);
}

}  // namespace platform::ui
