/*
 * Starts a peer program with pipes as its standard input and output, takes its output apart into
 * lines and collects its exit code. The constructor does all the starting; when a step fails it
 * records a text in m_problem and leaves m_process unset, which Wait and Kill then take as nothing
 * to do. The destructor closes the input first, gives the peer ten seconds to finish by itself,
 * and only then kills it.
 */
#include "testing/WinProcess_win32.h"

#include <vector>

namespace testing_support {
namespace {

using platform::win32::Handle;

// One argument as the C run time of the started program takes it apart again: in quotes,
// with the backslashes before a quote (and before the closing one) doubled.
std::wstring Quoted(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // For a\"b one backslash stands before the quote, so 1 * 2 + 1 = 3 are written, then the
        // quote.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

std::wstring PeerProgram() {
    std::vector<wchar_t> self(32768);
    const DWORD n = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    std::wstring path(self.data(), n);
    // Without a backslash rfind gives npos, npos + 1 wraps to 0, and the bare program name
    // remains.
    return path.substr(0, path.rfind(L'\\') + 1) + platform::win32::Wide(KESTROVIN_TESTPEER);
}

}  // namespace

PeerProcess::PeerProcess(const std::vector<std::string>& arguments) {
    const std::wstring program = PeerProgram();
    std::wstring commandLine = Quoted(program);
    for (const std::string& argument : arguments)
        commandLine += L" " + Quoted(platform::win32::Wide(argument));

    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE inRead, inWrite, outRead, outWrite;
    if (!CreatePipe(&inRead, &inWrite, &inherited, 0)) {
        m_problem = "no pipe";
        return;
    }
    Handle childIn(inRead);
    m_input.Reset(inWrite);
    if (!CreatePipe(&outRead, &outWrite, &inherited, 0)) {
        m_problem = "no pipe";
        return;
    }
    // Held only until the constructor returns: while a write end stays open here, ReadLine would
    // never see the end of the output.
    Handle childOut(outWrite);
    m_output.Reset(outRead);
    // Both ends were created inheritable. If the peer inherited our write end, CloseInput would
    // not end its input.
    SetHandleInformation(m_input.Get(), HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(m_output.Get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn.Get();
    startup.hStdOutput = childOut.Get();
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into the command line, hence the modifiable buffer.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &started)) {
        m_problem = "the peer did not start: error " + std::to_string(GetLastError());
        return;
    }
    CloseHandle(started.hThread);
    m_process.Reset(started.hProcess);
}

PeerProcess::~PeerProcess() {
    CloseInput();
    if (m_process && !Wait(std::chrono::seconds(10)))
        Kill();
}

std::optional<std::string> PeerProcess::ReadLine() {
    for (;;) {
        // One read may bring several lines or part of one, so the buffer is searched before the
        // pipe is read again.
        const std::size_t end = m_buffered.find('\n');
        if (end != std::string::npos) {
            std::string line = m_buffered.substr(0, end);
            m_buffered.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line;
        }
        char buffer[256];
        DWORD got = 0;
        if (!m_output || !ReadFile(m_output.Get(), buffer, sizeof buffer, &got, nullptr) ||
            got == 0)
            return std::nullopt;
        m_buffered.append(buffer, got);
    }
}

void PeerProcess::CloseInput() {
    m_input.Reset();
}

std::optional<DWORD> PeerProcess::Wait(std::chrono::milliseconds limit) {
    DWORD code = 0;
    if (!m_process ||
        WaitForSingleObject(m_process.Get(), static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(m_process.Get(), &code))
        return std::nullopt;
    return code;
}

void PeerProcess::Kill() {
    if (m_process) {
        TerminateProcess(m_process.Get(), 9);
        // TerminateProcess returns before the process is gone.
        WaitForSingleObject(m_process.Get(), INFINITE);
    }
}

}  // namespace testing_support
