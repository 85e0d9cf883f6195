#pragma once
// Window wrappers over the backend's controls (Qt widgets on Linux, the system's windows
// on Windows), addressed like the program's Windows controls. Texts are CP1251; the
// framework converts them at the screen.

#include <memory>
#include <string>
#include <vector>

#include "platform/Rect.h"

namespace platform {
class DeviceContext;
}

namespace platform::ui {

class CDialog;

using platform::CRect;

// The backend's window behind a wrapper, opaque above the platform: each backend turns
// it back into its own (ui/qt/, ui/win32/).
struct NativeWindow;

// Show commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;

// A window: the dialog itself or one of its controls. A control's wrapper is owned by
// the dialog, or is a member of the dialog class bound with DDX_Control.
class CWnd {
  public:
    CWnd();
    // A bound member that goes away first hands its control back to the dialog.
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Hide or show. Each window keeps its own visible flag: a control counts as visible
    // when it was shown, whatever its parent's state.
    void ShowWindow(int command);
    bool IsWindowVisible() const;
    // Places in pixels, client coordinates of the parent (for the dialog: the screen, and
    // the size is the outer window size, see CDialog).
    virtual void MoveWindow(int x, int y, int width, int height, bool repaint = true);
    CRect GetWindowRect() const;  // in the parent's client coordinates
    CRect GetClientRect() const;
    // The caption of a static or button, the text of an edit or of a combo box's edit
    // field. Setting an edit's text runs its Change handler before returning, once, even
    // when the text stays the same. A multi-line edit gives its line breaks as CRLF and
    // takes CRLF or LF.
    virtual void SetWindowText(const std::string& text);
    virtual std::string GetWindowText() const;
    void SetFocus();
    bool HasFocus() const;
    void Invalidate(bool erase = true);
    int GetDlgCtrlID() const { return m_id; }
    unsigned GetStyle() const { return m_style; }
    // Adds and removes style bits (statics: the owner-draw type).
    void ModifyStyle(unsigned remove, unsigned add);
    bool IsAttached() const { return m_widget != nullptr; }

    NativeWindow* Native() const { return m_widget; }

  protected:
    // Called when the wrapper is bound to its control (DDX_Control).
    virtual void PreSubclassWindow() {}

  private:
    friend class CDialog;
    friend class FrameworkAccess;
    NativeWindow* m_widget = nullptr;
    int m_id = 0;
    unsigned m_style = 0;
    CDialog* m_owner = nullptr;
};

// Drawing request of an owner-drawn static.
struct DRAWITEMSTRUCT {
    DeviceContext* dc = nullptr;
    CRect rcItem;
};

class CStatic : public CWnd {
  public:
    // Painting hooks of an owner-drawn static. OnEraseBkgnd paints the background and
    // returns true when it did; DrawItem draws the content afterwards.
    virtual bool OnEraseBkgnd(DeviceContext* dc) { return false; }
    virtual void DrawItem(const DRAWITEMSTRUCT& item) {}
    // The system colours changed (the application palette).
    virtual void OnSysColorChange() {}
};

class CButton : public CWnd {
  public:
    void Click();  // as a mouse click: BN_CLICKED
};

class CEdit : public CWnd {
  public:
    // The modification flag: set when the user changes the text (typing, deleting,
    // pasting), cleared when the program sets the text; SetModify sets it either way.
    bool GetModify() const;
    void SetModify(bool modified);
    // Selects the characters from `start` up to `end` (-1: to the end of the text), so what
    // is typed next replaces them.
    void SetSel(int start, int end);
};

class CListBox : public CWnd {
  public:
    // Lines are never sorted: line n is the n-th string added.
    int AddString(const std::string& text);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;  // -1 when no line is current
    void SetCurSel(int index);
    std::string GetText(int index) const;
};

class CComboBox : public CWnd {
  public:
    int AddString(const std::string& text);
    void ResetContent();
    int GetCount() const;
    // The item last chosen from the list or set by SetCurSel; -1 when none. Typing into
    // the field changes only its text, never the selection.
    int GetCurSel() const;
    // Selects an item and puts its text into the edit field; false when out of range.
    bool SetCurSel(int index);
    std::string GetLBText(int index) const;
};

// A tree item, opaque above the platform; nullptr is no item.
struct NativeTreeItem;
using HTREEITEM = NativeTreeItem*;
enum class TreeInsert { First, Last, Sort };

class CTreeCtrl : public CWnd {
  public:
    // Inserts under `parent` (nullptr: the top level). Sort places the item before the
    // first sibling whose text compares greater without case.
    HTREEITEM InsertItem(const std::string& text, HTREEITEM parent = nullptr,
                         TreeInsert where = TreeInsert::Last);
    void DeleteAllItems();
    void Expand(HTREEITEM item);
    // The caret (selected) item; nullptr when none.
    HTREEITEM GetSelectedItem() const;
    // Makes `item` the caret item (TVN_SELCHANGED follows when it changes).
    void SelectItem(HTREEITEM item);
    std::string GetItemText(HTREEITEM item) const;
    HTREEITEM GetRootItem() const;
    std::vector<HTREEITEM> GetChildren(HTREEITEM item) const;  // nullptr: the top level
    bool IsExpanded(HTREEITEM item) const;
    // Finds the first item with this text, depth first; nullptr when none.
    HTREEITEM FindItem(const std::string& text) const;
};

}  // namespace platform::ui
