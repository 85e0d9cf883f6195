#pragma once
// What the Windows backends share: program texts and host paths as the UTF-16 texts of
// the system's wide (W) functions, converted with our own CP1251 table so the program
// behaves the same whatever the system's ANSI code page; the full path a path text
// names; handles that close themselves.
//
// Host paths on Windows are what they are on Linux: UTF-8 with "/" between names
// ("C:/base/users", "//server/share/base"); the system accepts "/" and gets "\".

#include <windows.h>
// The system's headers name their functions by macros; ours of the same names stay ours.
#undef FindNextFile
#undef WriteProfileString

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileFailure.h"
#include "platform/FileFind.h"

namespace platform::win32 {

// CP1251 program text to UTF-16, losslessly.
std::wstring Wide(std::string_view cp1251);
// UTF-16 to CP1251; a character that CP1251 lacks becomes "?".
std::string Narrow(std::wstring_view wide);
// True when Narrow would lose nothing.
bool FitsNarrow(std::wstring_view wide);

// A host path (UTF-8, "/" or "\") as the system's path, with "\".
std::wstring WideHost(std::string_view hostPath);
// A system path as a host path.
std::string HostFromWide(std::wstring_view path);

// The absolute path a path text names, as GetFullPathNameW makes it ("/" becomes "\",
// "." and ".." are folded, a relative path is resolved against the current directory, a
// path beginning with "\" against the current drive), with runs of separators folded to
// one (the leading pair of a network path stays), no separator at the end except a
// drive's root, and the drive letter in capitals. Empty when the text or the result has
// kMaxPath characters or more, and for the device namespace ("\\.\", "\\?\", and the
// reserved names that the system turns into them, such as "NUL" or "COM1"): no path
// text from a shared file may name a device.
std::optional<std::wstring> SystemPath(std::string_view pathText);

// The final path of what a system path leads to, every link resolved (GetFinalPath-
// NameByHandleW), as a host path without a separator at its end; empty when it leads
// nowhere.
std::optional<std::string> FinalHostPath(const std::wstring& path);

// The identity of the directory (or file) `handle` is open on: volume serial number
// and file index.
std::optional<DirectoryIdentity> IdentityOf(HANDLE handle);

// True for a reparse point whose tag makes it a name for something elsewhere (a
// symbolic link, a junction, a mount point).
bool IsLinkTag(DWORD attributes, DWORD reparseTag);

// Seconds since 1970 of a FILETIME, and the other way round.
std::int64_t UnixSeconds(const FILETIME& time);

class Handle {
  public:
    Handle() = default;
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    Handle(Handle&& other) noexcept : m_handle(other.Release()) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Reset(); }

    HANDLE Get() const { return m_handle; }
    HANDLE Release() {
        HANDLE h = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return h;
    }
    void Reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        if (*this)
            CloseHandle(m_handle);
        m_handle = handle;
    }
    explicit operator bool() const {
        return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr;
    }

  private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

// CreateFileW with no security attributes and no template.
Handle OpenFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                DWORD flags);

inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The failure a system error code (GetLastError) stands for. ERROR_ACCESS_DENIED is
// NoPermission: where it means the read-only attribute or a directory, the caller knows.
FileFailure FailureOfError(DWORD error);

// The failure of the last system call that failed (GetLastError), as FailureOfError.
FileFailure LastFailure();

}  // namespace platform::win32
