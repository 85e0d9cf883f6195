#pragma once
// The Qt backend's test helpers: the offscreen application, the widget behind a control,
// and Qt events sent straight to a widget.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/ui/Dialog.h"
#include "platform/ui/qt/Controls.h"
#include "testing/UiTesting.h"

namespace platform::ui::testing {

// Owns the test program's QApplication and ends it before the program exits: a
// function-local static application would be destroyed after Qt's own statics for input
// devices, which crashes once a test has sent key or mouse events.
class ApplicationEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // A death test's child process is there to check behaviour without one.
        if (QCoreApplication::instance() != nullptr ||
            !GTEST_FLAG_GET(internal_run_death_test).empty())
            return;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

  private:
    int m_argc = 1;
    char m_name[16] = "kestrovin_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};

template <class W>
W* WidgetOf(const CDialog& dialog, int id) {
    CWnd* wnd = dialog.GetDlgItem(id);
    return wnd == nullptr ? nullptr : qobject_cast<W*>(ToWidget(wnd->Native()));
}

inline void PressKey(QWidget* receiver, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                     const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(receiver, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(receiver, &release);
}

inline void TypeText(QWidget* receiver, const QString& text) {
    for (const QChar c : text)
        PressKey(receiver, 0, Qt::NoModifier, QString(c));
}

inline void SendMouse(QWidget* receiver, QEvent::Type type, QPoint at) {
    const QPointF local(at);
    QMouseEvent event(type, local, receiver->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(receiver, &event);
}

inline void DoubleClick(QWidget* receiver, QPoint at) {
    SendMouse(receiver, QEvent::MouseButtonPress, at);
    SendMouse(receiver, QEvent::MouseButtonRelease, at);
    SendMouse(receiver, QEvent::MouseButtonDblClick, at);
    SendMouse(receiver, QEvent::MouseButtonRelease, at);
}

}  // namespace platform::ui::testing
