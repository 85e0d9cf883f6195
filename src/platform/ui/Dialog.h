#pragma once
// Dialogs built from a template, with a message map that dispatches the notifications
// the program handles.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Part.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Wnd.h"

namespace platform::ui {

class CIcon;

// Results of a dialog.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// The notifications the framework turns the backend's control events into.
enum class Notification {
    Clicked,     // button clicked (mouse, keyboard, or the default button by Enter)
    DblClk,      // list box line double-clicked
    Change,      // edit text changed, by the user or the program (synchronously)
    SelEndOk,    // combo box list closed with a choice
    SelChanged,  // tree caret item changed
    Help,        // F1 pressed anywhere in the dialog (id 0)
};

struct MessageMapEntry {
    Notification code;
    int id;
    void (CDialog::*handler)();
};

// A dialog class's table; `base` chains to the base class's table.
struct MessageMap {
    const MessageMap* base;
    std::vector<MessageMapEntry> entries;
};

// Binding of a member wrapper to a control during data exchange.
class CDataExchange {
  public:
    explicit CDataExchange(CDialog& dialog) : m_dialog(dialog) {}
    CDialog& Dialog() const { return m_dialog; }

  private:
    CDialog& m_dialog;
};
// Binds `control` to the dialog's control `id`: from then on it is what GetDlgItem(id)
// returns, and its PreSubclassWindow runs. Throws std::invalid_argument for an id the
// template lacks (OnInitDialog's caller reports it like a handler's exception).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

// Non-client size the framework assumes for a captioned dialog frame, so that a window
// size (MoveWindow on the dialog) leaves the same client area as on Windows.
inline constexpr int kFrameWidth = 6;    // 3 + 3
inline constexpr int kFrameHeight = 28;  // 22 caption + 3 + 3

class CDialog : public CWnd {
  public:
    explicit CDialog(const DialogTemplate& dialogTemplate);
    ~CDialog() override;

    // Creates the window (one widget per control at its template place, template
    // visibility), runs OnInitDialog and, unless that ended the dialog, shows the window
    // and runs a modal loop until EndDialog. Returns the result passed to EndDialog.
    int DoModal();
    // For tests: creates the window (hidden) and runs OnInitDialog without a loop; when
    // that returns true, the first tab stop gets the focus. False when it already existed.
    bool Create();
    // Hides the window and ends the modal loop with `result`.
    void EndDialog(int result);
    bool IsEnded() const { return m_ended; }
    int GetResult() const { return m_result; }

    virtual bool OnInitDialog();  // base: DoDataExchange, then true
    virtual void OnOK();          // EndDialog(IDOK)
    virtual void OnCancel();      // EndDialog(IDCANCEL)
    virtual void DoDataExchange(CDataExchange* dx) {}
    // The class's table. CDialog's own table (the `base` of a derived table) maps the
    // Clicked notifications of IDOK and IDCANCEL to OnOK and OnCancel.
    virtual const MessageMap* GetMessageMap() const;
    static const MessageMap* DialogMessageMap();

    // Help request (F1 or the Help notification); returns true when handled.
    virtual bool OnHelpInfo() { return false; }
    // Painting of the dialog itself; the default paints nothing special.
    virtual void OnPaint() {}

    // The control with this id (the first one in the template when several share it), or
    // nullptr. A bound member is returned as itself; otherwise a wrapper of the control's
    // class (CEdit, CStatic, CButton, CListBox, CComboBox, CTreeCtrl).
    CWnd* GetDlgItem(int id) const;
    template <class T>
    T* GetDlgItemAs(int id) const {
        return dynamic_cast<T*>(GetDlgItem(id));
    }

    // The dialog window: title, outer window size and place on the screen.
    void SetWindowText(const std::string& title) override;
    std::string GetWindowText() const override;
    void MoveWindow(int x, int y, int width, int height, bool repaint = true) override;
    CRect GetWindowRectOnScreen() const;  // outer rectangle, with the nominal frame
    void CenterWindow();
    // The window icon (big and small are one icon on Linux); a CIcon gives every size.
    void SetIcon(const CIcon& icon, bool big);
    bool IsIconic() const;

    // Delivers a notification as if the control had sent it (tests, and the framework):
    // the first matching entry along the map chain runs; Help runs OnHelpInfo first. An
    // exception from a handler is reported in an error message box and goes no further.
    void SendNotification(Notification code, int id);

  protected:
    const DialogTemplate& Template() const { return m_template; }

  private:
    friend void DDX_Control(CDataExchange*, int, CWnd&);
    friend class CWnd;
    friend class DialogWidgetImpl;
    friend class FrameworkAccess;
    // The backend's window and modal loop.
    struct Backend;
    void CreateControls();
    void Bind(int id, CWnd& control);
    void Unbind(CWnd& control);
    void Dispatch(Notification code, int id);
    // Runs `action`; an exception is reported in an error message box.
    void Guarded(const std::function<void()>& action);
    void PressDefaultButton();
    void FocusFirstTabStop();
    int IndexOf(int id) const;  // the first control with `id`; -1 when none
    CWnd* WrapperAt(int index) const { return m_controls[static_cast<std::size_t>(index)]; }

    const DialogTemplate& m_template;
    std::unique_ptr<Backend, DeletePart<Backend>> m_backend;
    // Per template control, in template order: the framework's own wrapper (null once a
    // member is bound in its place) and the wrapper in use.
    std::vector<std::unique_ptr<CWnd>> m_ownWrappers;
    std::vector<CWnd*> m_controls;
    bool m_created = false;
    bool m_ended = false;
    bool m_destroying = false;
    int m_result = 0;
    int m_defaultIndex = -1;  // the template's default button
};

}  // namespace platform::ui

KESTROVIN_PART(platform::ui::CDialog::Backend);
