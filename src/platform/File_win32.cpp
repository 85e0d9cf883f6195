// Files on Windows. The share modes are the system's own: an exclusive open is share mode
// 0, and what another process holds that way cannot be opened at all. Devices (NUL, CON,
// COM1, pipes) are never read or written, and no write goes through a reparse point (a
// symbolic link or a junction) in the last name.
//
// A profile write takes the directory's lock, a file ".kestrovin-lock" opened with share
// mode 0 and deleted when it is closed, also by the system when its holder dies: the
// replaced file itself cannot be held during the replacement, because the system does not
// rename over a file that is open.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

#include "platform/File.h"
#include "platform/FileShared.h"
#include "platform/PartOps.h"
#include "platform/PathMap.h"
#include "platform/WinApi_win32.h"

namespace platform {
namespace {

using win32::Handle;
using win32::kShareAll;
using win32::OpenFile;
using Clock = std::chrono::steady_clock;

constexpr std::wstring_view kLockName = L".kestrovin-lock";

std::wstring DirOf(const std::wstring& path) {
    const std::size_t slash = path.rfind(L'\\');
    if (slash == std::wstring::npos)
        return L".";
    if (slash == 2 && path[1] == L':')
        return path.substr(0, 3);  // "C:\"
    return path.substr(0, slash);
}

std::wstring Join(const std::wstring& dir, std::wstring_view name) {
    std::wstring path = dir;
    if (path.empty() || path.back() != L'\\')
        path += L'\\';
    path += name;
    return path;
}

// A file on a disk that is not a directory: what a pipe, a console or a device is not.
bool IsRegular(HANDLE handle, BY_HANDLE_FILE_INFORMATION* out = nullptr) {
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    if (out)
        *out = info;
    return true;
}

std::uint64_t SizeOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

// Reads a regular file of at most `limit` bytes. The size is checked before anything is
// held, and again while reading, as the file may grow under us.
bool ReadAll(HANDLE handle, std::string& out, std::size_t limit) {
    out.clear();
    BY_HANDLE_FILE_INFORMATION info;
    if (!IsRegular(handle, &info) || SizeOf(info) > limit)
        return false;
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN))
        return false;
    // Read in order from the start, so the offset is where the handle stands.
    return ReadGrowing(static_cast<std::size_t>(SizeOf(info)), limit, out,
                       [handle](char* into, std::size_t asked, std::size_t) -> std::ptrdiff_t {
                           const DWORD want =
                               static_cast<DWORD>(std::min<std::size_t>(asked, 1 << 20));
                           DWORD got = 0;
                           if (!ReadFile(handle, into, want, &got, nullptr))
                               return -1;
                           return got;
                       });
}

// One write; the seam makes it fail as a full disk does, after half of the bytes.
bool WriteOnce(HANDLE handle, std::string_view bytes, DWORD& written) {
    written = 0;
    if (InjectedFailure(FileOp::Write)) {
        WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size() / 2), &written, nullptr);
        SetLastError(ERROR_DISK_FULL);
        return false;
    }
    return WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

