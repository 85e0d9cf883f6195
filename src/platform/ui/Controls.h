#pragma once
// The Qt widgets behind a dialog and its controls, and the text conversion at the screen.
// Internal to platform/ui: program code uses Dialog.h and Wnd.h.

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QPlainTextEdit>
#include <QString>

#include <functional>
#include <string>

#include "platform/ui/Wnd.h"

namespace platform::ui {

class CDialog;

// CP1251 program text to screen text and back (a character CP1251 lacks becomes "?").
QString ToScreen(const std::string& cp1251);
std::string FromScreen(const QString& text);

// The outer rectangle of a top-level window with the nominal Windows frame.
CRect OuterRect(const QWidget& window);

// Runs a painting hook; an exception is logged, since a message box over a window that
// repaints would raise the same fault again and again.
void RunPaintHook(const std::function<void()>& hook);

// What the control widgets need of their dialog.
class FrameworkAccess {
  public:
    static CWnd* WrapperAt(const CDialog& dialog, int index);
    static void Guarded(CDialog& dialog, const std::function<void()>& action);
};

// The dialog's top-level window. It routes Enter, Escape and F1 from the window and from
// every control it watches, so those keys act the same whichever control has the focus,
// and routes closing and painting to its CDialog.
class DialogWidgetImpl : public QDialog {
  public:
    explicit DialogWidgetImpl(CDialog& owner);
    // Filters the key presses of `control` and of the widgets inside it.
    void WatchKeys(QWidget& control);

    void reject() override;  // OnCancel
    void accept() override;  // OnOK

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    bool HandleKey(QObject* receiver, QKeyEvent& event);

    CDialog& m_owner;
};

// A static: paints its caption itself (left or centred, word-wrapped, "&" as is), an
// etched frame (a line when one pixel or two thin), or, owner-drawn, asks its CStatic.
class StaticControl : public QFrame {
  public:
    StaticControl(CDialog& owner, int index, QWidget* parent);
    void SetText(const QString& text);
    const QString& Text() const { return m_text; }
    // Takes the frame and alignment from the static's style bits.
    void ApplyStyle(unsigned style);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void PaintOwnerDrawn();
    void PaintEtchedLine();

    CDialog& m_owner;
    int m_index;
    unsigned m_style = 0;
    QString m_text;
};

// A multi-line edit that tells a program change of its text from a user edit.
class MultiLineEdit : public QPlainTextEdit {
  public:
    explicit MultiLineEdit(QWidget* parent) : QPlainTextEdit(parent) {}
    // Replaces the text; textChanged signals meanwhile are not a user edit.
    void SetProgramText(const QString& text);
    bool InProgramChange() const { return m_programChange; }
    // The text with line breaks as "\n".
    QString Text() const;

  private:
    bool m_programChange = false;
};

// A combo box that knows when Qt picks an item because the typed text matches it as the
// focus leaves: Windows reports no choice then.
class ComboControl : public QComboBox {
  public:
    explicit ComboControl(QWidget* parent) : QComboBox(parent) {}
    bool IsMatchingTypedText() const { return m_matchingTypedText; }

  protected:
    void focusOutEvent(QFocusEvent* event) override;

  private:
    bool m_matchingTypedText = false;
};

}  // namespace platform::ui
