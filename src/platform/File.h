#pragma once
// Files named by path texts. Windows share modes are emulated among our own
// processes with flock: a holder of an exclusive open holds LOCK_EX. (On Windows they
// are the system's own, binding every program; there a link is a reparse point, a
// special file a device or a pipe, a file without write permission one with the
// read-only attribute or without the right in its access list.)
//
// The base directory is shared ground: anyone who may write one player's directory can
// put a link, a pipe or a huge file where a profile is expected. So every open here is
// non-blocking and checked for a regular file, reads are bounded, and no write follows
// a symbolic link in the last component of its path.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileFailure.h"
#include "platform/Part.h"

namespace platform {

// A read holds at most this many bytes of a file; a larger file reads as unreadable.
// Far above any real profile, skin.ini or picture.
inline constexpr std::size_t kMaxFileBytes = std::size_t{16} * 1024 * 1024;

// A profile save waits this long in all for the other writers of the same file.
inline constexpr std::chrono::milliseconds kWritePatience{5000};

// True when `path` names a regular file that can be opened for reading and that no
// other process of ours holds exclusively. The file is closed at once.
bool FileCanBeOpened(std::string_view path);

// Creates one directory level. NameTaken when something has the name already;
// MissingDirectory when the level above is missing.
FileResult CreateOneDirectory(std::string_view path);

// True when `path` names an existing directory.
bool IsDirectory(std::string_view path);

// True when something (file, directory, link) exists at `path`.
bool PathExists(std::string_view path);

// True when the user this program runs as may write what `path` names as a save does: a
// file that has a write permission at all (a read-only one stays unchanged, also for an
// administrator) and that this user may write; a directory this user may make and
// rename files in. Nothing is opened for writing, nothing changes.
bool MayBeWritten(std::string_view path);

// The whole contents of a regular file of at most kMaxFileBytes (links followed); for
// anything else the reason: MissingFile, NoPermission, NotRegularFile (a pipe, a device, a
// directory), TooLarge...
FileBytes ReadFileBytes(std::string_view path);

// The same for a host path (UTF-8, "/"), with at most `limit` bytes.
FileBytes ReadHostFileBytes(const std::string& hostPath, std::size_t limit = kMaxFileBytes);

// A regular file opened for appending records with no sharing, created if missing.
class ExclusiveFile {
  public:
    // Waits up to `patience` while another process of ours holds the file (HeldByAnother
    // then). Refuses (and creates nothing) when the last name is a symbolic link (Link),
    // when the file is not a regular file, has no write permission at all (ReadOnly, also
    // for root) or may not be written by the effective user (NoPermission).
    static FileOutcome<ExclusiveFile> Open(std::string_view path,
                                           std::chrono::milliseconds patience);
    ExclusiveFile(ExclusiveFile&& other) noexcept = default;
    ExclusiveFile& operator=(ExclusiveFile&& other) noexcept = default;
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;
    ~ExclusiveFile() = default;

    // Writes `bytes` at the end of the file with one write. A short write (a full disk)
    // is undone: the file is cut back to its length before, and the result says why.
    FileResult Append(std::string_view bytes);

  private:
    struct Handle;  // the open file, as the host system names it; each backend's
    explicit ExclusiveFile(Handle* handle) : m_handle(handle) {}
    std::unique_ptr<Handle, DeletePart<Handle>> m_handle;
};

// An atomic edit's change of the contents it receives. A failure leaves the file as it
// is and becomes the edit's result (ChangedOnDisk, EmptyName...).
using FileEdit = std::function<FileResult(std::string& bytes)>;

// Rewrites a file under an exclusive lock: `edit` receives the current contents ("" for
// a missing file) and fails to leave the file alone. The new contents are written aside,
// in a temporary file of the same directory, and then replace the file atomically (fsync,
// rename, directory fsync) with the old owner, group and mode as far as the process may
// set them, so a crash or a full disk leaves the old file whole. A missing file appears
// only with its whole contents: the temporary is published under the name with link(),
// which never replaces. `edit` may run more than once (when another writer made the
// missing file first) and must depend only on what it receives.
// Refused, with the file unchanged and the reason given: a symbolic link as the last name
// (Link), anything but a regular file (NotRegularFile), a file without any write
// permission (ReadOnly, also for root) or one the effective user may not write
// (NoPermission), a file larger than kMaxFileBytes or a result that would be (TooLarge),
// a missing directory (MissingDirectory). The wait for other writers lasts kWritePatience
// in all (HeldByAnother after it). A full disk fails with DiskFull. Stale temporaries
// that a crashed writer left in the directory are removed on the way.
// With `createOnly` an existing file is left alone: NameTaken.
// On Windows the replacement keeps the file's attributes and creation time, the new file
// is published by a rename that never replaces, and the writers of one directory take
// turns through a lock file of the directory (".kestrovin-lock", deleted by the system
// when its holder closes it or dies): the system renames over no file that is open.
FileResult EditFileAtomically(std::string_view path, const FileEdit& edit, bool createOnly = false);

// Replaces the whole contents of the file at `path` with `bytes`, by the rules of
// EditFileAtomically, but only while the file still holds `expected`: ChangedOnDisk when it
// holds anything else, MissingFile when it is gone (nothing is made then). With `expected`
// nullopt the file is made only where nothing has its name (NameTaken otherwise).
FileResult ReplaceFileIfUnchanged(std::string_view path, std::optional<std::string_view> expected,
                                  std::string_view bytes);

// Removes the file at `path` only while it still holds `expected`, under the lock a save
// takes: ChangedOnDisk when it holds anything else, the file as it is. Refused as a save
// is refused: a link, anything but a regular file, a read-only file, one the user may
// not write, one past kMaxFileBytes.
FileResult RemoveFileIfUnchanged(std::string_view path, std::string_view expected);

// Renames the directory `from` to `to` (path texts) without replacing anything: NameTaken
// when something has the name `to` (on Linux in any letter case, as on Windows). A link
// as `from`'s last name is refused (Link), as is anything but a directory (NotDirectory).
FileResult RenameDirectory(std::string_view from, std::string_view to);

// Copies the regular file at host path `fromHost` to host path `toHost`: the copy is
// written aside in the target's directory (with the source's mode, less the umask) and
// renamed to its name when whole, so a crash never leaves a part of it under the name.
// The source is opened without blocking; anything but a regular file fails.
FileResult CopyFileWhole(const std::string& fromHost, const std::string& toHost);

// True for the name of a temporary file of EditFileAtomically: directory searches never
// yield them, so no list offers one.
bool IsTemporaryName(std::string_view name);

// A temporary older than this and not held by its writer is left over from a crash.
inline constexpr std::chrono::minutes kStaleTemporaryAge{10};

// Test seam: counts the writes, fsyncs and renames made by EditFileAtomically and
// ExclusiveFile, and makes the n-th one of a kind (counted from the last reset) fail; a
// failed write writes half of its bytes first and fails as a full disk does (DiskFull), a
// failed fsync or rename as the system's input/output error.
enum class FileOp { Write, Fsync, Rename };
void ResetFileOps();
int FileOpCount(FileOp op);
void FailFileOp(FileOp op, int nth);

}  // namespace platform

KESTROVIN_PART(platform::ExclusiveFile::Handle);
