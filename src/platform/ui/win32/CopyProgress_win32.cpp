#include "platform/ui/CopyProgress.h"

#include "platform/ui/win32/Native_win32.h"
// After our headers: the system's names constants (IDOK, SW_HIDE...) by macros.
#include "platform/WinApi_win32.h"

#include <commctrl.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/ShellCopy.h"

namespace platform::ui {
namespace {

using Clock = std::chrono::steady_clock;

// The shell shows its progress window only once a copy has taken a while; ours waits as
// long before it decides that none is coming.
constexpr std::chrono::milliseconds kShellGrace{1000};

bool HasVisibleWindow(DWORD thread) {
    bool found = false;
    EnumThreadWindows(
        thread,
        [](HWND hwnd, LPARAM result) -> BOOL {
            if (!IsWindowVisible(hwnd))
                return TRUE;
            *reinterpret_cast<bool*>(result) = true;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The simple progress window of a shell that shows none (Wine's): a fixed text and a bar
// that runs, as the shell's own has no file names either, centred over `owner`.
HWND ShowOwnProgress(HWND owner, const std::string& title) {
    constexpr int kWidth = 320, kHeight = 96;
    RECT over{};
    if (owner != nullptr)
        GetWindowRect(owner, &over);
    else
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &over, 0);
    const int x = (over.left + over.right - kWidth) / 2;
    const int y = (over.top + over.bottom - kHeight) / 2;
    const HWND window = CreateWindowExW(
        WS_EX_DLGMODALFRAME, L"#32770", platform::win32::Wide(title).c_str(), WS_POPUP | WS_CAPTION,
        x, y, kWidth, kHeight, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr)
        return nullptr;
    const auto font = owner != nullptr ? SendMessageW(owner, WM_GETFONT, 0, 0) : 0;
    RECT client{};
    GetClientRect(window, &client);
    const HWND text =
        CreateWindowExW(0, L"STATIC", L"Копирование...", WS_CHILD | WS_VISIBLE, 12, 10,
                        client.right - 24, 16, window, nullptr, GetModuleHandleW(nullptr), nullptr);
    const HWND bar =
        CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | PBS_MARQUEE, 12, 32,
                        client.right - 24, 16, window, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (text != nullptr && font != 0)
        SendMessageW(text, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    if (bar != nullptr)
        SendMessageW(bar, PBM_SETMARQUEE, TRUE, 30);
    ShowWindow(window, SW_SHOWNA);
    UpdateWindow(window);
    return window;
}

}  // namespace

bool CopyWithProgress(CWnd* owner, const std::string& title, const std::string& fromDir,
                      const std::string& toDir, std::vector<CopyFailure>* failed) {
    HWND window = owner != nullptr ? win32::HwndOf(*owner) : nullptr;
    if (window != nullptr)
        window = GetAncestor(window, GA_ROOT);
    // The shell copies on a thread of its own so that this one keeps the windows painted
    // and can tell whether the shell shows its progress; the program's window takes no
    // input meanwhile, as under the shell's own modal progress.
    bool copied = false;
    const HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (done == nullptr)
        return platform::CopyDirectoryContents(fromDir, toDir, {}, failed);
    std::atomic<DWORD> workerId{0};
    std::thread worker([&] {
        workerId = GetCurrentThreadId();
        copied = platform::CopyDirectoryContents(fromDir, toDir, {}, failed);
        SetEvent(done);
    });
    const bool wasEnabled = window != nullptr && EnableWindow(window, FALSE) == 0;
    const HCURSOR wait = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT));
    const auto started = Clock::now();
    HWND own = nullptr;
    while (MsgWaitForMultipleObjects(1, &done, FALSE, 50, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        SetCursor(wait);
        if (Clock::now() - started < kShellGrace)
            continue;
        const bool shellShows = workerId != 0 && HasVisibleWindow(workerId);
        if (own == nullptr && !shellShows) {
            own = ShowOwnProgress(window, title);
        } else if (own != nullptr && shellShows) {
            DestroyWindow(own);
            own = nullptr;
        }
    }
    worker.join();
    CloseHandle(done);
    if (own != nullptr)
        DestroyWindow(own);
    if (wasEnabled) {
        EnableWindow(window, TRUE);
        SetActiveWindow(window);
    }
    return copied;
}

}  // namespace platform::ui
