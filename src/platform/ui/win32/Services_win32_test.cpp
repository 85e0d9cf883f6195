// The system's message box behind the framework's: the buttons a type asks for, and the
// answer each way of closing it gives, with the mouse and the keys as a person uses them.

#include "platform/ui/win32/Native_win32.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace platform::ui {
namespace {

// How the box is answered once it is up, and which of the buttons it showed.
struct Answering {
    std::function<void(HWND box)> answer;
    bool shown = false;
    bool yes = false, no = false, ok = false, cancel = false;
};
Answering* g_answering = nullptr;

void CALLBACK LookForTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
    const HWND box = FindWindowW(L"#32770", L"KestrovinConfig box test");
    if (box == nullptr || g_answering == nullptr || g_answering->shown)
        return;
    KillTimer(nullptr, timer);
    Answering& a = *g_answering;
    a.shown = true;
    a.yes = GetDlgItem(box, IDYES) != nullptr;
    a.no = GetDlgItem(box, IDNO) != nullptr;
    a.ok = GetDlgItem(box, IDOK) != nullptr;
    a.cancel = GetDlgItem(box, IDCANCEL) != nullptr;
    a.answer(box);
}

// A click in the middle of the box's button `id`.
std::function<void(HWND)> ClickOn(int id) {
    return [id](HWND box) {
        const HWND button = GetDlgItem(box, id);
        RECT r{};
        GetClientRect(button, &r);
        const LPARAM middle = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, middle);
        PostMessageW(button, WM_LBUTTONUP, 0, middle);
    };
}

// A key pressed where the box's keyboard focus is.
std::function<void(HWND)> Press(WPARAM key) {
    return [key](HWND box) {
        const HWND focus = GetFocus();
        const HWND target = focus != nullptr && IsChild(box, focus) ? focus : box;
        PostMessageW(target, WM_KEYDOWN, key, 1);
        PostMessageW(target, WM_KEYUP, key, 0xC0000001);
    };
}

TEST(MessageBoxWin32, EachTypeShowsItsButtonsAndAnswersWithTheOneUsed) {
    const auto closeBox = [](HWND box) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); };
    const struct {
        const char* what;
        unsigned type;
        std::function<void(HWND)> answer;
        int result;
    } cases[] = {
        {"Yes clicked", MB_YESNOCANCEL | MB_ICONWARNING, ClickOn(IDYES), IDYES_RESULT},
        {"No clicked", MB_YESNOCANCEL | MB_ICONWARNING, ClickOn(IDNO), IDNO_RESULT},
        {"Cancel clicked", MB_YESNOCANCEL, ClickOn(IDCANCEL), IDCANCEL_RESULT},
        {"Enter on Yes", MB_YESNOCANCEL, Press(VK_RETURN), IDYES_RESULT},
        {"Escape", MB_YESNOCANCEL, Press(VK_ESCAPE), IDCANCEL_RESULT},
        {"the close box", MB_YESNOCANCEL, closeBox, IDCANCEL_RESULT},
        {"OK of two", MB_OKCANCEL, ClickOn(IDOK), IDOK_RESULT},
        {"Escape of two", MB_OKCANCEL, Press(VK_ESCAPE), IDCANCEL_RESULT},
        {"OK alone", MB_ICONWARNING, ClickOn(IDOK), IDOK_RESULT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Answering answering{c.answer};
        g_answering = &answering;
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, LookForTheBox);
        const int result = MessageBox(nullptr, "Save?", "KestrovinConfig box test", c.type);
        KillTimer(nullptr, timer);
        g_answering = nullptr;
        ASSERT_TRUE(answering.shown);
        EXPECT_EQ(result, c.result);
        const bool yesNo = (c.type & 0xF) == MB_YESNOCANCEL;
        EXPECT_EQ(answering.yes, yesNo);
        EXPECT_EQ(answering.no, yesNo);
        EXPECT_EQ(answering.ok, !yesNo);
        if ((c.type & 0xF) != MB_OK) {
            EXPECT_TRUE(answering.cancel);
        }
    }
}

}  // namespace
}  // namespace platform::ui
