// Input for the dialog tests through the system's message queue: mouse presses and
// releases posted to the control at the item's place (the rectangle the control itself
// reports: TVM_GETITEMRECT, LB_GETITEMRECT, the combo box's button), keys posted to the
// window with the keyboard focus with the key state the controls read, and the queue
// pumped through IsDialogMessageW as the modal loop does, so the controls' own handling
// runs (focus on click, selection, the dropped list, Tab, Enter and Escape).

#include "testing/UiInput.h"

#include "platform/ui/win32/Native_win32.h"
// After our headers: the system's names constants (IDOK, SW_HIDE...) by macros.
#include "platform/WinApi_win32.h"

#include <oleacc.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "platform/Text.h"
#include "platform/gfx/BitmapEncode.h"

namespace platform::ui::input {
namespace {

using platform::win32::Wide;
using win32::HwndOf;

HWND DialogHwnd(const CDialog& dialog) {
    return HwndOf(dialog);
}

HWND ControlHwnd(const CDialog& dialog, int id) {
    const CWnd* wnd = dialog.GetDlgItem(id);
    return wnd == nullptr ? nullptr : HwndOf(*wnd);
}

// The control when a person can reach it: shown on a shown dialog, enabled.
HWND Reachable(const CDialog& dialog, int id) {
    const HWND hwnd = ControlHwnd(dialog, id);
    if (hwnd == nullptr || !::IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd))
        return nullptr;
    return hwnd;
}

bool IsClass(HWND hwnd, const wchar_t* name) {
    wchar_t buffer[64] = {};
    return GetClassNameW(hwnd, buffer, 64) > 0 && lstrcmpiW(buffer, name) == 0;
}

// The system's own timer message (the caret's blink), which is not in the headers.
constexpr UINT kSystemTimer = 0x118;

// Delivers what is queued for this thread, as the modal loop would, until nothing is left
// for a short while (a control may post itself follow-ups). Timers are not work: the caret
// of the common controls 6 edit blinks by one as often as every few milliseconds, which
// would keep the queue from ever running dry.
void Pump(const CDialog& dialog) {
    const HWND hwnd = DialogHwnd(dialog);
    for (int idle = 0; idle < 3;) {
        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            const bool timer = message.message == WM_TIMER || message.message == kSystemTimer;
            if (timer) {
                ++idle;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            } else {
                idle = 0;
            }
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                return;
            }
            if (hwnd == nullptr || !IsWindow(hwnd) || !IsDialogMessageW(hwnd, &message)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        } else {
            ++idle;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

enum class Clicks { Single, Double };

// A click at `at` (client coordinates of `target`): the mouse moves there, then the button
// goes down and up (twice for a double-click, the second press as the double-click the
// system makes of it). False when the point is outside the window or another window
// covers it there.
bool ClickAt(const CDialog& dialog, HWND target, POINT at, Clicks clicks) {
    RECT client{};
    GetClientRect(target, &client);
    if (!PtInRect(&client, at))
        return false;
    POINT screen = at;
    ClientToScreen(target, &screen);
    const HWND top = GetAncestor(target, GA_ROOT);
    POINT inTop = screen;
    ScreenToClient(top, &inTop);
    const HWND hit = ChildWindowFromPointEx(top, inTop, CWP_SKIPINVISIBLE);
    if (hit != target && hit != top && !IsChild(hit, target) && !IsChild(target, hit) &&
        GetParent(target) != top)
        return false;
    SetCursorPos(screen.x, screen.y);
    const LPARAM place = MAKELPARAM(at.x, at.y);
    PostMessageW(target, WM_MOUSEMOVE, 0, place);
    PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, place);
    PostMessageW(target, WM_LBUTTONUP, 0, place);
    if (clicks == Clicks::Double) {
        PostMessageW(target, WM_LBUTTONDBLCLK, MK_LBUTTON, place);
        PostMessageW(target, WM_LBUTTONUP, 0, place);
    }
    Pump(dialog);
    return true;
}

POINT Centre(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool ShownIn(HWND hwnd, const RECT& r) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return r.bottom > r.top && r.top >= client.top && r.bottom <= client.bottom + 1 &&
           r.top < client.bottom;
}

::HTREEITEM TreeItem(const CDialog& dialog, int id, const std::string& text) {
    const auto* tree = dialog.GetDlgItemAs<CTreeCtrl>(id);
    return tree == nullptr ? nullptr : win32::ToItem(tree->FindItem(text));
}

bool ItemRect(HWND tree, ::HTREEITEM item, bool textOnly, RECT& rect) {
    *reinterpret_cast<::HTREEITEM*>(&rect) = item;
    return SendMessageW(tree, TVM_GETITEMRECT, textOnly ? TRUE : FALSE,
                        reinterpret_cast<LPARAM>(&rect)) != 0;
}

bool RowRect(HWND list, int row, RECT& rect) {
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    return row >= 0 && row < count &&
           SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(&rect)) != LB_ERR &&
           ShownIn(list, rect);
}

COMBOBOXINFO ComboInfo(HWND combo) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (combo != nullptr)
        GetComboBoxInfo(combo, &info);
    return info;
}

