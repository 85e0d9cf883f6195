#include "platform/ui/Services.h"
#include "platform/ui/ServicesShared.h"

#include "platform/ui/win32/Native_win32.h"
// After our headers: the system's names constants (IDOK, SW_HIDE...) by macros.
#include "platform/WinApi_win32.h"

#include <shellapi.h>

#include <optional>

namespace platform::ui {

using platform::win32::Wide;

static_assert(IDOK == IDOK_RESULT && IDCANCEL == IDCANCEL_RESULT && IDYES == IDYES_RESULT &&
                  IDNO == IDNO_RESULT,
              "the system's answers are ours");

int MessageBox(CWnd* owner, const std::string& text, const std::string& caption, unsigned type) {
    if (const auto& handler = MessageBoxHandler())
        return handler(MessageBoxCall{text, caption, type});
    HWND parent = owner == nullptr ? nullptr : win32::HwndOf(*owner);
    if (parent != nullptr)
        parent = GetAncestor(parent, GA_ROOT);
    // Our type and result numbers are the system's.
    const int answer = MessageBoxW(parent, Wide(text).c_str(), Wide(caption).c_str(), type);
    switch (answer) {
        case IDCANCEL:
        case IDYES:
        case IDNO:
            return answer;
        default:
            return IDOK_RESULT;
    }
}

namespace {

// Writes to a console or to what standard output was redirected to; false when `out` is
// neither.
bool WriteTo(HANDLE out, const std::string& text) {
    if (out == nullptr || out == INVALID_HANDLE_VALUE || GetFileType(out) == FILE_TYPE_UNKNOWN)
        return false;
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(out, &mode)) {
        std::wstring wide = Wide(text);
        for (std::size_t at = 0; (at = wide.find(L'\n', at)) != std::wstring::npos; at += 2)
            wide.insert(at, 1, L'\r');
        return WriteConsoleW(out, wide.c_str(), static_cast<DWORD>(wide.size()), &written,
                             nullptr) != 0;
    }
    return WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
}

}  // namespace

void ShowCommandLineText(const std::string& text, const std::string& caption) {
    // A window program gets no console of its own: the text goes where output was sent, or
    // to the console of the command line that started it, or into a box.
    if (WriteTo(GetStdHandle(STD_OUTPUT_HANDLE), text))
        return;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE console =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        const bool written = WriteTo(console, text);
        if (console != INVALID_HANDLE_VALUE)
            CloseHandle(console);
        FreeConsole();
        if (written)
            return;
    }
    MessageBoxW(nullptr, Wide(text).c_str(), Wide(caption).c_str(), MB_OK | MB_ICONINFORMATION);
}

bool OpenDocument(const std::string& path) {
    if (const auto& opener = DocumentOpener())
        return opener(path);
    const std::optional<std::wstring> full = platform::win32::SystemPath(path);
    if (!full)
        return false;
    const DWORD attributes = GetFileAttributesW(full->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", full->c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

namespace {
HCURSOR g_cursorBeforeWait = nullptr;
int g_waitCursors = 0;
}  // namespace

CWaitCursor::CWaitCursor() {
    const HCURSOR before = SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_WAIT)));
    if (g_waitCursors++ == 0)
        g_cursorBeforeWait = before;
    m_active = true;
}

void CWaitCursor::EndWait() {
    if (--g_waitCursors == 0)
        SetCursor(g_cursorBeforeWait != nullptr
                      ? g_cursorBeforeWait
                      : LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
}

}  // namespace platform::ui
