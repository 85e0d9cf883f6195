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

// Creates one directory level. False when it exists already or cannot be made.
bool CreateOneDirectory(std::string_view path);

// True when `path` names an existing directory.
bool IsDirectory(std::string_view path);

// True when something (file, directory, link) exists at `path`.
bool PathExists(std::string_view path);

// True when the user this program runs as may write what `path` names as a save does: a
// file that has a write permission at all (a read-only one stays unchanged, also for an
// administrator) and that this user may write; a directory this user may make and
// rename files in. Nothing is opened for writing, nothing changes.
bool MayBeWritten(std::string_view path);

// The whole contents of a regular file of at most kMaxFileBytes (links followed);
// nullopt for anything else: missing, unreadable, a pipe, a device, too large.
std::optional<std::string> ReadFileBytes(std::string_view path);

// The same for a host path (UTF-8, "/"), with at most `limit` bytes.
std::optional<std::string> ReadHostFileBytes(const std::string& hostPath,
                                             std::size_t limit = kMaxFileBytes);

// A regular file opened for appending records with no sharing, created if missing.
class ExclusiveFile {
  public:
    // Waits up to `patience` while another process of ours holds the file. Refuses (and
    // creates nothing) when the last name is a symbolic link, when the file is not a
    // regular file, has no write permission at all (also for root) or may not be
    // written by the effective user.
    static std::optional<ExclusiveFile> Open(std::string_view path,
                                             std::chrono::milliseconds patience);
    ExclusiveFile(ExclusiveFile&& other) noexcept = default;
    ExclusiveFile& operator=(ExclusiveFile&& other) noexcept = default;
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;
    ~ExclusiveFile() = default;

    // Writes `bytes` at the end of the file with one write. A short write (a full disk)
    // is undone: the file is cut back to its length before, and the result is false.
    bool Append(std::string_view bytes);

  private:
    struct Handle;  // the open file, as the host system names it; each backend's
    explicit ExclusiveFile(Handle* handle) : m_handle(handle) {}
    std::unique_ptr<Handle, DeletePart<Handle>> m_handle;
};

// Rewrites a file under an exclusive lock: `edit` receives the current contents ("" for
// a missing file) and returns false to leave the file alone. The new contents are
// written aside, in a temporary file of the same directory, and then replace the file
// atomically (fsync, rename, directory fsync) with the old owner, group and mode as far
// as the process may set them, so a crash or a full disk leaves the old file whole. A
// missing file appears only with its whole contents: the temporary is published under
// the name with link(), which never replaces. `edit` may run more than once (when
// another writer made the missing file first) and must depend only on what it receives.
// Refused, with the file unchanged: a symbolic link as the last name, anything but a
// regular file, a file without any write permission (read-only, also for root) or one
// the effective user may not write, a file larger than kMaxFileBytes. The wait for
// other writers lasts kWritePatience in all. Stale temporaries that a crashed writer
// left in the directory are removed on the way. False when the file was not written.
// With `createOnly` an existing file is left alone and the result is false.
// On Windows the replacement keeps the file's attributes and creation time, the new file
// is published by a rename that never replaces, and the writers of one directory take
// turns through a lock file of the directory (".kestrovin-lock", deleted by the system
// when its holder closes it or dies): the system renames over no file that is open.
bool EditFileAtomically(std::string_view path, const std::function<bool(std::string&)>& edit,
                        bool createOnly = false);

// Copies the regular file at host path `fromHost` to host path `toHost`: the copy is
// written aside in the target's directory (with the source's mode, less the umask) and
// renamed to its name when whole, so a crash never leaves a part of it under the name.
// The source is opened without blocking; anything but a regular file fails.
bool CopyFileWhole(const std::string& fromHost, const std::string& toHost);

// True for the name of a temporary file of EditFileAtomically: directory searches never
// yield them, so no list offers one.
bool IsTemporaryName(std::string_view name);

// A temporary older than this and not held by its writer is left over from a crash.
inline constexpr std::chrono::minutes kStaleTemporaryAge{10};

// Test seam: counts the writes, fsyncs and renames made by EditFileAtomically and
// ExclusiveFile, and makes the n-th one of a kind (counted from the last reset) fail; a
// failed write writes half of its bytes first, as a full disk does.
enum class FileOp { Write, Fsync, Rename };
void ResetFileOps();
int FileOpCount(FileOp op);
void FailFileOp(FileOp op, int nth);

}  // namespace platform

KESTROVIN_PART(platform::ExclusiveFile::Handle);
