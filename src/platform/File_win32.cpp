// Files on Windows. The share modes are the system's own: an exclusive open is share mode
// 0, and what another process holds that way cannot be opened at all. Devices (NUL, CON,
// COM1, pipes) are never read or written, and no write goes through a reparse point (a
// symbolic link or a junction) in the last name.
//
// A profile write takes the directory's lock: the writers' byte of its lock file (File.h),
// locked with LockFileEx, which an SMB server enforces between its clients and against
// its own processes, as the Linux program's lock of the same byte; the replaced file itself
// cannot be held during the replacement, because the system does not rename over a file
// that is open. The lock file stays: every writer must lock the same file.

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
using win32::LastFailure;
using win32::OpenFile;
using Clock = std::chrono::steady_clock;
using Reason = FileFailure::Reason;

const std::wstring kLockName = win32::Wide(kLockFileName);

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

FileFailure Failure(Reason reason, int code = 0) {
    return {reason, code};
}

// A path text the system's functions cannot be given: too long, or naming a device.
FileFailure BadPathFailure() {
    return Failure(Reason::BadPath, ERROR_INVALID_NAME);
}

// Why an open of `path` failed with `error`: the system denies a write to a file with the
// read-only attribute and an open of a directory as a file alike, and they are said so.
FileFailure OpenFailure(const std::wstring& path, DWORD error) {
    if (error == ERROR_ACCESS_DENIED) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
                return Failure(Reason::NotRegularFile, static_cast<int>(error));
            if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
                return Failure(Reason::ReadOnly, static_cast<int>(error));
        }
    }
    return win32::FailureOfError(error);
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

// Why an opened file is not one to write: a link, anything but a regular file, the
// read-only attribute. `info` receives its information.
std::optional<FileFailure> UnwritableFile(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
    if (!IsRegular(handle, &info))
        return Failure(Reason::NotRegularFile);
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return Failure(Reason::Link);
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
        return Failure(Reason::ReadOnly);
    return std::nullopt;
}

std::uint64_t SizeOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

// Reads a regular file of at most `limit` bytes. The size is checked before anything is
// held, and again while reading, as the file may grow under us.
FileResult ReadAll(HANDLE handle, std::string& out, std::size_t limit) {
    out.clear();
    BY_HANDLE_FILE_INFORMATION info;
    if (!IsRegular(handle, &info))
        return Failure(Reason::NotRegularFile);
    if (SizeOf(info) > limit)
        return Failure(Reason::TooLarge);
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN))
        return LastFailure();
    // Read in order from the start, so the offset is where the handle stands.
    const ReadEnd end = ReadGrowing(
        static_cast<std::size_t>(SizeOf(info)), limit, out,
        [handle](char* into, std::size_t asked, std::size_t) -> std::ptrdiff_t {
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(asked, 1 << 20));
            DWORD got = 0;
            if (!ReadFile(handle, into, want, &got, nullptr))
                return -1;
            return got;
        });
    switch (end) {
        case ReadEnd::Whole:
            return {};
        case ReadEnd::TooLarge:
            return Failure(Reason::TooLarge);
        case ReadEnd::Failed:
            break;
    }
    return LastFailure();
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

