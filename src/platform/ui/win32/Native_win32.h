#pragma once
// The system's objects behind the opaque handles of Wnd.h and DeviceContext.h, and what
// the Win32 dialog framework's files share. Internal to the Win32 backend.

// Our headers first: the system's headers name constants of the same names (IDOK,
// SW_HIDE, MB_OK...) by macros, with the same values.
#include "platform/gfx/DeviceContext.h"
#include "platform/ui/App.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Services.h"
#include "platform/ui/Wnd.h"

#include <windows.h>

#include <commctrl.h>
// The system's headers name their functions by macros; ours of the same names stay ours.
#undef MessageBox
#undef DrawText
#undef GetWindowText
#undef SetWindowText
#undef GetClassName

#include <cstdint>
#include <string>

namespace platform::ui::win32 {

inline HWND ToHwnd(NativeWindow* window) {
    return reinterpret_cast<HWND>(window);
}
inline NativeWindow* ToNative(HWND hwnd) {
    return reinterpret_cast<NativeWindow*>(hwnd);
}
inline HWND HwndOf(const CWnd& wnd) {
    return ToHwnd(wnd.Native());
}
inline ::HTREEITEM ToItem(platform::ui::HTREEITEM item) {
    return reinterpret_cast<::HTREEITEM>(item);
}
inline platform::ui::HTREEITEM ToHandle(::HTREEITEM item) {
    return reinterpret_cast<platform::ui::HTREEITEM>(item);
}

// Set while the program itself moves a tree's caret (CTreeCtrl::SelectItem): the tree
// view also moves it by itself, to its first item when it takes the focus with none
// selected, and only the program, the mouse and the keys may choose a page.
extern bool g_programSelectsTreeItem;

// A combo box's selection is the item last chosen from its list or set by the program:
// typing into its field changes only the text, though the system then drops its own
// selection. The choice is kept with the window (0: none).
inline constexpr wchar_t kChosenItem[] = L"Kestrovin.ChosenItem";
inline void RememberChoice(HWND combo, int index) {
    SetPropW(combo, kChosenItem, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(index + 1)));
}
inline int RememberedChoice(HWND combo) {
    return static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(combo, kChosenItem))) - 1;
}

// A window's text (WM_GETTEXT), CP1251.
std::string WindowText(HWND hwnd);

// The name screen readers give the control from now on, whatever its caption (CP1251).
void NameForAssistiveTechnology(HWND control, const std::string& name);

// 0xRRGGBB as the system's COLORREF, and back.
inline COLORREF ToColorRef(std::uint32_t rgb) {
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}
inline std::uint32_t FromColorRef(COLORREF colour) {
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

}  // namespace platform::ui::win32

namespace platform {

inline NativeSurface& SurfaceOf(HDC dc) {
    return *reinterpret_cast<NativeSurface*>(dc);
}
inline HDC DcOf(NativeSurface& surface) {
    return reinterpret_cast<HDC>(&surface);
}

}  // namespace platform