CRect FromRect(const RECT& r) {
    return CRect{r.left, r.top, r.right, r.bottom};
}

// Presses and releases `key` with the modifiers held as the controls read them (the
// thread's key state), then lets the queue run.
void Stroke(const CDialog& dialog, HWND target, UINT key, unsigned modifiers) {
    if (target == nullptr)
        return;
    BYTE state[256] = {};
    GetKeyboardState(state);
    BYTE held[256];
    std::copy(std::begin(state), std::end(state), std::begin(held));
    if (modifiers & kShift)
        held[VK_SHIFT] = held[VK_LSHIFT] = 0x80;
    if (modifiers & kCtrl)
        held[VK_CONTROL] = held[VK_LCONTROL] = 0x80;
    SetKeyboardState(held);
    const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    PostMessageW(target, WM_KEYDOWN, key, MAKELPARAM(1, scan));
    PostMessageW(target, WM_KEYUP, key, MAKELPARAM(1, scan | KF_UP | KF_REPEAT));
    Pump(dialog);
    SetKeyboardState(state);
}

UINT VirtualKey(Key key) {
    switch (key) {
        case Key::Enter:
            return VK_RETURN;
        case Key::Escape:
            return VK_ESCAPE;
        case Key::F1:
            return VK_F1;
        case Key::Tab:
            return VK_TAB;
        case Key::Up:
            return VK_UP;
        case Key::Down:
            return VK_DOWN;
        case Key::Left:
            return VK_LEFT;
        case Key::Right:
            return VK_RIGHT;
        case Key::Home:
            return VK_HOME;
        case Key::End:
            return VK_END;
        case Key::Space:
            return VK_SPACE;
        case Key::Delete:
            return VK_DELETE;
    }
    return 0;
}

// The window the keyboard goes to: the focus, else the dialog.
HWND KeyboardWindow(const CDialog& dialog) {
    const HWND focus = GetFocus();
    return focus != nullptr ? focus : DialogHwnd(dialog);
}

// A picture of `hwnd`'s whole area (its frame too), drawn by `draw` into a memory device
// context of that size.
platform::Bitmap Picture(HWND hwnd, const std::function<void(HDC, int, int)>& draw) {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0)
        return platform::Bitmap();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (section == nullptr) {
        DeleteDC(memory);
        return platform::Bitmap();
    }
    const HGDIOBJ old = SelectObject(memory, section);
    draw(memory, width, height);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> copy(pixels, pixels + static_cast<std::size_t>(width) * height);
    SelectObject(memory, old);
    DeleteObject(section);
    DeleteDC(memory);
    return platform::Bitmap(width, height, std::move(copy));
}

// The window's printed picture: what it draws of itself, covered or not.
platform::Bitmap Capture(HWND hwnd) {
    return Picture(hwnd, [hwnd](HDC memory, int, int) { PrintWindow(hwnd, memory, 0); });
}

