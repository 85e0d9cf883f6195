#pragma once
// The Qt widgets behind a dialog and its controls, and the text conversion at the screen.
// Internal to the Qt backend: program code uses Dialog.h and Wnd.h.

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPlainTextEdit>
#include <QString>
#include <QTreeWidget>

#include <functional>
#include <string>

#include "platform/ui/Wnd.h"

namespace platform::ui {

class CDialog;

// The Qt objects behind the opaque handles of Wnd.h.
inline QWidget* ToWidget(NativeWindow* window) {
    return reinterpret_cast<QWidget*>(window);
}
inline NativeWindow* ToNative(QWidget* widget) {
    return reinterpret_cast<NativeWindow*>(widget);
}
inline QTreeWidgetItem* ToItem(HTREEITEM item) {
    return reinterpret_cast<QTreeWidgetItem*>(item);
}
inline HTREEITEM ToHandle(QTreeWidgetItem* item) {
    return reinterpret_cast<HTREEITEM>(item);
}
// A dialog's top-level window; nullptr before Create.
QDialog* DialogWindow(const CDialog& dialog);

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

// A one-line edit. Read-only, it shows the button face behind its text, as Windows draws
// a read-only edit.
class LineEditControl : public QLineEdit {
  public:
    LineEditControl(const QString& text, QWidget* parent);

  protected:
    void changeEvent(QEvent* event) override;
};

// A multi-line edit that tells a program change of its text from a user edit; read-only,
// it shows the button face too.
class MultiLineEdit : public QPlainTextEdit {
  public:
    explicit MultiLineEdit(QWidget* parent);
    // Replaces the text; textChanged signals meanwhile are not a user edit.
    void SetProgramText(const QString& text);
    bool InProgramChange() const { return m_programChange; }
    // The text with line breaks as "\n".
    QString Text() const;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    bool m_programChange = false;
};

// A combo box as Windows has it. Its selection is the item last chosen from the list (or
// set by the program): typing changes only the field's text, and Qt's habit of picking the
// item that matches the typed text when the focus leaves is undone. The dropped list
// shares the height the control was placed with, field included, in whole rows. With the
// list open, Enter and Escape belong to the list alone: Enter ends the choice (even with
// no row highlighted), Escape closes the list without one.
class ComboControl : public QComboBox {
  public:
    explicit ComboControl(QWidget* parent);
    // Called when the list closes with a choice, or the arrow keys choose in the field.
    void SetChoiceHandler(std::function<void()> handler) { m_onChoice = std::move(handler); }
    // The height of field and dropped list together, as the control was placed.
    void SetDroppedHeight(int pixels) { m_droppedHeight = pixels; }
    int DroppedHeight() const { return m_droppedHeight; }
    bool IsListOpen() const;
    // True when `key` closed the list and its key press, which follows, is to be dropped.
    // Forgets the key either way.
    bool TakeKeyThatClosedList(int key);

    void showPopup() override;

  protected:
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void()> m_onChoice;
    int m_droppedHeight = 0;
    bool m_matchingTypedText = false;
    bool m_watchingList = false;
    int m_keyThatClosedList = 0;
};

// A tree view as Windows draws and drives it: dotted lines and +/- buttons when the style
// asks for them, and one selected item, the caret, that a click or a key moves. A click
// outside the items changes nothing.
class TreeControl : public QTreeWidget {
  public:
    TreeControl(QWidget* parent, bool lines, bool buttons);
    // The selected item; nullptr when none.
    QTreeWidgetItem* Caret() const;
    // True once per change of the caret, by mouse, key or program: remembers the caret.
    bool TakeCaretChange();

  protected:
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

  private:
    QRect ButtonBox(int centreX, int centreY) const;

    bool m_lines;
    bool m_buttons;
    QPersistentModelIndex m_notifiedCaret;
};

}  // namespace platform::ui
