#include "platform/Console.h"

#include "platform/WinApi_win32.h"

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include "platform/Text.h"

namespace platform {
namespace {

HANDLE HandleOf(std::FILE* stream) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

// GetConsoleMode succeeds only on a console handle, so a file or a pipe gives false.
bool IsConsoleWindow(std::FILE* stream) {
    DWORD mode = 0;
    return GetConsoleMode(HandleOf(stream), &mode) != 0;
}

}  // namespace

std::optional<std::vector<std::string>> ProgramArguments(int, char**) {
    int count = 0;
    LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
    if (list == nullptr)
        return std::vector<std::string>();
    std::optional<std::vector<std::string>> args(std::in_place);
    // An argument that does not fit resets `args`, which ends the loop by its condition, so
    // LocalFree still runs.
    for (int i = 1; i < count && args; ++i) {
        if (win32::FitsNarrow(list[i]))
            args->push_back(win32::Narrow(list[i]));
        else
            args.reset();
    }
    LocalFree(list);
    return args;
}

bool IsTerminal(std::FILE* stream) {
    return IsConsoleWindow(stream);
}

void WriteText(std::FILE* stream, std::string_view utf8, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) {
        // Bytes for programs, the same on every system: no CR is put before a LF.
        std::fflush(stream);
        // The flush before the switch sends older text out under the old mode, and the one after
        // the write sends these bytes before that mode returns; otherwise buffered bytes would get
        // the wrong line-end treatment.
        const int before = _setmode(_fileno(stream), _O_BINARY);
        std::fwrite(utf8.data(), 1, utf8.size(), stream);
        std::fflush(stream);
        if (before != -1)
            _setmode(_fileno(stream), before);
        return;
    }
    const std::u16string text16 = Utf8ToUtf16(utf8);
    const std::wstring wide(text16.begin(), text16.end());
    if (IsConsoleWindow(stream)) {
        // A console window shows every character whatever its code page.
        std::fflush(stream);
        // WriteConsoleW bypasses the stream's buffer, so without the flush above earlier output
        // could appear after this text.
        DWORD written = 0;
        WriteConsoleW(HandleOf(stream), wide.data(), static_cast<DWORD>(wide.size()), &written,
                      nullptr);
        return;
    }
    // Redirected: in the code page the console would show it in, as the system's own
    // console programs write.
    UINT codePage = GetConsoleOutputCP();
    // 0 means the call failed, as it does without a console; the system's OEM code page then
    // stands in.
    if (codePage == 0)
        codePage = GetOEMCP();
    // This call only measures and the next one fills the buffer. Empty text or a failure gives 0,
    // and nothing is written.
    const int size = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(),
                            size, nullptr, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

std::optional<std::string> ReadSecretLine() {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(in, &mode) != 0) {
        // A console window: its own characters, typed unseen; the mode is put back after.
        SetConsoleMode(in, (mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) | ENABLE_LINE_INPUT |
                               ENABLE_PROCESSED_INPUT);
        std::u16string line;
        bool ended = true;
        for (;;) {
            wchar_t c = 0;
            DWORD read = 0;
            if (ReadConsoleW(in, &c, 1, &read, nullptr) == 0 || read == 0)
                break;
            ended = false;
            if (c == L'\n')
                break;
            if (c != L'\r')
                line += static_cast<char16_t>(c);
        }
        SetConsoleMode(in, mode);
        // The Enter typed unseen: the next output starts on a line of its own.
        DWORD written = 0;
        WriteConsoleW(GetStdHandle(STD_ERROR_HANDLE), L"\r\n", 2, &written, nullptr);
        if (ended)
            return std::nullopt;
        return Utf16ToUtf8(line);
    }
    // Redirected: bytes in the console's input code page, as the system's own console
    // programs read them.
    std::string bytes;
    bool ended = true;
    for (;;) {
        char c = 0;
        DWORD read = 0;
        if (ReadFile(in, &c, 1, &read, nullptr) == 0 || read == 0)
            break;
        ended = false;
        if (c == '\n')
            break;
        bytes += c;
    }
    if (ended)
        return std::nullopt;
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    UINT codePage = GetConsoleCP();
    if (codePage == 0)
        codePage = GetOEMCP();
    const int size =
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(),
                            size);
    return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

}  // namespace platform