// What the screen shows of a window of the dialog, brought to the front and painted now,
// its frame too: a window's printed picture leaves out the edge the system draws around a
// control on some systems, and the controls of a whole window (Wine).
platform::Bitmap ShownOnScreen(const CDialog& dialog, HWND hwnd) {
    SetForegroundWindow(DialogHwnd(dialog));
    RedrawWindow(hwnd, nullptr, nullptr,
                 RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump(dialog);
    RECT place{};
    ::GetWindowRect(hwnd, &place);
    return Picture(hwnd, [place](HDC memory, int width, int height) {
        const HDC screen = GetDC(nullptr);
        BitBlt(memory, 0, 0, width, height, screen, place.left, place.top, SRCCOPY);
        ReleaseDC(nullptr, screen);
    });
}

}  // namespace

void Present(CDialog& dialog) {
    const HWND hwnd = DialogHwnd(dialog);
    if (hwnd == nullptr || dialog.IsEnded())
        return;
    ::ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    SetActiveWindow(hwnd);
    Pump(dialog);
}

bool ClickControl(CDialog& dialog, int id) {
    HWND hwnd = Reachable(dialog, id);
    if (hwnd == nullptr)
        return false;
    // A combo box's field is a window of its own inside it.
    if (IsClass(hwnd, L"ComboBox")) {
        const COMBOBOXINFO info = ComboInfo(hwnd);
        if (info.hwndItem != nullptr)
            hwnd = info.hwndItem;
    }
    RECT client{};
    GetClientRect(hwnd, &client);
    return ClickAt(dialog, hwnd, Centre(client), Clicks::Single);
}

namespace {

// A tree item as the screen shows it: the tree, the item and the rectangle of its text.
struct ShownTreeItem {
    HWND tree;
    ::HTREEITEM item;
    RECT text;
};

std::optional<ShownTreeItem> ShownItem(CDialog& dialog, int id, const std::string& text) {
    ShownTreeItem shown{Reachable(dialog, id), nullptr, {}};
    if (shown.tree != nullptr)
        shown.item = TreeItem(dialog, id, text);
    if (shown.item == nullptr || !ItemRect(shown.tree, shown.item, true, shown.text) ||
        !ShownIn(shown.tree, shown.text))
        return std::nullopt;
    return shown;
}

}  // namespace

bool ClickTreeItem(CDialog& dialog, int id, const std::string& text) {
    const auto shown = ShownItem(dialog, id, text);
    // On the text, where the tree takes the click.
    return shown && ClickAt(dialog, shown->tree, Centre(shown->text), Clicks::Single);
}

bool ClickTreeItemButton(CDialog& dialog, int id, const std::string& text) {
    const auto shown = ShownItem(dialog, id, text);
    if (!shown)
        return false;
    // The button lies left of the text; the tree itself says where.
    const int y = (shown->text.top + shown->text.bottom) / 2;
    for (int x = shown->text.left - 1; x >= 0; --x) {
        TVHITTESTINFO hit{};
        hit.pt = POINT{x, y};
        SendMessageW(shown->tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        if (hit.hItem == shown->item && (hit.flags & TVHT_ONITEMBUTTON))
            return ClickAt(dialog, shown->tree, hit.pt, Clicks::Single);
    }
    return false;
}

bool ClickListRow(CDialog& dialog, int id, int row) {
    const HWND list = Reachable(dialog, id);
    RECT rect{};
    return list != nullptr && RowRect(list, row, rect) &&
           ClickAt(dialog, list, Centre(rect), Clicks::Single);
}

bool DoubleClickListRow(CDialog& dialog, int id, int row) {
    const HWND list = Reachable(dialog, id);
    RECT rect{};
    return list != nullptr && RowRect(list, row, rect) &&
           ClickAt(dialog, list, Centre(rect), Clicks::Double);
}

bool DoubleClickBelowLastRow(CDialog& dialog, int id) {
    const HWND list = Reachable(dialog, id);
    if (list == nullptr)
        return false;
    RECT client{};
    GetClientRect(list, &client);
    int below = client.top;
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    if (count > 0) {
        RECT last{};
        SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(count - 1),
                     reinterpret_cast<LPARAM>(&last));
        below = last.bottom;
    }
    if (below + 2 >= client.bottom)
        return false;
    return ClickAt(dialog, list,
                   POINT{(client.left + client.right) / 2, (below + client.bottom) / 2},
                   Clicks::Double);
}

