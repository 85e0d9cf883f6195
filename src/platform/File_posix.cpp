#include "platform/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>

#include "platform/FileDescriptor_posix.h"
#include "platform/FileShared.h"
#include "platform/PartOps.h"
#include "platform/PathMap.h"
#include "platform/Text.h"

namespace platform {
namespace {

using Reason = FileFailure::Reason;

// Opens a path text: first by the exact names, then, when a name is missing, through
// the case-insensitive resolution. A file is created (O_CREAT) only after both failed to
// find it, so "USER.LCFG" writes the existing "user.lcfg". Sets `host` to the path used.
// Every open is non-blocking: a pipe or a device must not stop the program. A path text
// that names no host path fails with ENAMETOOLONG (too long to be a path) or ENOENT (a
// drive that is not mapped), `host` left empty.
UniqueFd OpenPath(std::string_view path, int flags, mode_t mode, std::string* host = nullptr) {
    flags |= O_NONBLOCK | O_CLOEXEC;
    auto direct = HostPath(path);
    if (!direct) {
        errno = FullPathName(path) ? ENOENT : ENAMETOOLONG;
        return UniqueFd();
    }
    int fd = open(direct->c_str(), flags & ~O_CREAT, mode);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        if (auto resolved = ResolveHostPath(path))
            direct = std::move(resolved);
        fd = open(direct->c_str(), flags, mode);
    }
    if (host)
        *host = *direct;
    return UniqueFd(fd);
}

// One write; the seam makes it fail as a full disk does, after half of the bytes.
ssize_t WriteOnce(int fd, std::string_view bytes) {
    if (InjectedFailure(FileOp::Write)) {
        (void)!write(fd, bytes.data(), bytes.size() / 2);
        errno = ENOSPC;
        return -1;
    }
    return write(fd, bytes.data(), bytes.size());
}

// One write at `offset`, with the same seam.
ssize_t WriteOnceAt(int fd, std::string_view bytes, off_t offset) {
    if (InjectedFailure(FileOp::Write)) {
        (void)!pwrite(fd, bytes.data(), bytes.size() / 2, offset);
        errno = ENOSPC;
        return -1;
    }
    return pwrite(fd, bytes.data(), bytes.size(), offset);
}

// False with errno set when a write failed.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = WriteOnce(fd, bytes);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool Sync(int fd) {
    if (InjectedFailure(FileOp::Fsync)) {
        errno = EIO;
        return false;
    }
    return fsync(fd) == 0;
}

FileFailure Failure(Reason reason, int code = 0) {
    return {reason, code};
}

using Clock = std::chrono::steady_clock;