bool WriteAll(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const std::string_view part = bytes.substr(0, 1 << 20);
        DWORD written = 0;
        if (!WriteOnce(handle, part, written) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

bool Sync(HANDLE handle) {
    if (InjectedFailure(FileOp::Fsync))
        return false;
    return FlushFileBuffers(handle);
}

// Waits while the open fails because another process holds the file, until `deadline`.
Handle OpenWaiting(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                   DWORD flags, Clock::time_point deadline) {
    for (;;) {
        Handle handle = OpenFile(path, access, share, disposition, flags);
        if (handle || GetLastError() != ERROR_SHARING_VIOLATION || Clock::now() >= deadline)
            return handle;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The lock of the writers of one directory; waits until `deadline`. A lock file that its
// holder has just closed is about to go: the open is refused while it is on its way out.
Handle LockDirectory(const std::wstring& dir, Clock::time_point deadline) {
    const std::wstring lock = Join(dir, kLockName);
    for (;;) {
        Handle handle =
            OpenFile(lock, GENERIC_READ | GENERIC_WRITE | DELETE, 0, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
        if (handle)
            return handle;
        const DWORD error = GetLastError();
        const bool busy = error == ERROR_SHARING_VIOLATION ||
                          (error == ERROR_ACCESS_DENIED &&
                           GetFileAttributesW(lock.c_str()) != INVALID_FILE_ATTRIBUTES);
        if (!busy || Clock::now() >= deadline)
            return Handle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::atomic<unsigned long long> g_temporaryCounter{0};

// A temporary file in `dir` for a new version of a file, held with share mode 0 while it
// is written, so that no other writer takes it for the leftover of a crash.
Handle CreateTemporary(const std::wstring& dir, std::wstring& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto stamp = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        wchar_t tail[64];
        std::swprintf(tail, 64, L"%lx-%llx-%llx", static_cast<unsigned long>(GetCurrentProcessId()),
                      ++g_temporaryCounter, stamp & 0xFFFFFF);
        name = Join(dir, win32::Wide(kTemporaryPrefix) + tail);
        Handle handle = OpenFile(name, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
        if (handle || GetLastError() != ERROR_FILE_EXISTS)
            return handle;
    }
    return Handle();
}

// Removes the temporaries that crashed writers left in `dir`: regular files with our
// prefix, unchanged for kStaleTemporaryAge, that no live writer holds (the writer's share
// mode refuses our open). The age is checked again on the opened file.
void RemoveStaleTemporaries(const std::wstring& dir) {
    WIN32_FIND_DATAW data;
    const std::wstring pattern = Join(dir, win32::Wide(kTemporaryPrefix) + L"*");
    HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                   nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return;
    FILETIME nowTime;
    GetSystemTimeAsFileTime(&nowTime);
    const std::int64_t oldest =
        win32::UnixSeconds(nowTime) -
        std::chrono::duration_cast<std::chrono::seconds>(kStaleTemporaryAge).count();
    do {
        if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) !=
                0 ||
            !IsTemporaryName(win32::Narrow(data.cFileName)) ||
            win32::UnixSeconds(data.ftLastWriteTime) > oldest)
            continue;
        Handle handle = OpenFile(Join(dir, data.cFileName), DELETE | FILE_READ_ATTRIBUTES, 0,
                                 OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
        BY_HANDLE_FILE_INFORMATION info;
        if (!handle || !IsRegular(handle.Get(), &info) ||
            (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
            win32::UnixSeconds(info.ftLastWriteTime) > oldest)
            continue;
        FILE_DISPOSITION_INFO dispose{TRUE};
        SetFileInformationByHandle(handle.Get(), FileDispositionInfo, &dispose, sizeof dispose);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

// Writes the finished contents into a temporary and closes it; false (temporary gone)
// when anything failed.
bool WriteTemporary(Handle& out, const std::wstring& temp, std::string_view bytes) {
    const bool written = WriteAll(out.Get(), bytes) && Sync(out.Get());
    out.Reset();
    if (!written)
        DeleteFileW(temp.c_str());
    return written;
}

enum class Publish { Done, Taken, Failed };

// Gives a finished temporary the name `path` unless something has that name already.
Publish PublishNew(const std::wstring& temp, const std::wstring& path) {
    if (InjectedFailure(FileOp::Rename)) {
        DeleteFileW(temp.c_str());
        return Publish::Failed;
    }
    if (MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH))
        return Publish::Done;
    const DWORD error = GetLastError();
    DeleteFileW(temp.c_str());
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? Publish::Taken
                                                                       : Publish::Failed;
}

// Keeps what the replaced file's attributes and creation time say (hidden, archive...).
void TakeOverBasicInfo(HANDLE from, HANDLE to) {
    FILE_BASIC_INFO info;
    if (!GetFileInformationByHandleEx(from, FileBasicInfo, &info, sizeof info))
        return;
    FILE_BASIC_INFO set{};
    set.CreationTime = info.CreationTime;
    set.FileAttributes =
        info.FileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                               FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    SetFileInformationByHandle(to, FileBasicInfo, &set, sizeof set);
}

// Opens a path text for reading, links followed; empty for anything but a regular file.
Handle OpenForReading(const std::wstring& path) {
    Handle handle = OpenFile(path, GENERIC_READ, kShareAll, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN);
    if (handle && !IsRegular(handle.Get()))
        handle.Reset();
    return handle;
}

}  // namespace

bool FileCanBeOpened(std::string_view path) {
    auto full = win32::SystemPath(path);
    if (!full)
        return false;
    Handle handle = OpenFile(*full, GENERIC_READ, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    return handle && IsRegular(handle.Get());
}

bool CreateOneDirectory(std::string_view path) {
    auto full = win32::SystemPath(path);
    return full && CreateDirectoryW(full->c_str(), nullptr);
}

bool IsDirectory(std::string_view path) {
    auto full = win32::SystemPath(path);
    const DWORD attributes = full ? GetFileAttributesW(full->c_str()) : INVALID_FILE_ATTRIBUTES;
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A link says what it is meant to lead to; what it leads to says what is there.
    Handle handle =
        OpenFile(*full, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    BY_HANDLE_FILE_INFORMATION info;
    return handle && GetFileInformationByHandle(handle.Get(), &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool PathExists(std::string_view path) {
    auto full = win32::SystemPath(path);
    return full && GetFileAttributesW(full->c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool MayBeWritten(std::string_view path) {
    auto full = win32::SystemPath(path);
    const DWORD attributes = full ? GetFileAttributesW(full->c_str()) : INVALID_FILE_ATTRIBUTES;
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    const bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!directory && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return false;
    // Asking for the rights a save uses makes the system check them (its access lists);
    // an open for them changes nothing, and every other opener is let be.
    const DWORD rights = directory ? FILE_ADD_FILE | FILE_DELETE_CHILD : FILE_WRITE_DATA;
    Handle handle = OpenFile(*full, rights, kShareAll, OPEN_EXISTING,
                             directory ? FILE_FLAG_BACKUP_SEMANTICS : 0);
    return static_cast<bool>(handle);
}

std::optional<std::string> ReadFileBytes(std::string_view path) {
    auto full = win32::SystemPath(path);
    if (!full)
        return std::nullopt;
    Handle handle = OpenForReading(*full);
    std::string bytes;
    if (!handle || !ReadAll(handle.Get(), bytes, kMaxFileBytes))
        return std::nullopt;
    return bytes;
}

std::optional<std::string> ReadHostFileBytes(const std::string& hostPath, std::size_t limit) {
    Handle handle = OpenForReading(win32::WideHost(hostPath));
    std::string bytes;
    if (!handle || !ReadAll(handle.Get(), bytes, limit))
        return std::nullopt;
    return bytes;
}

struct ExclusiveFile::Handle {
    win32::Handle file;
};

std::optional<ExclusiveFile> ExclusiveFile::Open(std::string_view path,
                                                 std::chrono::milliseconds patience) {
    auto full = win32::SystemPath(path);
    if (!full)
        return std::nullopt;
    // The system refuses the write access for a read-only file, also to administrators,
    // and where the user's rights do not allow it.
    win32::Handle handle =
        OpenWaiting(*full, GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, Clock::now() + patience);
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle || !IsRegular(handle.Get(), &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY)) != 0)
        return std::nullopt;
    return ExclusiveFile(new Handle{std::move(handle)});
}

bool ExclusiveFile::Append(std::string_view bytes) {
    if (!m_handle || !m_handle->file)
        return false;
    const HANDLE handle = m_handle->file.Get();
    LARGE_INTEGER before{};
    LARGE_INTEGER zero{};
    if (!GetFileSizeEx(handle, &before) || !SetFilePointerEx(handle, zero, nullptr, FILE_END))
        return false;
    // One write, so a record is never split around another writer's; a torn one is cut
    // off again, so the next record does not glue onto it.
    DWORD written = 0;
    if (WriteOnce(handle, bytes, written) && written == bytes.size())
        return true;
    if (SetFilePointerEx(handle, before, nullptr, FILE_BEGIN))
        SetEndOfFile(handle);
    return false;
}

bool EditFileAtomically(std::string_view path, const std::function<bool(std::string&)>& edit,
                        bool createOnly) {
    const auto deadline = Clock::now() + kWritePatience;
    auto full = win32::SystemPath(path);
    if (!full)
        return false;
    const std::wstring dir = DirOf(*full);
    Handle lock = LockDirectory(dir, deadline);
    if (!lock)
        return false;
    std::wstring temp;
    for (;;) {
        // Opened for writing so that the system checks the read-only attribute and the
        // user's rights, though the file itself is never written through this handle. A
        // program that reads the file without sharing it for writing makes us wait.
        Handle target =
            OpenWaiting(*full, GENERIC_READ | GENERIC_WRITE, kShareAll, OPEN_EXISTING,
                        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, deadline);
        if (!target) {
            if (GetLastError() != ERROR_FILE_NOT_FOUND)
                return false;  // no such directory, no right, read-only, still held
            std::string bytes;
            if (!EditWithinReadLimit(edit, bytes))
                return false;
            RemoveStaleTemporaries(dir);
            Handle out = CreateTemporary(dir, temp);
            if (!out || !WriteTemporary(out, temp, bytes))
                return false;
            switch (PublishNew(temp, *full)) {
                case Publish::Done:
                    return true;
                case Publish::Failed:
                    return false;
                case Publish::Taken:
                    // Made meanwhile by a program that does not take our lock.
                    if (createOnly || Clock::now() >= deadline)
                        return false;
                    continue;
            }
        }
        if (createOnly)
            return false;
        BY_HANDLE_FILE_INFORMATION held;
        if (!IsRegular(target.Get(), &held) ||
            (held.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY)) != 0)
            return false;  // not a file of ours to write
        std::string bytes;
        if (!ReadAll(target.Get(), bytes, kMaxFileBytes) || !EditWithinReadLimit(edit, bytes))
            return false;
        RemoveStaleTemporaries(dir);
        Handle out = CreateTemporary(dir, temp);
        if (!out)
            return false;
        TakeOverBasicInfo(target.Get(), out.Get());
        target.Reset();  // the system renames over no open file
        if (!WriteTemporary(out, temp, bytes))
            return false;
        if (InjectedFailure(FileOp::Rename) ||
            !MoveFileExW(temp.c_str(), full->c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            DeleteFileW(temp.c_str());
            return false;
        }
        return true;
    }
}

bool CopyFileWhole(const std::string& fromHost, const std::string& toHost) {
    Handle in = OpenForReading(win32::WideHost(fromHost));
    if (!in)
        return false;
    const std::wstring to = win32::WideHost(toHost);
    std::wstring temp;
    Handle out = CreateTemporary(DirOf(to), temp);
    if (!out)
        return false;
    std::string buffer(1 << 16, '\0');
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) ||
            (got > 0 && !WriteAll(out.Get(), std::string_view(buffer.data(), got)))) {
            out.Reset();
            DeleteFileW(temp.c_str());
            return false;
        }
        if (got == 0)
            break;
    }
    if (!WriteTemporary(out, temp, {}))
        return false;
    if (!MoveFileExW(temp.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace platform

KESTROVIN_PART_OPS(platform::ExclusiveFile::Handle);