bool ClickComboArrow(CDialog& dialog, int id) {
    const HWND combo = Reachable(dialog, id);
    if (combo == nullptr)
        return false;
    const COMBOBOXINFO info = ComboInfo(combo);
    return ClickAt(dialog, combo, Centre(info.rcButton), Clicks::Single);
}

bool IsListOpen(const CDialog& dialog, int id) {
    const HWND combo = ControlHwnd(dialog, id);
    return combo != nullptr && SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

bool ClickOpenListRow(CDialog& dialog, int id, int row) {
    if (!IsListOpen(dialog, id))
        return false;
    const HWND list = ComboInfo(ControlHwnd(dialog, id)).hwndList;
    RECT rect{};
    return list != nullptr && RowRect(list, row, rect) &&
           ClickAt(dialog, list, Centre(rect), Clicks::Single);
}

CRect OpenListRect(const CDialog& dialog, int id) {
    if (!IsListOpen(dialog, id))
        return CRect{};
    RECT r{};
    ::GetWindowRect(ComboInfo(ControlHwnd(dialog, id)).hwndList, &r);
    return FromRect(r);
}

int OpenListVisibleRows(const CDialog& dialog, int id) {
    if (!IsListOpen(dialog, id))
        return 0;
    const HWND list = ComboInfo(ControlHwnd(dialog, id)).hwndList;
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    int rows = 0;
    for (int row = 0; row < count; ++row) {
        RECT rect{};
        rows += RowRect(list, row, rect) ? 1 : 0;
    }
    return rows;
}

bool OpenListScrolls(const CDialog& dialog, int id) {
    if (!IsListOpen(dialog, id))
        return false;
    const HWND list = ComboInfo(ControlHwnd(dialog, id)).hwndList;
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    return (GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL) != 0 &&
           OpenListVisibleRows(dialog, id) < count;
}

int ListSidewaysRange(const CDialog& dialog, int id) {
    const HWND list = ControlHwnd(dialog, id);
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    if (list == nullptr || (GetWindowLongW(list, GWL_STYLE) & WS_HSCROLL) == 0 ||
        !GetScrollInfo(list, SB_HORZ, &info))
        return 0;
    return std::max(0, info.nMax - static_cast<int>(info.nPage) + 1 - info.nMin);
}

CRect FieldRectOnScreen(const CDialog& dialog, int id) {
    const HWND combo = ControlHwnd(dialog, id);
    RECT r{};
    if (combo != nullptr)
        ::GetWindowRect(combo, &r);
    return FromRect(r);
}

void PressKey(CDialog& dialog, Key key, unsigned modifiers) {
    const HWND target = KeyboardWindow(dialog);
    Stroke(dialog, target, VirtualKey(key), modifiers);
    if (key == Key::F1 && target != nullptr) {
        // The system tells F1 of the keyboard by WM_HELP to the window with the focus,
        // which passes it on to its parent; a key message posted alone does not make one.
        HELPINFO help{};
        help.cbSize = sizeof help;
        help.iContextType = HELPINFO_WINDOW;
        help.iCtrlId = GetDlgCtrlID(target);
        help.hItemHandle = target;
        GetCursorPos(&help.MousePos);
        SendMessageW(target, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
        Pump(dialog);
    }
}

namespace {

// One character message per character of `text` to `field`, as the keyboard's keys give
// them; "\r\n" or "\n" as Ctrl+Enter.
void TypeCharacters(CDialog& dialog, HWND field, const std::string& text) {
    const std::wstring wide = Wide(text);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        wchar_t c = wide[i];
        if (c == L'\r' && i + 1 < wide.size() && wide[i + 1] == L'\n')
            continue;
        if (c == L'\n') {
            // A new line in a multi-line edit, as Ctrl+Enter types it in a dialog.
            Stroke(dialog, field, VK_RETURN, kCtrl);
            continue;
        }
        PostMessageW(field, WM_CHAR, c, 1);
        Pump(dialog);
    }
}

}  // namespace

bool TypeText(CDialog& dialog, int id, const std::string& text) {
    HWND field = Reachable(dialog, id);
    if (field != nullptr && IsClass(field, L"ComboBox"))
        field = ComboInfo(field).hwndItem;
    if (field == nullptr || !IsClass(field, L"Edit") ||
        (GetWindowLongW(field, GWL_STYLE) & ES_READONLY))
        return false;
    RECT client{};
    GetClientRect(field, &client);
    if (!ClickAt(dialog, field, Centre(client), Clicks::Single))
        return false;
    // The whole text selected from the keyboard: to its start, then with Shift to its end.
    Stroke(dialog, field, VK_HOME, kCtrl);
    Stroke(dialog, field, VK_END, kCtrl | kShift);
    if (text.empty()) {
        Stroke(dialog, field, VK_DELETE, kNoModifiers);
        return true;
    }
    TypeCharacters(dialog, field, text);
    return true;
}

bool TypeKeys(CDialog& dialog, const std::string& text) {
    const HWND focus = GetFocus();
    const HWND window = DialogHwnd(dialog);
    if (focus == nullptr || window == nullptr || (focus != window && !IsChild(window, focus)))
        return false;
    TypeCharacters(dialog, focus, text);
    return true;
}

void ClickCloseBox(CDialog& dialog) {
    // The close box of the caption sends this command, as the system menu's Close does.
    if (const HWND window = DialogHwnd(dialog)) {
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        Pump(dialog);
    }
}

int FocusedControl(const CDialog& dialog) {
    const HWND window = DialogHwnd(dialog);
    for (HWND w = GetFocus(); w != nullptr && w != window; w = GetParent(w)) {
        if (GetParent(w) == window)
            return static_cast<int>(static_cast<short>(GetDlgCtrlID(w)));
    }
    return 0;
}

std::string AccessibleName(const CDialog& dialog, int id) {
    // Asked as a screen reader asks: the control's accessible object, through the system.
    const HWND hwnd = ControlHwnd(dialog, id);
    IAccessible* object = nullptr;
    if (hwnd == nullptr || FAILED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                                             __uuidof(IAccessible),
                                                             reinterpret_cast<void**>(&object))))
        return std::string();
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::string result;
    if (SUCCEEDED(object->get_accName(self, &name)) && name != nullptr)
        result = platform::win32::Narrow(name);
    SysFreeString(name);
    object->Release();
    return result;
}

