/*
 * Carries out the framework's window and control calls by sending messages to the real Win32
 * windows behind them. While a control has no window, its actions do nothing and its getters
 * answer empty, zero, -1, false or null; only ModifyStyle still records something. Text is UTF-16
 * on the system's side and CP1251 on the caller's, so it is converted on the way through. The
 * controls hold nearly all the state; the exceptions are m_style, a combo box's remembered choice
 * and the flag raised around a tree selection. Tree calls pass from CTreeCtrl to tree_view, and
 * some go on to kestrovin_tree_view.
 */
#include "platform/ui/Wnd.h"

#include "platform/ui/win32/Native_win32.h"
// After our headers: the system's names constants (IDOK, SW_HIDE...) by macros.
#include "platform/WinApi_win32.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/Text.h"
#include "platform/ui/Dialog.h"

namespace platform::ui {
namespace win32 {

// Plain global without a lock: it belongs to the thread that runs the windows, and stays false
// except while CTreeCtrl::SelectItem is on the stack.
bool g_programSelectsTreeItem = false;

// Asks for the length first, then copies, so a text of any length fits. An empty text and a failed
// call both give an empty string.
std::string WindowText(HWND hwnd) {
    const int length = GetWindowTextLengthW(hwnd);
    if (length <= 0)
        return std::string();
    // One character more than the length, for the terminator that GetWindowTextW writes: a text of
    // 5 needs 6.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    // The system may report a length larger than the text, so the count actually copied decides
    // the size. This also drops the terminator, which would otherwise end up inside the string.
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
    return platform::win32::Narrow(text);
}

}  // namespace win32

namespace {

using platform::win32::Narrow;
using platform::win32::Wide;
using win32::HwndOf;

// Compares without case, as the system treats class names. A failed GetClassNameW returns 0 and
// counts as no match.
bool IsClass(HWND hwnd, const wchar_t* name) {
    wchar_t buffer[64] = {};
    return GetClassNameW(hwnd, buffer, 64) > 0 && lstrcmpiW(buffer, name) == 0;
}

bool IsMultiLineEdit(HWND hwnd) {
    return IsClass(hwnd, L"Edit") && (GetWindowLongW(hwnd, GWL_STYLE) & ES_MULTILINE) != 0;
}

// A lone LF becomes CRLF, as a multi-line edit shows only CRLF as a line break.
std::string WithCrLf(const std::string& text) {
    // The reserve is only a first guess: each CR added makes the result one byte longer than the
    // input.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Looks back in the input, not in `out`, so existing CRLF pairs stay as they are:
        // "a\nb\r\nc" becomes "a\r\nb\r\nc". The test for i == 0 keeps a leading LF from reading
        // before the string.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

CRect FromRect(const RECT& r) {
    return CRect{r.left, r.top, r.right, r.bottom};
}

}  // namespace

// ---- CWnd --------------------------------------------------------------------------------

void CWnd::ShowWindow(int command) {
    if (m_widget != nullptr)
        ::ShowWindow(HwndOf(*this), command);
}

// Reads the style bit because ::IsWindowVisible also asks the parents: a control shown on a hidden
// page still answers true here.
bool CWnd::IsWindowVisible() const {
    // The control's own flag, whatever its parent's state.
    return m_widget != nullptr && (GetWindowLongW(HwndOf(*this), GWL_STYLE) & WS_VISIBLE) != 0;
}

namespace {

// A combo box's height is that of its field and its dropped list together. The common
// controls 6 size the list by a number of rows instead (30 unless told): it is told how
// many whole rows share the height with the field.
void FitDroppedRows(HWND combo, int height) {
    wchar_t name[16] = {};
    if (GetClassNameW(combo, name, 16) == 0 || lstrcmpiW(name, L"ComboBox") != 0)
        return;
    // The window of a drop-down combo box is its field alone.
    ::RECT field{};
    ::GetWindowRect(combo, &field);
    // The window must already have its new place and width when this is measured, which is why
    // MoveWindow moves first and fits the rows afterwards.
    const int fieldHeight = field.bottom - field.top;
    // Index 0 asks for the height of a list row; -1 would ask for the field instead. An error
    // comes back negative and is stopped below, which also keeps the division from a zero.
    const int row = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
    if (row <= 0)
        return;
    // The 2 is taken off before dividing, and the division drops a partial row. A height of 100
    // with a field of 21 and rows of 13 gives 77 / 13 = 5 rows. A height no larger than the field
    // would give 0 or less, so at least one row is kept.
    const int rows = std::max(1, (height - fieldHeight - 2) / row);
    SendMessageW(combo, CB_SETMINVISIBLE, static_cast<WPARAM>(rows), 0);
}

}  // namespace

// Negative sizes are raised to 0 for the window. The rows are fitted from the height as it was
// asked for, since the window of a drop-down combo box does not keep that height itself.
void CWnd::MoveWindow(int x, int y, int width, int height, bool repaint) {
    if (m_widget == nullptr)
        return;
    ::MoveWindow(HwndOf(*this), x, y, std::max(0, width), std::max(0, height), repaint);
    FitDroppedRows(HwndOf(*this), height);
}

// A child's rectangle comes back in its parent's client coordinates, the same ones MoveWindow
// takes, so a result can be passed back to it. Any other window's stays in screen coordinates.
CRect CWnd::GetWindowRect() const {
    if (m_widget == nullptr)
        return CRect{};
    const HWND hwnd = HwndOf(*this);
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    const HWND parent = (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
    // A RECT is laid out as two POINTs, top left and bottom right, hence the count of 2.
    if (parent != nullptr)
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return FromRect(r);
}

// Left and top are 0, so right and bottom are the width and height.
CRect CWnd::GetClientRect() const {
    RECT r{};
    if (m_widget != nullptr)
        ::GetClientRect(HwndOf(*this), &r);
    return FromRect(r);
}

// Only multi-line edits get their line breaks converted; other controls receive the text as given.
// GetWindowText does not undo this, so a text set with a lone LF reads back with CRLF.
void CWnd::SetWindowText(const std::string& text) {
    if (m_widget == nullptr)
        return;
    const HWND hwnd = HwndOf(*this);
    // An edit notifies EN_CHANGE to the dialog before WM_SETTEXT returns.
    SetWindowTextW(hwnd, Wide(IsMultiLineEdit(hwnd) ? WithCrLf(text) : text).c_str());
}

std::string CWnd::GetWindowText() const {
    return m_widget == nullptr ? std::string() : win32::WindowText(HwndOf(*this));
}

void CWnd::SetFocus() {
    if (m_widget == nullptr)
        return;
    const HWND hwnd = HwndOf(*this);
    // The parent is taken to be the dialog. TRUE in the message below says that wParam is a window
    // handle and not a direction to move in.
    const HWND parent = (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
    // Through the dialog manager, so the default button and the edit selection follow.
    if (parent != nullptr)
        SendMessageW(parent, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(hwnd), TRUE);
    else
        ::SetFocus(hwnd);
}

bool CWnd::HasFocus() const {
    if (m_widget == nullptr)
        return false;
    // GetFocus sees only windows of the calling thread, so this is null while another program has
    // the focus.
    const HWND focus = GetFocus();
    const HWND hwnd = HwndOf(*this);
    // A combo box's field is a window inside it.
    return focus != nullptr && (focus == hwnd || IsChild(hwnd, focus));
}

void CWnd::Invalidate(bool erase) {
    if (m_widget != nullptr)
        InvalidateRect(HwndOf(*this), nullptr, erase);
}

// Bits are removed before others are added, so a bit named in both ends up set. Apart from a
// static's type, the change is kept in m_style alone and the window is just repainted.
void CWnd::ModifyStyle(unsigned remove, unsigned add) {
    m_style = (m_style & ~remove) | add;
    if (m_widget == nullptr)
        return;
    const HWND hwnd = HwndOf(*this);
    if (IsClass(hwnd, L"Static")) {
        // The static's type has the system's numbers in the low bits.
        LONG system = GetWindowLongW(hwnd, GWL_STYLE);
        // Replaces the type bits only. The rest of the system's style, such as WS_VISIBLE and
        // WS_CHILD, must survive, because other methods here read it.
        system = (system & ~static_cast<LONG>(style::kStaticTypeMask)) |
                 static_cast<LONG>(m_style & style::kStaticTypeMask);
        SetWindowLongW(hwnd, GWL_STYLE, system);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

// ---- CButton, CEdit ----------------------------------------------------------------------

void CButton::Click() {
    // Sends the parent the notification that a real click ends in, without touching the button, so
    // it does not look pressed and its enabled state is not consulted. The handler has run by the
    // time this returns.
    if (Native() == nullptr)
        return;
    const HWND hwnd = HwndOf(*this);
    SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd));
}

bool CEdit::GetModify() const {
    return Native() != nullptr && SendMessageW(HwndOf(*this), EM_GETMODIFY, 0, 0) != 0;
}

void CEdit::SetModify(bool modified) {
    if (Native() != nullptr)
        SendMessageW(HwndOf(*this), EM_SETMODIFY, modified ? TRUE : FALSE, 0);
}

// Positions count characters from 0. The system's special values pass through: 0 and -1 select the
// whole text, and a start of -1 removes the selection.
void CEdit::SetSel(int start, int end) {
    if (Native() != nullptr)
        SendMessageW(HwndOf(*this), EM_SETSEL, static_cast<WPARAM>(start),
                     static_cast<LPARAM>(end));
}

// ---- CListBox ----------------------------------------------------------------------------

namespace {

// The width of a row's text in the list's font, with the margins a list box draws it in.
int RowExtent(HWND list, const std::wstring& text) {
    const HDC dc = GetDC(list);
    if (dc == nullptr)
        return 0;
    // The DC starts with the system font, not the list's, and would measure the wrong widths. A
    // list that was given no font answers 0; the selection then fails and leaves the system font,
    // which is what such a list draws with.
    const HGDIOBJ before = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The earlier font goes back before the DC is released, so the list's font is not left
    // selected in it.
    SelectObject(dc, before);
    ReleaseDC(list, dc);
    // One edge width on each side: with an edge of 2 pixels, a text of 300 needs 304.
    return size.cx + 2 * GetSystemMetrics(SM_CXEDGE);
}

}  // namespace

// Returns the row's index, which in a sorted list need not be the last, or a negative number when
// the system refuses the row.
int CListBox::AddString(const std::string& text) {
    if (Native() == nullptr)
        return -1;
    const HWND hwnd = HwndOf(*this);
    const std::wstring wide = Wide(text);
    // A list box scrolls sideways only as far as it is told: its widest row, so a long
    // path can be read to its end (a list without the horizontal bar ignores it).
    const int extent = RowExtent(hwnd, wide);
    // The extent only grows here, so it stays that of the widest row added since the last
    // ResetContent.
    if (extent > static_cast<int>(SendMessageW(hwnd, LB_GETHORIZONTALEXTENT, 0, 0)))
        SendMessageW(hwnd, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent), 0);
    return static_cast<int>(
        SendMessageW(hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str())));
}

void CListBox::ResetContent() {
    if (Native() == nullptr)
        return;
    SendMessageW(HwndOf(*this), LB_RESETCONTENT, 0, 0);
    // Without this, AddString would keep the old widest row as its minimum, and a list refilled
    // with short rows would still scroll over empty space.
    SendMessageW(HwndOf(*this), LB_SETHORIZONTALEXTENT, 0, 0);
}

int CListBox::GetCount() const {
    return Native() == nullptr ? 0
                               : static_cast<int>(SendMessageW(HwndOf(*this), LB_GETCOUNT, 0, 0));
}

// The system's answer for no selection is also -1, so callers need just one test.
int CListBox::GetCurSel() const {
    return Native() == nullptr ? -1
                               : static_cast<int>(SendMessageW(HwndOf(*this), LB_GETCURSEL, 0, 0));
}

void CListBox::SetCurSel(int index) {
    if (Native() != nullptr)
        SendMessageW(HwndOf(*this), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

std::string CListBox::GetText(int index) const {
    if (Native() == nullptr || index < 0 || index >= GetCount())
        return std::string();
    const HWND hwnd = HwndOf(*this);
    const LRESULT length = SendMessageW(hwnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0)
        return std::string();
    // The reported length leaves out the terminator that LB_GETTEXT writes, hence the extra
    // character.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got = SendMessageW(hwnd, LB_GETTEXT, static_cast<WPARAM>(index),
                                     reinterpret_cast<LPARAM>(text.data()));
    // The reported length may exceed the real one, so the copied count is used. An error is
    // negative and must not reach the cast, where it would become a huge size.
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return Narrow(text);
}

// ---- CComboBox ---------------------------------------------------------------------------

int CComboBox::AddString(const std::string& text) {
    if (Native() == nullptr)
        return -1;
    return static_cast<int>(
        SendMessageW(HwndOf(*this), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(text).c_str())));
}

void CComboBox::ResetContent() {
    if (Native() == nullptr)
        return;
    SendMessageW(HwndOf(*this), CB_RESETCONTENT, 0, 0);
    // The choice is a property of the window and outlives the items, so it has to be cleared along
    // with them.
    win32::RememberChoice(HwndOf(*this), -1);
}

int CComboBox::GetCount() const {
    return Native() == nullptr ? 0
                               : static_cast<int>(SendMessageW(HwndOf(*this), CB_GETCOUNT, 0, 0));
}

// Answers from the remembered choice and not from CB_GETCURSEL, which forgets the item once the
// user types in the field. The property holds the index plus one, so item 0 is stored as 1, and a
// missing property reads as 0 and gives -1.
int CComboBox::GetCurSel() const {
    return Native() == nullptr ? -1 : win32::RememberedChoice(HwndOf(*this));
}

// Returns true only when an item is now selected, so clearing with -1 works but answers false. An
// index out of range changes nothing. The system sends no CBN_SELCHANGE for this, so the dialog is
// not notified.
bool CComboBox::SetCurSel(int index) {
    if (Native() == nullptr || index < -1 || index >= GetCount())
        return false;
    // -1 clears the selection and the field, and the system reports it as a failure.
    const LRESULT set = SendMessageW(HwndOf(*this), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // For index 2 the system answers 2 and 2 is remembered. For -1 it answers -1, and if it
    // refuses an index the answer differs; both leave no choice remembered.
    win32::RememberChoice(HwndOf(*this), set == index ? index : -1);
    return index >= 0 && set == index;
}

std::string CComboBox::GetLBText(int index) const {
    if (Native() == nullptr || index < 0 || index >= GetCount())
        return std::string();
    const HWND hwnd = HwndOf(*this);
    const LRESULT length = SendMessageW(hwnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length <= 0)
        return std::string();
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT got = SendMessageW(hwnd, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                     reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return Narrow(text);
}

// ---- CTreeCtrl ---------------------------------------------------------------------------

// The tree view's messages, where the system's HTREEITEM is the only one in sight (its
// macros name it unqualified).
namespace tree_view {

using Item = ::HTREEITEM;

// Declared ahead because CTreeCtrl uses them before their bodies can appear. Children, Text and
// Insert need the system's macros, so their work is done outside platform::ui; the others send
// their messages directly.
std::vector<Item> Children(HWND tree, Item parent);
std::string Text(HWND tree, Item item);
Item Insert(HWND tree, Item parent, bool first, bool sorted, const std::string& text);
Item Root(HWND tree);
Item Caret(HWND tree);
void Select(HWND tree, Item item);
void Expand(HWND tree, Item item);
bool Expanded(HWND tree, Item item);
void Clear(HWND tree);

}  // namespace tree_view

// A null parent inserts at the top level. Null comes back when the tree refuses the item.
HTREEITEM CTreeCtrl::InsertItem(const std::string& text, HTREEITEM parent, TreeInsert where) {
    if (Native() == nullptr)
        return nullptr;
    return win32::ToHandle(tree_view::Insert(HwndOf(*this), win32::ToItem(parent),
                                             where == TreeInsert::First, where == TreeInsert::Sort,
                                             text));
}

void CTreeCtrl::DeleteAllItems() {
    if (Native() != nullptr)
        tree_view::Clear(HwndOf(*this));
}

void CTreeCtrl::Expand(HTREEITEM item) {
    if (Native() != nullptr && item != nullptr)
        tree_view::Expand(HwndOf(*this), win32::ToItem(item));
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
    return Native() == nullptr ? nullptr : win32::ToHandle(tree_view::Caret(HwndOf(*this)));
}

void CTreeCtrl::SelectItem(HTREEITEM item) {
    if (Native() == nullptr)
        return;
    // The tree notifies its parent before TVM_SELECTITEM returns, so the handlers see the flag
    // raised. The earlier value is restored instead of false, since a handler may itself call
    // SelectItem and must not lower the flag for the outer call.
    const bool before = win32::g_programSelectsTreeItem;
    win32::g_programSelectsTreeItem = true;
    tree_view::Select(HwndOf(*this), win32::ToItem(item));
    win32::g_programSelectsTreeItem = before;
}

std::string CTreeCtrl::GetItemText(HTREEITEM item) const {
    return Native() == nullptr || item == nullptr
               ? std::string()
               : tree_view::Text(HwndOf(*this), win32::ToItem(item));
}

HTREEITEM CTreeCtrl::GetRootItem() const {
    return Native() == nullptr ? nullptr : win32::ToHandle(tree_view::Root(HwndOf(*this)));
}

// A null item gives the top-level items, not an empty list.
std::vector<HTREEITEM> CTreeCtrl::GetChildren(HTREEITEM item) const {
    std::vector<HTREEITEM> children;
    if (Native() != nullptr) {
        for (tree_view::Item child : tree_view::Children(HwndOf(*this), win32::ToItem(item)))
            children.push_back(win32::ToHandle(child));
    }
    return children;
}

bool CTreeCtrl::IsExpanded(HTREEITEM item) const {
    return Native() != nullptr && item != nullptr &&
           tree_view::Expanded(HwndOf(*this), win32::ToItem(item));
}

// Goes down into each child before its next sibling, so of several items with the same text the
// topmost in the tree wins. The comparison is exact, case included.
HTREEITEM CTreeCtrl::FindItem(const std::string& text) const {
    if (Native() == nullptr)
        return nullptr;
    const HWND tree = HwndOf(*this);
    // A std::function, because the lambda has to call itself by name. It captures by reference,
    // which holds as long as it is used only inside this call.
    std::function<tree_view::Item(tree_view::Item)> search =
        [&](tree_view::Item parent) -> tree_view::Item {
        for (tree_view::Item child : tree_view::Children(tree, parent)) {
            if (tree_view::Text(tree, child) == text)
                return child;
            if (tree_view::Item found = search(child))
                return found;
        }
        return nullptr;
    };
    // A null parent starts the search from the top-level items.
    return win32::ToHandle(search(nullptr));
}

}  // namespace platform::ui

// The tree view's messages, outside our namespace, where HTREEITEM is the system's.
namespace kestrovin_tree_view {

std::vector<HTREEITEM> Children(HWND tree, HTREEITEM parent) {
    std::vector<HTREEITEM> children;
    HTREEITEM child = parent == nullptr ? TreeView_GetRoot(tree) : TreeView_GetChild(tree, parent);
    for (; child != nullptr; child = TreeView_GetNextSibling(tree, child))
        children.push_back(child);
    return children;
}

std::string Text(HWND tree, HTREEITEM item) {
    // Texts longer than 1023 characters are cut here, as the last place is for the terminator.
    wchar_t buffer[1024] = {};
    TVITEMW data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = buffer;
    data.cchTextMax = 1024;
    if (!TreeView_GetItem(tree, &data))
        return std::string();
    return platform::win32::Narrow(buffer);
}

// `sorted` overrides `first`. Sorting assumes the siblings are already in order, since the search
// stops at the first greater one.
HTREEITEM Insert(HWND tree, HTREEITEM parent, bool first, bool sorted, const std::string& text) {
    HTREEITEM after = first ? TVI_FIRST : TVI_LAST;
    if (sorted) {
        // Before the first sibling whose text compares greater without case (the CP1251
        // lower case, byte by byte), so the order is the same on every system.
        const std::string key = platform::LowerCp1251(text);
        // Stays TVI_FIRST if there are no siblings or the very first is greater. Inserting "Beta"
        // among "Alpha" and "gamma" passes "alpha", stops at "gamma" and goes in after "Alpha". An
        // equal text does not stop the loop, so duplicates keep the order they were added in.
        after = TVI_FIRST;
        for (HTREEITEM sibling : Children(tree, parent)) {
            if (platform::LowerCp1251(Text(tree, sibling)) > key)
                break;
            after = sibling;
        }
    }
    // A named, writable copy: pszText is not const, and the buffer must last until the tree has
    // taken its own copy during the insertion.
    std::wstring wide = platform::win32::Wide(text);
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent == nullptr ? TVI_ROOT : parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = wide.data();
    return TreeView_InsertItem(tree, &insert);
}

}  // namespace kestrovin_tree_view

namespace platform::ui::tree_view {

std::vector<Item> Children(HWND tree, Item parent) {
    return kestrovin_tree_view::Children(tree, parent);
}
std::string Text(HWND tree, Item item) {
    return kestrovin_tree_view::Text(tree, item);
}
Item Insert(HWND tree, Item parent, bool first, bool sorted, const std::string& text) {
    return kestrovin_tree_view::Insert(tree, parent, first, sorted, text);
}
// Sent as a plain message because the macro would cast to an unqualified HTREEITEM, which in this
// namespace is the framework's type.
Item Root(HWND tree) {
    return reinterpret_cast<Item>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
}
Item Caret(HWND tree) {
    return reinterpret_cast<Item>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
}
// A null item removes the selection.
void Select(HWND tree, Item item) {
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}
void Expand(HWND tree, Item item) {
    SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
}
// The answer may carry state bits beyond those asked for, so it is masked again.
bool Expanded(HWND tree, Item item) {
    return (SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) &
            TVIS_EXPANDED) != 0;
}
// Deleting TVI_ROOT removes every item, and handles obtained earlier must not be used afterwards.
void Clear(HWND tree) {
    SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

}  // namespace platform::ui::tree_view
