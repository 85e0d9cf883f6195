// The temporary trees of the tests on Windows: under the user's temporary directory, named
// and filled through the wide functions, so Cyrillic names arrive as they are meant.

#include "platform/WinApi_win32.h"

#include <winioctl.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "testing/TempTree.h"

namespace testing_support {
namespace {

using platform::win32::Handle;
using platform::win32::HostFromWide;
using platform::win32::WideHost;

// Makes each directory of `path` from the top down. The search starts at 3 to step over a root
// such as "C:\": for "C:\a\b" it makes "C:\a", then finds no further backslash and makes the whole
// path as the last step.
void MakeDirectories(const std::wstring& path) {
    for (std::size_t i = path.find(L'\\', 3);; i = path.find(L'\\', i + 1)) {
        const std::wstring part = path.substr(0, i);
        if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot make " + HostFromWide(part));
        if (i == std::wstring::npos)
            return;
    }
}

// Cuts off the last backslash and the name after it: "C:\a\b.txt" gives "C:\a".
std::wstring ParentOf(const std::wstring& path) {
    return path.substr(0, path.rfind(L'\\'));
}

// The user's temporary directory.
std::string TemporaryDirectory() {
    std::vector<wchar_t> temp(MAX_PATH + 1);
    const DWORD n = GetTempPathW(static_cast<DWORD>(temp.size()), temp.data());
    // On success n is the length without the closing zero; when the buffer is too small it is the
    // size needed, which is above temp.size().
    if (n == 0 || n > temp.size())
        throw std::runtime_error("no temporary directory");
    return HostFromWide(std::wstring_view(temp.data(), n));
}

}  // namespace

TempTree::TempTree() : TempTree(TemporaryDirectory()) {}

TempTree::TempTree(const std::string& parent) {
    std::wstring base = WideHost(parent);
    std::vector<wchar_t> longer(32768);
    const DWORD n =
        GetLongPathNameW(base.c_str(), longer.data(), static_cast<DWORD>(longer.size()));
    // Short names such as LONGNA~1 are spelled out here, so the test for "." below sees the real
    // names. If the call fails, `base` stays as it was given.
    if (n > 0 && n < longer.size())
        base.assign(longer.data(), n);
    // The catalog rules read an extension from the first "." of a whole path.
    if (base.find(L'.') != std::wstring::npos)
        throw std::runtime_error("the temporary directory's path holds a '.': " +
                                 HostFromWide(base));
    if (base.back() != L'\\')
        base += L'\\';
    std::random_device random;
    // CreateDirectoryW fails on a name that is taken, so success means the directory is new and
    // belongs to this tree. Every failure leads to another random name, so a parent that does not
    // exist is reported only after 100 attempts.
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t name[32];
        swprintf(name, 32, L"kestrovintest%08x", random());
        const std::wstring path = base + name;
        if (CreateDirectoryW(path.c_str(), nullptr)) {
            m_root = HostFromWide(path);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary directory");
}

void TempTree::Write(std::string_view rel, std::string_view bytes) const {
    const std::wstring path = WideHost(Host(rel));
    MakeDirectories(ParentOf(path));
    // CREATE_ALWAYS empties a file that exists, but it is refused on a read-only one, so writing
    // to a file after SetReadOnly throws.
    Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    // A short write counts as a failure too. A size beyond 32 bits is cut by the cast and then
    // fails the comparison with `written`.
    if (!file ||
        !WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        throw std::runtime_error("cannot write " + Host(rel));
}

void TempTree::MakeDir(std::string_view rel) const {
    MakeDirectories(WideHost(Host(rel)));
}

void TempTree::SetAge(std::string_view rel, int seconds) const {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER at{{now.dwLowDateTime, now.dwHighDateTime}};
    // FILETIME counts steps of 100 nanoseconds, 10,000,000 to the second, so an age of 60 takes
    // off 600,000,000. The subtraction is done on the joined 64 bits so that a borrow reaches the
    // high half.
    at.QuadPart -= static_cast<ULONGLONG>(seconds) * 10000000ULL;
    const FILETIME then{at.LowPart, at.HighPart};
    // The right to write attributes is enough to set times, and full sharing lets this work while
    // others have the file open. Opened with these flags, `rel` must be a file, not a directory.
    Handle file(CreateFileW(WideHost(Host(rel)).c_str(), FILE_WRITE_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr));
    // Creation time is set along with last access and last write.
    if (!file || !SetFileTime(file.Get(), &then, &then, &then))
        throw std::runtime_error("cannot age " + Host(rel));
}

void TempTree::SetReadOnly(std::string_view rel) const {
    const std::wstring path = WideHost(Host(rel));
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // The flag is added to the attributes read before, so the others are kept.
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        !SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_READONLY))
        throw std::runtime_error("cannot make read-only " + Host(rel));
}

void TempTree::SetSize(std::string_view rel, std::uint64_t size) const {
    Handle file(CreateFileW(WideHost(Host(rel)).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD unused = 0;
    // Marked sparse before it grows, so that the new range takes no disk space. The result is
    // ignored: on a file system without sparse files the size is still set.
    if (file)
        DeviceIoControl(file.Get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &unused, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(size);
    // SetEndOfFile puts the end where the file pointer stands, so the pointer must be moved first.
    if (!file || !SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(file.Get()))
        throw std::runtime_error("cannot resize " + Host(rel));
}

std::string TempTree::Read(std::string_view rel) const {
    // Sharing everything lets a test read a file that another handle holds open for writing.
    Handle file(CreateFileW(WideHost(Host(rel)).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::string bytes;
    if (!file)
        return bytes;
    char buffer[65536];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with 0 bytes, which ends the loop: 100,000 bytes
    // come as 65,536, 34,464 and 0. A failed read ends it as well, and what came before is
    // returned.
    while (ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    return bytes;
}

bool TempTree::Exists(std::string_view rel) const {
    // The attributes are those of a link itself, so a dangling link exists here as on Linux.
    return GetFileAttributesW(WideHost(Host(rel)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void RemoveTree(const std::string& hostPath) {
    const std::wstring path = WideHost(hostPath);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    // Tests leave read-only files behind; a link goes, not what it leads to.
    SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        DeleteFileW(path.c_str());
        return;
    }
    // A link to a directory is not listed, because its entries are those of the target;
    // RemoveDirectoryW below then takes away just the link.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileExW((path + L"\\*").c_str(), FindExInfoBasic, &data,
                                       FindExSearchNameMatch, nullptr, 0);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring_view name = data.cFileName;
                // The listing includes the directory itself and its parent; following them would
                // lead the removal round in circles or out of the tree.
                if (name != L"." && name != L"..")
                    RemoveTree(HostFromWide(path + L"\\" + data.cFileName));
            } while (FindNextFileW(find, &data));
            // The search handle must be closed before RemoveDirectoryW, since an open one keeps
            // the directory in place.
            FindClose(find);
        }
    }
    // Works only on an empty directory, so it comes last; if an entry could not be removed, the
    // directory stays without a message.
    RemoveDirectoryW(path.c_str());
}

// Local time as the program's clock formatting sees it: the system's time zone with the
// daylight saving rules of the year.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(year);
    local.wMonth = static_cast<WORD>(month);
    local.wDay = static_cast<WORD>(day);
    local.wHour = static_cast<WORD>(hour);
    local.wMinute = static_cast<WORD>(minute);
    local.wSecond = static_cast<WORD>(second);
    SYSTEMTIME utc;
    TIME_ZONE_INFORMATION zone;
    // Takes the rules of the year asked for, as daylight saving dates can differ between years. If
    // that fails, the conversion below is tried with the zone settings now in force.
    if (!GetTimeZoneInformationForYear(local.wYear, nullptr, &zone) ||
        !TzSpecificLocalTimeToSystemTime(&zone, &local, &utc)) {
        if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc))
            throw std::runtime_error("no local time");
    }
    FILETIME file;
    if (!SystemTimeToFileTime(&utc, &file))
        throw std::runtime_error("no local time");
    return static_cast<std::time_t>(platform::win32::UnixSeconds(file));
}

}  // namespace testing_support
