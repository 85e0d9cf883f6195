#pragma once
// Files named by path texts. The writers of the shared files, the Linux program's, the
// Windows program's and every SMB client's, exclude each other with one byte-range lock
// on one file: the lock file of a directory for the files in it, the log file itself for
// a record, a temporary for the writer that makes it. On Linux it is a lock of an open
// file description, which an SMB server enforces against its clients and Wine's server
// against the Windows program; on Windows LockFileEx, which an SMB server enforces
// between its clients. (On Windows share modes are the system's own, binding every
// program; there a link is a reparse point, a special file a device or a pipe, a file
// without write permission one with the read-only attribute or without the right in its
// access list.) No operation here replaces or removes a file that it holds open itself:
// an SMB client refuses it, as Windows does.
//
// The base directory is shared ground: anyone who may write one player's directory can
// put a link, a pipe or a huge file where a profile is expected. So every open here is
// non-blocking and checked for a regular file, reads are bounded, and no write follows
// a symbolic link in the last component of its path.

#include <chrono>
#include <cstddef>
#include <cstdint>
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

// The lock file of a directory, through which the writers of its files take turns. Made
// by the first writer, kept in place and never removed (every writer must lock the same
// file), never listed.
inline constexpr std::string_view kLockFileName = ".kestrovin-lock";

// The one byte that writers lock, in the lock file, a log or a temporary: far past the
// end of any data, since Windows' byte-range locks bind every read and write of what they
// cover, and an SMB server's the clients of other systems too.
inline constexpr std::uint64_t kWriterLockOffset = std::uint64_t{1} << 62;

// True when `path` names a regular file that can be opened for reading and that no
// other process holds exclusively (on Linux: with a lock of the whole file, or with the
// writers' lock, as a log's or a temporary's writer holds it). The file is closed at once.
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

// A regular file opened for appending records under its writers' lock (on Windows also
// with no sharing), created if missing; the lock lasts as long as the object.
class ExclusiveFile {
  public:
    // Waits up to `patience` while another writer holds the file (HeldByAnother then), on
    // this computer or through a share's server. Refuses (and creates nothing) when the
    // last name is a symbolic link (Link), when the file is not a regular file, has no
    // write permission at all (ReadOnly, also for root) or may not be read and written by
    // the effective user (NoPermission).
    static FileOutcome<ExclusiveFile> Open(std::string_view path,
                                           std::chrono::milliseconds patience);
    ExclusiveFile(ExclusiveFile&& other) noexcept = default;
    ExclusiveFile& operator=(ExclusiveFile&& other) noexcept = default;
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;
    ~ExclusiveFile() = default;

    // Writes `bytes` at the end of the file with one write: at the length the file has
    // now, as its server says, never where a network client believes the end to be. A
    // file that does not end in a line end (a writer died in the middle of a record) gets
    // one first, so no record is glued to another. A write that is not whole (a full
    // disk) is undone: the file is cut back to its length before, and the result says why.
    FileResult Append(std::string_view bytes);

  private:
    struct Handle;  // the open file, as the host system names it; each backend's
    explicit ExclusiveFile(Handle* handle) : m_handle(handle) {}
    std::unique_ptr<Handle, DeletePart<Handle>> m_handle;
};

// An atomic edit's change of the contents it receives. A failure leaves the file as it
// is and becomes the edit's result (ChangedOnDisk, EmptyName...).
using FileEdit = std::function<FileResult(std::string& bytes)>;

// Rewrites a file under the lock of its directory (the writers' lock of kLockFileName
// there, which every writer of ours on every computer takes): `edit` receives the current
// contents ("" for a missing file) and fails to leave the file alone. The new contents
// are written aside, in a temporary file of the same directory, and then replace the file
// atomically (fsync, rename, directory fsync) with the old owner, group and mode as far
// as the process may set them, so a crash or a full disk leaves the old file whole; the
// file is closed before the rename. A missing file appears only with its whole contents:
// the temporary is published under the name with link(), which never replaces, or where
// the file system has no links, with the rename that never replaces, or else (an SMB
// client) with a rename once the name is found free, under the lock. `edit` may run more
// than once (when a writer that takes no lock made the missing file first) and must
// depend only on what it receives.
// Refused, with the file unchanged and the reason given: a symbolic link as the last name
// (Link), anything but a regular file (NotRegularFile), a file without any write
// permission (ReadOnly, also for root) or one the effective user may not write
// (NoPermission), a file larger than kMaxFileBytes or a result that would be (TooLarge),
// a missing directory (MissingDirectory). The wait for other writers lasts kWritePatience
// in all (HeldByAnother after it). A full disk fails with DiskFull. Stale temporaries
// that a crashed writer left in the directory are removed on the way (closed first, and
// told from a live writer's by the writer's lock on it).
// With `createOnly` an existing file is left alone: NameTaken.
// On Windows the replacement keeps the file's attributes and creation time, and the new
// file is published by a rename that never replaces.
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

// Removes the directory at `path` when nothing is in it but its lock file, which goes
// with it; the system's failure otherwise (NameTaken while anything else is in it). A link
// as the last name is refused (Link), as is anything but a directory (NotDirectory).
FileResult RemoveEmptyDirectory(std::string_view path);

// Renames the directory `from` to `to` (path texts) without replacing anything: NameTaken
// when something has the name `to` (on Linux in any letter case, as on Windows). A link
// as `from`'s last name is refused (Link), as is anything but a directory (NotDirectory).
FileResult RenameDirectory(std::string_view from, std::string_view to);

// Copies the regular file at host path `fromHost` to host path `toHost`: the copy is
// written aside in the target's directory (with the source's mode, less the umask) and
// renamed to its name when whole, so a crash never leaves a part of it under the name.
// The source is opened without blocking; anything but a regular file fails.
FileResult CopyFileWhole(const std::string& fromHost, const std::string& toHost);

// True for the name of a temporary file of EditFileAtomically (not the lock file):
// directory searches never yield them, so no list offers one.
bool IsTemporaryName(std::string_view name);

// A temporary older than this whose writer's lock nobody holds is left over from a crash.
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