bool WaitCursorShown() {
    return GetCursor() == LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT));
}

// A thread timer: its WM_TIMER reaches the procedure through whatever loop dispatches the
// thread's messages, the copy's too.
struct BusyWatch::Backend {
    std::function<void()> look;
    UINT_PTR timer = 0;
};

namespace {
// The live watches' looks by their timers.
std::vector<std::pair<UINT_PTR, const std::function<void()>*>>& BusyLooks() {
    static std::vector<std::pair<UINT_PTR, const std::function<void()>*>> looks;
    return looks;
}
}  // namespace

BusyWatch::BusyWatch(std::function<void()> look) : m_backend(std::make_unique<Backend>()) {
    m_backend->look = std::move(look);
    m_backend->timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, [](HWND, UINT, UINT_PTR id, DWORD) {
        for (const auto& [timer, look] : BusyLooks()) {
            if (timer == id)
                (*look)();
        }
    });
    BusyLooks().emplace_back(m_backend->timer, &m_backend->look);
}

BusyWatch::~BusyWatch() {
    KillTimer(nullptr, m_backend->timer);
    std::erase_if(BusyLooks(),
                  [this](const auto& entry) { return entry.first == m_backend->timer; });
}

CRect ScreenWorkArea() {
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return FromRect(area);
}