// The writers' lock is a byte-range lock of an open file description: the kind an SMB
// server enforces between its clients and against its own processes (Samba takes its
// clients' locks as such locks of its files), and the kind Wine's server takes for the
// Windows program's LockFileEx, so the Linux program, the Windows program and any SMB
// client exclude each other. Closing the file releases it, so does a crash.
struct flock WriterRange(short type) {
    struct flock range {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(kWriterLockOffset);
    range.l_len = 1;
    return range;
}

// Takes the writer's lock of the file open (for writing) at `fd` if it is free now; false
// with errno set otherwise (EAGAIN or EACCES while another holds it).
bool TryLockWriterRange(int fd) {
    struct flock range = WriterRange(F_WRLCK);
    return fcntl(fd, F_OFD_SETLK, &range) == 0;
}

// Takes the writer's lock, waiting until `deadline` (HeldByAnother after it). Asked again
// and again rather than waited for in the kernel: a wait there has no deadline, and a
// network client may not wait there at all.
FileResult LockWriterRange(int fd, Clock::time_point deadline) {
    for (;;) {
        if (TryLockWriterRange(fd))
            return {};
        const int error = errno;
        if (error != EAGAIN && error != EACCES && error != EINTR)
            return FailureOfErrno(error, {});
        if (Clock::now() >= deadline)
            return Failure(Reason::HeldByAnother, EWOULDBLOCK);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// True when another process holds the writer's lock of the file open at `fd`.
bool WriterRangeHeld(int fd) {
    struct flock range = WriterRange(F_WRLCK);
    return fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

std::string DirName(const std::string& host) {
    const std::size_t slash = host.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return host.substr(0, slash);
}

// What names the file at `host` for a call relative to the directory open at `dirFd`:
// its last name, or the whole path for AT_FDCWD.
const char* NameAt(int dirFd, const std::string& host) {
    if (dirFd == AT_FDCWD)
        return host.c_str();
    const std::size_t slash = host.rfind('/');
    return host.c_str() + (slash == std::string::npos ? 0 : slash + 1);
}

// The temporaries of one process are told apart by its id and a counter; O_EXCL settles
// any clash with a name another process chose.
std::atomic<unsigned long long> g_temporaryCounter{0};

// A temporary file in `dir` for a new version of a file, with the mode a new file gets
// (0666 less the umask, default ACLs applied) and locked while it is being written, so
// that no other writer takes it for the leftover of a crash. Empty with errno set when
// none could be made.
UniqueFd CreateTemporary(const std::string& dir, std::string& name, mode_t mode = 0666,
                         int dirFd = AT_FDCWD) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto stamp = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        char tail[64];
        std::snprintf(tail, sizeof tail, "%x-%llx-%llx", static_cast<unsigned>(getpid()),
                      ++g_temporaryCounter, stamp & 0xFFFFFF);
        name = dir + "/" + std::string(kTemporaryPrefix) + tail;
        UniqueFd fd(openat(dirFd, NameAt(dirFd, name),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd) {
            TryLockWriterRange(fd.Get());
            return fd;
        }
        if (errno != EEXIST)
            return UniqueFd();
    }
    return UniqueFd();
}

// Why no temporary could be made in `dir` (errno): nothing missing there but the
// directory itself.
FileFailure TemporaryFailure(const std::string& dir) {
    const int error = errno;
    if (error == ENOENT)
        return Failure(Reason::MissingDirectory, error);
    return FailureOfErrno(error, dir);
}

// One read of the directory open at `dirFd`, taken under its lock. With `removeStale`,
// removes the temporaries that crashed writers left: regular files with our prefix,
// older than kStaleTemporaryAge, whose writer's lock no live writer holds. With `name` (a
// UTF-8 name missing with that exact case), finds the one entry equal to it without
// regard to case, as the path resolution does.
std::optional<std::string> SweepDirectory(int dirFd, const std::string* name = nullptr,
                                          bool removeStale = true) {
    const int listed = dup(dirFd);
    if (listed < 0)
        return std::nullopt;
    const UniqueDir d(fdopendir(listed));
    if (!d) {
        close(listed);
        return std::nullopt;
    }
    rewinddir(d.get());
    const std::string wanted = name ? Utf8ToCp1251(*name) : std::string();
    std::optional<std::string> found;
    bool ambiguous = false;
    const std::time_t oldest =
        std::time(nullptr) -
        std::chrono::duration_cast<std::chrono::seconds>(kStaleTemporaryAge).count();
    while (dirent* e = readdir(d.get())) {
        if (name && FitsCp1251(e->d_name) && EqualsNoCaseCp1251(Utf8ToCp1251(e->d_name), wanted)) {
            // "玩家" would read as "??" and be found by any other name that does.
            ambiguous = ambiguous || found.has_value();
            found = e->d_name;
        }
        if (!removeStale || !IsTemporaryName(e->d_name))
            continue;
        struct stat named;
        if (fstatat(dirFd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(named.st_mode) || named.st_mtime > oldest)
            continue;
        struct stat looked;
        {
            const UniqueFd fd(
                openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            if (!fd || WriterRangeHeld(fd.Get()) || fstat(fd.Get(), &looked) != 0)
                continue;
        }  // closed before the removal: a share's client removes no file that is open
        // The name must still be the file looked at: another cleaner may have been first.
        if (fstatat(dirFd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == looked.st_dev && named.st_ino == looked.st_ino)
            unlinkat(dirFd, e->d_name, 0);
    }
    if (ambiguous)
        return std::nullopt;
    return found;
}

// Writes the finished contents into a temporary and closes it; the temporary is gone
// again when anything failed.
FileResult WriteTemporary(UniqueFd& out, const std::string& temp, std::string_view bytes,
                          int dirFd = AT_FDCWD) {
    const bool written = WriteAll(out.Get(), bytes) && Sync(out.Get());
    const int error = errno;
    // Closing releases the writer's lock; the fresh modification time keeps the file
    // from looking stale for the moment until it is published.
    out.Reset();
    if (written)
        return {};
    unlinkat(dirFd, NameAt(dirFd, temp), 0);
    return FailureOfErrno(error, temp);
}

FileResult SyncDirectory(const std::string& dir) {
    UniqueFd dirFd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd || !Sync(dirFd.Get()))
        return LastFailure(dir);
    return {};
}

// A directory held open while a file in it changes: every step names its files by their
// names in it, so that a share's client looks the directory's path up once for the whole
// change rather than for each step (the lock, the file, the temporary, the link, the
// sync), each a round trip to the server.
struct OpenDirectory {
    UniqueFd fd;
    std::string host;
};

FileResult SyncDirectory(const OpenDirectory& dir) {
    if (!Sync(dir.fd.Get()))
        return LastFailure(dir.host);
    return {};
}

// Why a path text names no host path: too long to be a path, or a drive not mapped.
FileFailure UnmappedFailure(std::string_view path) {
    return FullPathName(path) ? Failure(Reason::MissingDirectory, ENOENT)
                              : Failure(Reason::BadPath, ENAMETOOLONG);
}

// The host path of what exists at a path text, or where it would be; the failure when
// the text names no host path.
std::optional<std::string> HostOf(std::string_view path, FileFailure& failure) {
    if (auto existing = ExistingHostPath(path))
        return existing;
    if (auto resolved = ResolveHostPath(path))
        return resolved;
    failure = UnmappedFailure(path);
    return std::nullopt;
}

// Gives a finished temporary the name `host` unless something has that name already
// (NameTaken then). Called under the directory's lock.
FileResult PublishNew(const OpenDirectory& dir, const std::string& temp, const std::string& host) {
    const int at = dir.fd.Get();
    const char* tempName = NameAt(at, temp);
    const char* name = NameAt(at, host);
    if (InjectedFailure(FileOp::Rename)) {
        unlinkat(at, tempName, 0);
        return Failure(Reason::SystemError, EIO);
    }
    int made = linkat(at, tempName, at, name, 0);
    if (made != 0 && (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS)) {
        // A file system without hard links: the rename that never replaces.
        made = renameat2(at, tempName, at, name, RENAME_NOREPLACE);
        if (made != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // Nor that (an SMB client): the name is found free and then the temporary
            // renamed to it, both under the directory's lock, so no writer of ours comes
            // between them. A writer that takes no lock (an older editor, a copy made by
            // hand) may still make the name in that moment, and the rename then replaces
            // what it made.
            struct stat st;
            if (fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                errno = EEXIST;
            else if (errno == ENOENT)
                made = renameat(at, tempName, at, name);
        }
        if (made == 0)
            return {};
    }
    const int error = errno;
    unlinkat(at, tempName, 0);
    if (made == 0)
        return {};
    return FailureOfErrno(error, host);
}

// The contents of an opened file (see ReadWhole); the open's failure when it did not
// open.
FileBytes ReadOpened(const UniqueFd& fd, const std::string& host, std::size_t limit) {
    if (!fd)
        return LastFailure(host);
    std::string bytes;
    if (FileResult read = ReadWhole(fd.Get(), bytes, limit); !read)
        return read.Failure();
    return bytes;
}

// Why a file at `host` could not be opened for writing with `error`: a file that has no
// write permission at all is read-only, whoever asks.
FileFailure WriteOpenFailure(int error, const std::string& host) {
    struct stat st;
    if (error == EACCES && !host.empty() && lstat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        (st.st_mode & 0222) == 0)
        return Failure(Reason::ReadOnly, error);
    return FailureOfErrno(error, host);
}

// Who may write a directory may take its lock: a new lock file gets the directory's group
// and its read and write bits, whatever the umask of the writer that made it.
void ShareLikeDirectory(int fd, int dirFd) {
    struct stat st;
    if (fstat(dirFd, &st) != 0)
        return;
    (void)!fchown(fd, static_cast<uid_t>(-1), st.st_gid);
    (void)!fchmod(fd, st.st_mode & 0666);
}

// The lock of the writers of the directory `dir` (a host path): the writer's lock of its
// lock file, made where it is missing, waited for until `deadline`. The lock file is
// never removed, so every writer locks the same file however often the files beside it
// are replaced.
FileOutcome<UniqueFd> LockDirectory(const OpenDirectory& dir, Clock::time_point deadline) {
    const std::string name = dir.host + "/" + std::string(kLockFileName);
    const std::string local(kLockFileName);
    const int at = dir.fd.Get();
    constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    UniqueFd fd(openat(at, local.c_str(), kFlags));
    if (!fd && errno == ENOENT) {
        fd = UniqueFd(openat(at, local.c_str(), kFlags | O_CREAT | O_EXCL, 0666));
        if (fd)
            ShareLikeDirectory(fd.Get(), at);
        else if (errno == EEXIST)
            fd = UniqueFd(openat(at, local.c_str(), kFlags));
    }
    if (!fd) {
        const int error = errno;
        return error == ENOENT ? Failure(Reason::MissingDirectory, error)
                               : FailureOfErrno(error, name);
    }
    if (!IsRegularFile(fd.Get()))
        return Failure(Reason::NotRegularFile);
    if (FileResult locked = LockWriterRange(fd.Get(), deadline); !locked)
        return locked.Failure();
    return fd;
}

// The steps of an atomic edit.

// A share's client refuses to rename over or remove a file that a program holds open
// without letting it be deleted (a sharing violation on Windows' and Samba's side,
// EBUSY here), and smbnetfs keeps its own handle a moment after the program closed the
// file. The step is asked again until `deadline`; past it the file is held by another.
// smbnetfs answers a rename over a file it could not delete first with EEXIST, which a
// rename that replaces has no other cause for: `heldToo` names it for such a rename.
template <typename Step>
int UnlessHeld(Clock::time_point deadline, const Step& step, int heldToo = EBUSY) {
    for (;;) {
        const int done = step();
        if (done == 0 || (errno != EBUSY && errno != heldToo))
            return done;
        if (Clock::now() >= deadline) {
            errno = EWOULDBLOCK;
            return done;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

enum class Target { Opened, Missing, Refused };

constexpr int kTargetFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// Opens the file at `path` (`host` receives its host path). It is opened for writing so
// that the kernel checks the effective user's permission, though it is never written
// through this descriptor. Missing: nothing is there yet, and `host` names where the file
// is to be; Refused: a link, a socket, no permission, as `failure` says.
Target OpenTarget(std::string_view path, UniqueFd& target, std::string& host,
                  FileFailure& failure) {
    target = OpenPath(path, kTargetFlags & ~(O_NONBLOCK | O_CLOEXEC), 0, &host);
    if (target)
        return Target::Opened;
    const int error = errno;
    if (error == ENOENT && !host.empty())
        return Target::Missing;
    failure = WriteOpenFailure(error, host);
    return Target::Refused;
}

// Why a file opened for a change may not be changed: not a regular file, no write
// permission at all (read-only, as the attribute on Windows). `held` receives its status.
std::optional<FileFailure> Unwritable(const UniqueFd& target, struct stat& held) {
    if (!IsRegularFile(target.Get(), &held))
        return Failure(Reason::NotRegularFile);
    if ((held.st_mode & 0222) == 0)
        return Failure(Reason::ReadOnly);
    return std::nullopt;
}

// A file to change, opened under the lock of its directory, which stays taken while the
// change lasts; the file itself is closed before anything is renamed over it or removed,
// as a share's client (and Windows) replaces or removes no file that is open.
struct LockedTarget {
    OpenDirectory dir;
    UniqueFd lock;
    UniqueFd file;     // none: nothing has the name
    std::string host;  // the file's host path, in `dir`
    bool swept = false;  // the crashed writers' temporaries are gone from `dir` already
    Clock::time_point deadline;  // of the wait for the lock and for the file's holders
};

// Opens the file of `locked` in its open directory, as OpenTarget does: the exact name,
// then the one entry equal to it in another letter case, so "USER.LCFG" writes the
// existing "user.lcfg". That search is the directory's one read, which also sweeps its
// stale temporaries when `underLock`.
Target OpenTargetIn(LockedTarget& locked, bool underLock, FileFailure& failure) {
    const int at = locked.dir.fd.Get();
    locked.file = UniqueFd(openat(at, NameAt(at, locked.host), kTargetFlags));
    if (locked.file)
        return Target::Opened;
    int error = errno;
    if (error == ENOENT) {
        const std::string name = NameAt(at, locked.host);
        const std::optional<std::string> other = SweepDirectory(at, &name, underLock);
        locked.swept = underLock;
        if (!other || *other == name)
            return Target::Missing;
        locked.host = locked.dir.host + "/" + *other;
        locked.file = UniqueFd(openat(at, other->c_str(), kTargetFlags));
        if (locked.file)
            return Target::Opened;
        error = errno;
        if (error == ENOENT)
            return Target::Missing;
    }
    failure = WriteOpenFailure(error, locked.host);
    return Target::Refused;
}

// Takes the lock of the directory the file at `path` is in (or is to be in) and opens the
// file under it; the wait lasts until `deadline`. What is wrong with the file itself
// (read-only, a link, no permission) is said before what keeps the lock from being taken.
FileOutcome<LockedTarget> OpenLocked(std::string_view path, Clock::time_point deadline) {
    const auto exact = HostPath(path);
    if (!exact)
        return UnmappedFailure(path);
    constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    LockedTarget locked;
    locked.deadline = deadline;
    locked.host = *exact;
    locked.dir.host = DirName(*exact);
    locked.dir.fd = UniqueFd(open(locked.dir.host.c_str(), kDirFlags));
    if (!locked.dir.fd && (errno == ENOENT || errno == ENOTDIR)) {
        // A directory that exists in another letter case.
        const auto resolved = ResolveHostPath(path);
        if (resolved && DirName(*resolved) != locked.dir.host) {
            locked.host = *resolved;
            locked.dir.host = DirName(*resolved);
            locked.dir.fd = UniqueFd(open(locked.dir.host.c_str(), kDirFlags));
        }
    }
    if (!locked.dir.fd) {
        const int error = errno;
        UniqueFd target;
        std::string host;
        FileFailure failure;
        if (OpenTarget(path, target, host, failure) == Target::Refused)
            return failure;
        return error == ENOENT ? Failure(Reason::MissingDirectory, error)
                               : FailureOfErrno(error, locked.dir.host);
    }
    FileFailure failure;
    auto lock = LockDirectory(locked.dir, deadline);
    if (!lock) {
        if (OpenTargetIn(locked, false, failure) == Target::Refused)
            return failure;
        return lock.Failure();
    }
    locked.lock = std::move(*lock);
    if (OpenTargetIn(locked, true, failure) == Target::Refused)
        return failure;
    return locked;
}

// Reads the opened file of `target` whole, if it may be changed (`held` receives its
// status), and closes it: a share's client renames over or removes no file that is open.
FileResult ReadAndClose(LockedTarget& target, struct stat& held, std::string& bytes) {
    if (auto unwritable = Unwritable(target.file, held))
        return *unwritable;
    if (FileResult read = ReadWhole(target.file.Get(), bytes, kMaxFileBytes); !read)
        return read;
    target.file.Reset();
    return {};
}

// A temporary beside the file of `target` for its new version, once the directory's
// stale temporaries are gone; `temp` receives its host path.
UniqueFd TemporaryFor(const LockedTarget& target, std::string& temp) {
    if (!target.swept)
        SweepDirectory(target.dir.fd.Get());
    return CreateTemporary(target.dir.host, temp, 0666, target.dir.fd.Get());
}

// Makes the missing file of `target` with what `edit` makes of no contents: written
// aside, then given the name only if nothing has it meanwhile (NameTaken then).
FileResult CreateWhole(const LockedTarget& target, const FileEdit& edit) {
    std::string bytes;
    if (FileResult edited = EditWithinReadLimit(edit, bytes); !edited)
        return edited;
    const int at = target.dir.fd.Get();
    std::string temp;
    UniqueFd out = TemporaryFor(target, temp);
    if (!out)
        return TemporaryFailure(target.dir.host);
    if (FileResult written = WriteTemporary(out, temp, bytes, at); !written)
        return written;
    if (FileResult published = PublishNew(target.dir, temp, target.host); !published)
        return published;
    return SyncDirectory(target.dir);
}

// Replaces the file of `target`, whose status was `held`, with `bytes`: written aside
// with its owner, group and mode, renamed over it, the directory synced.
FileResult ReplaceWhole(const LockedTarget& target, const struct stat& held,
                        std::string_view bytes) {
    const int at = target.dir.fd.Get();
    std::string temp;
    UniqueFd out = TemporaryFor(target, temp);
    if (!out)
        return TemporaryFailure(target.dir.host);
    // The owner's and group's file stays theirs where we may say so (root may; a member of
    // the group may keep the group); the mode always.
    if (fchown(out.Get(), held.st_uid, held.st_gid) != 0)
        (void)!fchown(out.Get(), static_cast<uid_t>(-1), held.st_gid);
    if (fchmod(out.Get(), held.st_mode & 07777) != 0) {
        const FileFailure failure = LastFailure(temp);
        out.Reset();
        unlinkat(at, NameAt(at, temp), 0);
        return failure;
    }
    if (FileResult written = WriteTemporary(out, temp, bytes, at); !written)
        return written;
    if (InjectedFailure(FileOp::Rename)) {
        unlinkat(at, NameAt(at, temp), 0);
        return Failure(Reason::SystemError, EIO);
    }
    const auto renamed = [&] { return renameat(at, NameAt(at, temp), at, NameAt(at, target.host)); };
    if (UnlessHeld(target.deadline, renamed, EEXIST) != 0) {
        const FileFailure failure = LastFailure(target.host);
        unlinkat(at, NameAt(at, temp), 0);
        return failure;
    }
    return SyncDirectory(target.dir);
}

}  // namespace

struct ExclusiveFile::Handle {
    UniqueFd fd;
};

bool FileCanBeOpened(std::string_view path) {
    UniqueFd fd = OpenPath(path, O_RDONLY, 0);
    if (!fd || !IsRegularFile(fd.Get()))
        return false;
    // Held exclusively: by a program that locks the whole file, or by a writer of ours (a
    // log's record, a temporary being written), here or through a share's server.
    return flock(fd.Get(), LOCK_SH | LOCK_NB) == 0 && !WriterRangeHeld(fd.Get());
}

FileResult CreateOneDirectory(std::string_view path) {
    auto host = HostPath(path);
    if (!host)
        return UnmappedFailure(path);
    if (mkdir(host->c_str(), 0777) == 0)
        return {};
    if (errno != ENOENT)
        return LastFailure(*host);
    // A parent that exists in another letter case.
    auto resolved = ResolveHostPath(path);
    if (resolved && *resolved != *host) {
        if (mkdir(resolved->c_str(), 0777) == 0)
            return {};
        return LastFailure(*resolved);
    }
    return Failure(Reason::MissingDirectory, ENOENT);
}

bool IsDirectory(std::string_view path) {
    auto host = HostPath(path);
    struct stat st;
    if (host && stat(host->c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    host = ResolveHostPath(path);
    return host && stat(host->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(std::string_view path) {
    struct stat st;
    auto host = HostPath(path);
    if (host && lstat(host->c_str(), &st) == 0)
        return true;
    host = ResolveHostPath(path);
    return host && lstat(host->c_str(), &st) == 0;
}

bool MayBeWritten(std::string_view path) {
    auto host = HostPath(path);
    struct stat st;
    if (!host || stat(host->c_str(), &st) != 0) {
        host = ResolveHostPath(path);
        if (!host || stat(host->c_str(), &st) != 0)
            return false;
    }
    return MayWriteAt(AT_FDCWD, host->c_str(), S_ISDIR(st.st_mode), [&st] { return &st; });
}

FileBytes ReadFileBytes(std::string_view path) {
    std::string host;
    UniqueFd fd = OpenPath(path, O_RDONLY, 0, &host);
    return ReadOpened(fd, host, kMaxFileBytes);
}

FileBytes ReadHostFileBytes(const std::string& hostPath, std::size_t limit) {
    UniqueFd fd(open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    return ReadOpened(fd, hostPath, limit);
}

FileOutcome<ExclusiveFile> ExclusiveFile::Open(std::string_view path,
                                               std::chrono::milliseconds patience) {
    // The kernel checks the effective user's write permission at the open; a file
    // without any write bit stays unchanged for root as well. Read too, for the last byte
    // of a record before; never O_APPEND, whose end is the client's idea of it.
    std::string host;
    UniqueFd fd = OpenPath(path, O_RDWR | O_CREAT | O_NOFOLLOW, 0666, &host);
    if (!fd)
        return WriteOpenFailure(errno, host);
    struct stat st;
    if (!IsRegularFile(fd.Get(), &st))
        return Failure(Reason::NotRegularFile);
    if ((st.st_mode & 0222) == 0)
        return Failure(Reason::ReadOnly);
    if (FileResult locked = LockWriterRange(fd.Get(), Clock::now() + patience); !locked)
        return locked.Failure();
    return ExclusiveFile(new Handle{std::move(fd)});
}

FileResult ExclusiveFile::Append(std::string_view bytes) {
    if (!m_handle)
        return Failure(Reason::SystemError, EBADF);
    const int fd = m_handle->fd.Get();
    // The end as the file's server has it, asked under the lock: every other writer of
    // ours, here or on another computer, waits for it, so nothing lands there meanwhile.
    struct stat before;
    if (fstat(fd, &before) != 0)
        return LastFailure({});
    const off_t end = before.st_size;
    // A writer that died in the middle of its record left a line unfinished: this record
    // starts on a line of its own instead of glued to it.
    std::string record;
    if (end > 0) {
        char last = '\n';
        if (pread(fd, &last, 1, end - 1) != 1)
            return LastFailure({});
        if (last != '\n') {
            record.reserve(bytes.size() + 1);
            record = '\n';
            record += bytes;
            bytes = record;
        }
    }
    // One write, so a record is never split around another writer's; a torn one is cut
    // off again, so the next record does not glue onto it.
    ssize_t n;
    do {
        n = WriteOnceAt(fd, bytes, end);
    } while (n < 0 && errno == EINTR);
    if (n >= 0 && static_cast<std::size_t>(n) == bytes.size())
        return {};
    int error = errno;
    if (n >= 0) {
        // A short write says nothing of why; the write of the rest does (a full disk),
        // and is cut off with the rest.
        const std::string_view rest = bytes.substr(static_cast<std::size_t>(n));
        error = pwrite(fd, rest.data(), rest.size(), end + n) < 0 ? errno : EIO;
    }
    (void)!ftruncate(fd, end);
    return FailureOfErrno(error, {});
}

FileResult EditFile(std::string_view path, const FileEdit& edit, EditMode mode) {
    // The deadline, not a count of attempts, bounds the wait under any contention.
    const auto deadline = Clock::now() + kWritePatience;
    for (;;) {
        auto target = OpenLocked(path, deadline);
        if (!target)
            return target.Failure();
        if (!target->file) {
            if (mode == EditMode::ReplaceOnly)
                return FailureOfErrno(ENOENT, target->host);
            FileResult made = CreateWhole(*target, edit);
            if (made || made.Failure().reason != Reason::NameTaken || mode == EditMode::CreateOnly)
                return made;
            // Made meanwhile by a writer that takes no lock: edit what it wrote.
            if (Clock::now() >= deadline)
                return Failure(Reason::HeldByAnother, EWOULDBLOCK);
            continue;
        }
        if (mode == EditMode::CreateOnly)
            return Failure(Reason::NameTaken, EEXIST);
        struct stat held;
        std::string bytes;
        if (FileResult read = ReadAndClose(*target, held, bytes); !read)
            return read;
        if (FileResult edited = EditWithinReadLimit(edit, bytes); !edited)
            return edited;
        return ReplaceWhole(*target, held, bytes);
    }
}

FileResult RemoveFileIfUnchanged(std::string_view path, std::string_view expected) {
    auto target = OpenLocked(path, Clock::now() + kWritePatience);
    if (!target)
        return target.Failure();
    if (!target->file)
        return FailureOfErrno(ENOENT, target->host);
    struct stat held;
    std::string bytes;
    if (FileResult read = ReadAndClose(*target, held, bytes); !read)
        return read;
    if (bytes != expected)
        return Failure(Reason::ChangedOnDisk);
    const int at = target->dir.fd.Get();
    if (UnlessHeld(target->deadline,
                   [&] { return unlinkat(at, NameAt(at, target->host), 0); }) != 0)
        return LastFailure(target->host);
    return SyncDirectory(target->dir);
}

FileResult RemoveEmptyDirectory(std::string_view path) {
    FileFailure failure;
    const auto host = HostOf(path, failure);
    if (!host)
        return failure;
    struct stat st;
    if (lstat(host->c_str(), &st) != 0)
        return LastFailure(*host);
    if (S_ISLNK(st.st_mode))
        return Failure(Reason::Link, ELOOP);
    if (!S_ISDIR(st.st_mode))
        return Failure(Reason::NotDirectory, ENOTDIR);
    if (rmdir(host->c_str()) == 0)
        return SyncDirectory(DirName(*host));
    if (errno != ENOTEMPTY && errno != EEXIST)
        return LastFailure(*host);
    // Only its lock file left: that goes first, the directory after it.
    {
        const UniqueDir d(opendir(host->c_str()));
        if (!d)
            return LastFailure(*host);
        while (const dirent* e = readdir(d.get())) {
            const std::string_view name = e->d_name;
            if (name != "." && name != ".." && name != kLockFileName)
                return Failure(Reason::NameTaken, ENOTEMPTY);
        }
    }
    const std::string lock = *host + "/" + std::string(kLockFileName);
    if (unlink(lock.c_str()) != 0 && errno != ENOENT)
        return LastFailure(lock);
    if (rmdir(host->c_str()) != 0)
        return LastFailure(*host);
    return SyncDirectory(DirName(*host));
}

FileResult RenameDirectory(std::string_view from, std::string_view to) {
    FileFailure failure;
    const auto fromHost = HostOf(from, failure);
    if (!fromHost)
        return failure;
    struct stat st;
    if (lstat(fromHost->c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Failure(Reason::MissingDirectory, errno);
        return LastFailure({});
    }
    if (S_ISLNK(st.st_mode))
        return Failure(Reason::Link, ELOOP);
    if (!S_ISDIR(st.st_mode))
        return Failure(Reason::NotDirectory, ENOTDIR);
    // A name that exists in another letter case is taken too, as on Windows' disks.
    if (ExistingHostPath(to))
        return Failure(Reason::NameTaken, EEXIST);
    const auto toHost = HostOf(to, failure);
    if (!toHost)
        return failure;
    if (renameat2(AT_FDCWD, fromHost->c_str(), AT_FDCWD, toHost->c_str(), RENAME_NOREPLACE) == 0)
        return SyncDirectory(DirName(*toHost));
    if (errno != EINVAL && errno != ENOSYS)
        return LastFailure(*toHost);
    // A file system without the rename that never replaces: an empty directory of our own
    // holds the name, and a rename may replace only that.
    if (mkdir(toHost->c_str(), 0700) != 0)
        return LastFailure(*toHost);
    if (rename(fromHost->c_str(), toHost->c_str()) != 0) {
        const FileFailure renamed = LastFailure(*toHost);
        rmdir(toHost->c_str());
        return renamed;
    }
    return SyncDirectory(DirName(*toHost));
}

FileResult CopyFileWhole(const std::string& fromHost, const std::string& toHost) {
    UniqueFd in(open(fromHost.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!in)
        return LastFailure(fromHost);
    struct stat st;
    if (!IsRegularFile(in.Get(), &st))
        return Failure(Reason::NotRegularFile);
    const std::string dir = DirName(toHost);
    std::string temp;
    UniqueFd out = CreateTemporary(dir, temp, st.st_mode & 0777);
    if (!out)
        return TemporaryFailure(dir);
    std::string buffer(1 << 16, '\0');
    for (;;) {
        const ssize_t n = read(in.Get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (n > 0 && !WriteAll(out.Get(), std::string_view(buffer.data(), n)))) {
            const FileFailure failure = LastFailure(temp);
            out.Reset();
            unlink(temp.c_str());
            return failure;
        }
        if (n == 0)
            break;
    }
    if (FileResult written = WriteTemporary(out, temp, {}); !written)
        return written;
    if (rename(temp.c_str(), toHost.c_str()) != 0) {
        const FileFailure failure = LastFailure(toHost);
        unlink(temp.c_str());
        return failure;
    }
    return {};
}

}  // namespace platform

KESTROVIN_PART_OPS(platform::ExclusiveFile::Handle);