// False with the last error set when a write failed.
bool WriteAll(HANDLE handle, std::string_view bytes) {
    while (!bytes.empty()) {
        const std::string_view part = bytes.substr(0, 1 << 20);
        DWORD written = 0;
        if (!WriteOnce(handle, part, written))
            return false;
        if (written == 0) {
            SetLastError(ERROR_DISK_FULL);  // a disk that takes nothing more
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

bool Sync(HANDLE handle) {
    if (InjectedFailure(FileOp::Fsync)) {
        SetLastError(ERROR_IO_DEVICE);
        return false;
    }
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

// The writers' byte as LockFileEx takes its place.
OVERLAPPED WriterRange() {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(kWriterLockOffset);
    at.OffsetHigh = static_cast<DWORD>(kWriterLockOffset >> 32);
    return at;
}

// Takes the writers' lock through `handle` if it is free now; false with the last error
// set otherwise (ERROR_LOCK_VIOLATION while another holds it).
bool TryLockWriterRange(HANDLE handle) {
    OVERLAPPED at = WriterRange();
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
}

void UnlockWriterRange(HANDLE handle) {
    OVERLAPPED at = WriterRange();
    UnlockFileEx(handle, 0, 1, 0, &at);
}

// Takes the writers' lock, waiting until `deadline` (HeldByAnother after it). Asked again
// and again: the system's own wait has no deadline, and does not see the locks that a
// share's server or Wine's takes for the programs of another system.
FileResult LockWriterRange(HANDLE handle, Clock::time_point deadline) {
    for (;;) {
        if (TryLockWriterRange(handle))
            return {};
        const DWORD error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_SHARING_VIOLATION)
            return win32::FailureOfError(error);
        if (Clock::now() >= deadline)
            return Failure(Reason::HeldByAnother, ERROR_LOCK_VIOLATION);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// True when another holds the writers' lock of the file open at `handle`.
bool WriterRangeHeld(HANDLE handle) {
    if (TryLockWriterRange(handle)) {
        UnlockWriterRange(handle);
        return false;
    }
    return GetLastError() == ERROR_LOCK_VIOLATION;
}

// A handle with the writers' lock taken through it, let go before the handle is closed:
// the system frees a closed handle's locks only in its own time.
class LockedHandle {
  public:
    LockedHandle() = default;
    explicit LockedHandle(Handle handle) : m_handle(std::move(handle)) {}
    LockedHandle(LockedHandle&&) noexcept = default;
    LockedHandle& operator=(LockedHandle&&) noexcept = default;
    ~LockedHandle() {
        if (m_handle)
            UnlockWriterRange(m_handle.Get());
    }
    HANDLE Get() const { return m_handle.Get(); }
    explicit operator bool() const { return static_cast<bool>(m_handle); }

  private:
    Handle m_handle;
};

// The lock of the writers of one directory: the writers' lock of its lock file, made
// where missing; waits until `deadline` (HeldByAnother after it). An older editor opened
// its own lock file of that name without sharing and had the system delete it when it
// closed it: while such a file is held or on its way out, the open is refused, and waited
// for as the lock is.
LockedHandle LockDirectory(const std::wstring& dir, Clock::time_point deadline,
                           FileFailure& failure) {
    const std::wstring lock = Join(dir, kLockName);
    for (;;) {
        Handle handle = OpenFile(lock, GENERIC_READ | GENERIC_WRITE, kShareAll, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT);
        if (handle) {
            BY_HANDLE_FILE_INFORMATION info;
            if (auto unwritable = UnwritableFile(handle.Get(), info)) {
                failure = *unwritable;
                return {};
            }
            if (FileResult locked = LockWriterRange(handle.Get(), deadline); !locked) {
                failure = locked.Failure();
                return {};
            }
            return LockedHandle(std::move(handle));
        }
        const DWORD error = GetLastError();
        const DWORD attributes = GetFileAttributesW(lock.c_str());
        const bool older = attributes != INVALID_FILE_ATTRIBUTES &&
                           (attributes & FILE_ATTRIBUTE_TEMPORARY) != 0 &&
                           (attributes & FILE_ATTRIBUTE_READONLY) == 0;
        if (error != ERROR_SHARING_VIOLATION && !(error == ERROR_ACCESS_DENIED && older)) {
            failure = OpenFailure(lock, error);
            return {};
        }
        if (Clock::now() >= deadline) {
            failure = Failure(Reason::HeldByAnother, ERROR_SHARING_VIOLATION);
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::atomic<unsigned long long> g_temporaryCounter{0};

// A temporary file in `dir` for a new version of a file, held with share mode 0 and the
// writers' lock while it is written, so that no other writer, of this system or another,
// takes it for the leftover of a crash. Empty with the last error set when none could be
// made.
Handle CreateTemporary(const std::wstring& dir, std::wstring& name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto stamp = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        wchar_t tail[64];
        std::swprintf(tail, 64, L"%lx-%llx-%llx", static_cast<unsigned long>(GetCurrentProcessId()),
                      ++g_temporaryCounter, stamp & 0xFFFFFF);
        name = Join(dir, win32::Wide(kTemporaryPrefix) + tail);
        Handle handle = OpenFile(name, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
        if (handle) {
            TryLockWriterRange(handle.Get());
            return handle;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return handle;
    }
    return Handle();
}

// Why no temporary could be made in a directory: nothing is missing there but the
// directory itself.
FileFailure TemporaryFailure() {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND)
        return Failure(Reason::MissingDirectory, static_cast<int>(error));
    return win32::FailureOfError(error);
}

// Removes the temporaries that crashed writers left in `dir`: regular files with our
// prefix, unchanged for kStaleTemporaryAge, that no live writer holds (the writer's share
// mode refuses our open; a writer of another system, through a share's server, holds the
// writers' lock). The age is checked again on the opened file. The removal is the
// handle's own, so it removes the file looked at, as the handle closes.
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
        Handle handle =
            OpenFile(Join(dir, data.cFileName), GENERIC_READ | DELETE | FILE_READ_ATTRIBUTES, 0,
                     OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
        BY_HANDLE_FILE_INFORMATION info;
        if (!handle || !IsRegular(handle.Get(), &info) ||
            (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
            win32::UnixSeconds(info.ftLastWriteTime) > oldest || WriterRangeHeld(handle.Get()))
            continue;
        FILE_DISPOSITION_INFO dispose{TRUE};
        SetFileInformationByHandle(handle.Get(), FileDispositionInfo, &dispose, sizeof dispose);
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

// Writes the finished contents into a temporary and closes it; the temporary is gone
// again when anything failed.
FileResult WriteTemporary(Handle& out, const std::wstring& temp, std::string_view bytes) {
    const bool written = WriteAll(out.Get(), bytes) && Sync(out.Get());
    const DWORD error = GetLastError();
    out.Reset();
    if (written)
        return {};
    DeleteFileW(temp.c_str());
    return win32::FailureOfError(error);
}

// Gives a finished temporary the name `path` unless something has that name already
// (NameTaken then).
FileResult PublishNew(const std::wstring& temp, const std::wstring& path) {
    if (InjectedFailure(FileOp::Rename)) {
        DeleteFileW(temp.c_str());
        return Failure(Reason::SystemError, ERROR_IO_DEVICE);
    }
    if (MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH))
        return {};
    const DWORD error = GetLastError();
    DeleteFileW(temp.c_str());
    return win32::FailureOfError(error);
}

// Replaces the file at `path` with a finished temporary.
FileResult ReplaceWith(const std::wstring& temp, const std::wstring& path) {
    if (InjectedFailure(FileOp::Rename)) {
        DeleteFileW(temp.c_str());
        return Failure(Reason::SystemError, ERROR_IO_DEVICE);
    }
    if (MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    const FileFailure failure = OpenFailure(path, GetLastError());
    DeleteFileW(temp.c_str());
    return failure;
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

// Opens a system path for reading, links followed, and reads the regular file there.
FileBytes ReadPath(const std::wstring& path, std::size_t limit) {
    Handle handle = OpenFile(path, GENERIC_READ, kShareAll, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN);
    if (!handle)
        return OpenFailure(path, GetLastError());
    std::string bytes;
    if (FileResult read = ReadAll(handle.Get(), bytes, limit); !read)
        return read.Failure();
    return bytes;
}

// Opens the file at `path` for a change under the save's rules, holding the directory's
// lock `lock` already: for reading and writing, so that the system checks the read-only
// attribute and the user's rights, though the file itself is never written through this
// handle. A program that reads the file without sharing it for writing makes us wait.
// Empty with the failure where the open failed; `missing` tells whether nothing has the
// name.
Handle OpenTarget(const std::wstring& path, DWORD extraAccess, Clock::time_point deadline,
                  bool& missing, FileFailure& failure) {
    Handle target =
        OpenWaiting(path, GENERIC_READ | GENERIC_WRITE | extraAccess, kShareAll, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, deadline);
    missing = false;
    if (target)
        return target;
    const DWORD error = GetLastError();
    missing = error == ERROR_FILE_NOT_FOUND;
    failure = OpenFailure(path, error);
    return target;
}

}  // namespace

bool FileCanBeOpened(std::string_view path) {
    auto full = win32::SystemPath(path);
    if (!full)
        return false;
    Handle handle = OpenFile(*full, GENERIC_READ, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    return handle && IsRegular(handle.Get());
}

FileResult CreateOneDirectory(std::string_view path) {
    auto full = win32::SystemPath(path);
    if (!full)
        return BadPathFailure();
    if (CreateDirectoryW(full->c_str(), nullptr))
        return {};
    return LastFailure();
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

FileBytes ReadFileBytes(std::string_view path) {
    auto full = win32::SystemPath(path);
    if (!full)
        return BadPathFailure();
    return ReadPath(*full, kMaxFileBytes);
}

FileBytes ReadHostFileBytes(const std::string& hostPath, std::size_t limit) {
    return ReadPath(win32::WideHost(hostPath), limit);
}

struct ExclusiveFile::Handle {
    LockedHandle file;
};

FileOutcome<ExclusiveFile> ExclusiveFile::Open(std::string_view path,
                                               std::chrono::milliseconds patience) {
    const auto deadline = Clock::now() + patience;
    auto full = win32::SystemPath(path);
    if (!full)
        return BadPathFailure();
    // The system refuses the write access for a read-only file, also to administrators,
    // and where the user's rights do not allow it. Without sharing, as every editor has
    // opened its logs; the writers' lock is what the programs of another system, and the
    // clients of a share's server, see.
    win32::Handle handle =
        OpenWaiting(*full, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, deadline);
    if (!handle)
        return OpenFailure(*full, GetLastError());
    BY_HANDLE_FILE_INFORMATION info;
    if (auto unwritable = UnwritableFile(handle.Get(), info))
        return *unwritable;
    if (FileResult locked = LockWriterRange(handle.Get(), deadline); !locked)
        return locked.Failure();
    return ExclusiveFile(new Handle{LockedHandle(std::move(handle))});
}

FileResult ExclusiveFile::Append(std::string_view bytes) {
    if (!m_handle || !m_handle->file)
        return Failure(Reason::SystemError, ERROR_INVALID_HANDLE);
    const HANDLE handle = m_handle->file.Get();
    // The end as the file's server has it, asked under the lock: every other writer of
    // ours, here or on another computer, waits for it, so nothing lands there meanwhile.
    LARGE_INTEGER end{};
    if (!GetFileSizeEx(handle, &end))
        return LastFailure();
    // A writer that died in the middle of its record left a line unfinished: this record
    // starts on a line of its own instead of glued to it.
    std::string record;
    if (end.QuadPart > 0) {
        LARGE_INTEGER lastByte{};
        lastByte.QuadPart = end.QuadPart - 1;
        char last = '\n';
        DWORD got = 0;
        if (!SetFilePointerEx(handle, lastByte, nullptr, FILE_BEGIN) ||
            !ReadFile(handle, &last, 1, &got, nullptr))
            return LastFailure();
        if (got == 1 && last != '\n') {
            record.reserve(bytes.size() + 1);
            record = '\n';
            record += bytes;
            bytes = record;
        }
    }
    if (!SetFilePointerEx(handle, end, nullptr, FILE_BEGIN))
        return LastFailure();
    // One write, so a record is never split around another writer's; a torn one is cut
    // off again, so the next record does not glue onto it.
    DWORD written = 0;
    const bool wrote = WriteOnce(handle, bytes, written);
    if (wrote && written == bytes.size())
        return {};
    // A write that took only part says nothing of why: a disk that takes no more.
    const DWORD error = wrote ? ERROR_DISK_FULL : GetLastError();
    if (SetFilePointerEx(handle, end, nullptr, FILE_BEGIN))
        SetEndOfFile(handle);
    return win32::FailureOfError(error);
}

FileResult EditFile(std::string_view path, const FileEdit& edit, EditMode mode) {
    const auto deadline = Clock::now() + kWritePatience;
    auto full = win32::SystemPath(path);
    if (!full)
        return BadPathFailure();
    const std::wstring dir = DirOf(*full);
    FileFailure failure;
    const LockedHandle lock = LockDirectory(dir, deadline, failure);
    if (!lock)
        return failure;
    std::wstring temp;
    for (;;) {
        bool missing = false;
        Handle target = OpenTarget(*full, 0, deadline, missing, failure);
        if (!target) {
            if (!missing || mode == EditMode::ReplaceOnly)
                return failure;  // no such directory, no right, read-only, still held
            std::string bytes;
            if (FileResult edited = EditWithinReadLimit(edit, bytes); !edited)
                return edited;
            RemoveStaleTemporaries(dir);
            Handle out = CreateTemporary(dir, temp);
            if (!out)
                return TemporaryFailure();
            if (FileResult written = WriteTemporary(out, temp, bytes); !written)
                return written;
            FileResult published = PublishNew(temp, *full);
            if (published || published.Failure().reason != Reason::NameTaken ||
                mode == EditMode::CreateOnly)
                return published;
            // Made meanwhile by a program that does not take our lock.
            if (Clock::now() >= deadline)
                return Failure(Reason::HeldByAnother, ERROR_SHARING_VIOLATION);
            continue;
        }
        if (mode == EditMode::CreateOnly)
            return Failure(Reason::NameTaken, ERROR_FILE_EXISTS);
        BY_HANDLE_FILE_INFORMATION held;
        if (auto unwritable = UnwritableFile(target.Get(), held))
            return *unwritable;  // not a file of ours to write
        std::string bytes;
        if (FileResult read = ReadAll(target.Get(), bytes, kMaxFileBytes); !read)
            return read;
        if (FileResult edited = EditWithinReadLimit(edit, bytes); !edited)
            return edited;
        RemoveStaleTemporaries(dir);
        Handle out = CreateTemporary(dir, temp);
        if (!out)
            return TemporaryFailure();
        TakeOverBasicInfo(target.Get(), out.Get());
        target.Reset();  // the system renames over no open file
        if (FileResult written = WriteTemporary(out, temp, bytes); !written)
            return written;
        return ReplaceWith(temp, *full);
    }
}

FileResult RemoveFileIfUnchanged(std::string_view path, std::string_view expected) {
    const auto deadline = Clock::now() + kWritePatience;
    auto full = win32::SystemPath(path);
    if (!full)
        return BadPathFailure();
    FileFailure failure;
    const LockedHandle lock = LockDirectory(DirOf(*full), deadline, failure);
    if (!lock)
        return failure;
    bool missing = false;
    Handle target = OpenTarget(*full, DELETE, deadline, missing, failure);
    if (!target)
        return failure;
    BY_HANDLE_FILE_INFORMATION held;
    if (auto unwritable = UnwritableFile(target.Get(), held))
        return *unwritable;
    std::string bytes;
    if (FileResult read = ReadAll(target.Get(), bytes, kMaxFileBytes); !read)
        return read;
    if (bytes != expected)
        return Failure(Reason::ChangedOnDisk);
    // Deleted through the handle the bytes were read from: nothing else can take its place
    // between the comparison and the removal.
    FILE_DISPOSITION_INFO dispose{TRUE};
    if (!SetFileInformationByHandle(target.Get(), FileDispositionInfo, &dispose, sizeof dispose))
        return LastFailure();
    return {};
}

FileResult RemoveEmptyDirectory(std::string_view path) {
    auto full = win32::SystemPath(path);
    if (!full)
        return BadPathFailure();
    const DWORD attributes = GetFileAttributesW(full->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return LastFailure();
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return Failure(Reason::Link);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return Failure(Reason::NotDirectory, ERROR_DIRECTORY);
    if (RemoveDirectoryW(full->c_str()))
        return {};
    if (GetLastError() != ERROR_DIR_NOT_EMPTY)
        return LastFailure();
    // Only its lock file left: that goes first, the directory after it.
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileExW(Join(*full, L"*").c_str(), FindExInfoBasic, &data,
                                   FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return LastFailure();
    bool others = false;
    do {
        const std::wstring_view name = data.cFileName;
        others = others || (name != L"." && name != L".." && name != kLockName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    if (others)
        return Failure(Reason::NameTaken, ERROR_DIR_NOT_EMPTY);
    if (!DeleteFileW(Join(*full, kLockName).c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
        return LastFailure();
    if (!RemoveDirectoryW(full->c_str()))
        return LastFailure();
    return {};
}

FileResult RenameDirectory(std::string_view from, std::string_view to) {
    auto fromFull = win32::SystemPath(from);
    auto toFull = win32::SystemPath(to);
    if (!fromFull || !toFull)
        return BadPathFailure();
    const DWORD attributes = GetFileAttributesW(fromFull->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return Failure(Reason::MissingDirectory, static_cast<int>(error));
        return win32::FailureOfError(error);
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return Failure(Reason::Link);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return Failure(Reason::NotDirectory, ERROR_DIRECTORY);
    // Without MOVEFILE_REPLACE_EXISTING the system never replaces what has the name.
    if (!MoveFileExW(fromFull->c_str(), toFull->c_str(), MOVEFILE_WRITE_THROUGH))
        return LastFailure();
    return {};
}

FileResult CopyFileWhole(const std::string& fromHost, const std::string& toHost) {
    const std::wstring from = win32::WideHost(fromHost);
    Handle in = OpenFile(from, GENERIC_READ, kShareAll, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN);
    if (!in)
        return OpenFailure(from, GetLastError());
    if (!IsRegular(in.Get()))
        return Failure(Reason::NotRegularFile);
    const std::wstring to = win32::WideHost(toHost);
    std::wstring temp;
    Handle out = CreateTemporary(DirOf(to), temp);
    if (!out)
        return TemporaryFailure();
    std::string buffer(1 << 16, '\0');
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) ||
            (got > 0 && !WriteAll(out.Get(), std::string_view(buffer.data(), got)))) {
            const FileFailure failure = LastFailure();
            out.Reset();
            DeleteFileW(temp.c_str());
            return failure;
        }
        if (got == 0)
            break;
    }
    if (FileResult written = WriteTemporary(out, temp, {}); !written)
        return written;
    if (!MoveFileExW(temp.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const FileFailure failure = OpenFailure(to, GetLastError());
        DeleteFileW(temp.c_str());
        return failure;
    }
    return {};
}

}  // namespace platform

KESTROVIN_PART_OPS(platform::ExclusiveFile::Handle);