platform::Bitmap CaptureControl(const CDialog& dialog, int id) {
    const HWND hwnd = ControlHwnd(dialog, id);
    if (hwnd == nullptr)
        return platform::Bitmap();
    const HWND window = DialogHwnd(dialog);
    if (!::IsWindowVisible(hwnd) || window == nullptr)
        return Capture(hwnd);
    return ShownOnScreen(dialog, hwnd);
}

std::pair<int, int> DialogBaseUnits(const CDialog& dialog) {
    RECT units{0, 0, 4, 8};
    MapDialogRect(DialogHwnd(dialog), &units);
    return {units.right, units.bottom};
}

namespace {

// The items of tree `id` whose text runs past its right edge.
void ClippedTreeItems(const CDialog& dialog, int id, std::vector<std::string>& clipped) {
    const auto* wrapper = dynamic_cast<const CTreeCtrl*>(dialog.GetDlgItem(id));
    const HWND tree = ControlHwnd(dialog, id);
    if (wrapper == nullptr || tree == nullptr)
        return;
    RECT room{};
    GetClientRect(tree, &room);
    for (auto item = reinterpret_cast<::HTREEITEM>(
             SendMessageW(tree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
         item != nullptr;
         item = reinterpret_cast<::HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE,
                                                           reinterpret_cast<LPARAM>(item)))) {
        // The message takes the item in the rectangle it fills.
        RECT text{};
        std::memcpy(&text, &item, sizeof item);
        if (SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&text)) &&
            text.right > room.right)
            clipped.push_back(std::to_string(id) + ": " +
                              Cp1251ToUtf8(wrapper->GetItemText(win32::ToHandle(item))));
    }
}

}  // namespace

std::vector<std::string> ClippedTexts(const CDialog& dialog, const DialogTemplate& layout) {
    std::vector<std::string> clipped;
    for (const ControlTemplate& c : layout.controls) {
        const HWND hwnd = ControlHwnd(dialog, c.id);
        if (hwnd == nullptr || !(GetWindowLongW(hwnd, GWL_STYLE) & WS_VISIBLE))
            continue;
        if (c.kind == ControlKind::TreeView) {
            ClippedTreeItems(dialog, c.id, clipped);
            continue;
        }
        if (c.kind != ControlKind::Static && c.kind != ControlKind::Button)
            continue;
        const std::wstring text = Wide(win32::WindowText(hwnd));
        if (text.empty())
            continue;
        RECT room{};
        GetClientRect(hwnd, &room);
        const HDC dc = GetDC(hwnd);
        const HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
        RECT needed{0, 0, room.right - room.left, 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed,
                  DT_CALCRECT | (c.kind == ControlKind::Static ? DT_WORDBREAK : DT_SINGLELINE));
        SelectObject(dc, old);
        ReleaseDC(hwnd, dc);
        const int margin = c.kind == ControlKind::Button ? 6 : 0;
        if (needed.right - needed.left + margin > room.right - room.left ||
            needed.bottom - needed.top > room.bottom - room.top)
            clipped.push_back(std::to_string(c.id) + ": " + Cp1251ToUtf8(win32::WindowText(hwnd)));
    }
    return clipped;
}

bool SaveScreenshot(CDialog& dialog, const std::string& file) {
    const HWND hwnd = DialogHwnd(dialog);
    if (hwnd == nullptr)
        return false;
    ::ShowWindow(hwnd, SW_SHOW);
    const platform::Bitmap picture = ShownOnScreen(dialog, hwnd);
    if (picture.IsEmpty())
        return false;
    // The system has no PNG writer of its own at hand: the picture is kept as a BMP.
    std::string path = file;
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0)
        path.replace(path.size() - 4, 4, ".bmp");
    const std::filesystem::path target(Utf8ToUtf16(path));
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    std::ofstream out(target, std::ios::binary);
    const std::string bytes = platform::EncodeBmp24(picture);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

}  // namespace platform::ui::input
