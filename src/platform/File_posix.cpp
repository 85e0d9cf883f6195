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

// Takes an exclusive lock, waiting until `deadline` (HeldByAnother after it); a lock held
// by a crashed process is released by the kernel, so waiting is bounded by the holders
// that are alive.
FileResult LockExclusive(int fd, Clock::time_point deadline) {
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return {};
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR)
            return FailureOfErrno(error, {});
        if (Clock::now() >= deadline)
            return Failure(Reason::HeldByAnother, EWOULDBLOCK);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string DirName(const std::string& host) {
    const std::size_t slash = host.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return host.substr(0, slash);
}

// The temporaries of one process are told apart by its id and a counter; O_EXCL settles
// any clash with a name another process chose.
std::atomic<unsigned long long> g_temporaryCounter{0};

// A temporary file in `dir` for a new version of a file, with the mode a new file gets
// (0666 less the umask, default ACLs applied) and locked while it is being written, so
// that no other writer takes it for the leftover of a crash. Empty with errno set when
// none could be made.
UniqueFd CreateTemporary(const std::string& dir, std::string& name, mode_t mode = 0666) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto stamp = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        char tail[64];
        std::snprintf(tail, sizeof tail, "%x-%llx-%llx", static_cast<unsigned>(getpid()),
                      ++g_temporaryCounter, stamp & 0xFFFFFF);
        name = dir + "/" + std::string(kTemporaryPrefix) + tail;
        UniqueFd fd(open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd) {
            flock(fd.Get(), LOCK_EX | LOCK_NB);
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

// Removes the temporaries that crashed writers left in `dir`: regular files with our
// prefix, older than kStaleTemporaryAge, that no live writer holds.
void RemoveStaleTemporaries(const std::string& dir) {
    const UniqueDir d(opendir(dir.c_str()));
    if (!d)
        return;
    const std::time_t oldest =
        std::time(nullptr) -
        std::chrono::duration_cast<std::chrono::seconds>(kStaleTemporaryAge).count();
    while (dirent* e = readdir(d.get())) {
        if (!IsTemporaryName(e->d_name))
            continue;
        struct stat named;
        if (fstatat(dirfd(d.get()), e->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(named.st_mode) || named.st_mtime > oldest)
            continue;
        UniqueFd fd(
            openat(dirfd(d.get()), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat held;
        if (!fd || flock(fd.Get(), LOCK_EX | LOCK_NB) != 0 || fstat(fd.Get(), &held) != 0)
            continue;
        // The name must still be the file we hold: another cleaner may have been first.
        if (fstatat(dirfd(d.get()), e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            unlinkat(dirfd(d.get()), e->d_name, 0);
    }
}

// Writes the finished contents into a temporary and closes it; the temporary is gone
// again when anything failed.
FileResult WriteTemporary(UniqueFd& out, const std::string& temp, std::string_view bytes) {
    const bool written = WriteAll(out.Get(), bytes) && Sync(out.Get());
    const int error = errno;
    // Closing releases the writer's lock; the fresh modification time keeps the file
    // from looking stale for the moment until it is published.
    out.Reset();
    if (written)
        return {};
    unlink(temp.c_str());
    return FailureOfErrno(error, temp);
}

FileResult SyncDirectory(const std::string& dir) {
    UniqueFd dirFd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dirFd || !Sync(dirFd.Get()))
        return LastFailure(dir);
    return {};
}

// Gives a finished temporary the name `host` unless something has that name already
// (NameTaken then).
FileResult PublishNew(const std::string& temp, const std::string& host) {
    if (InjectedFailure(FileOp::Rename)) {
        unlink(temp.c_str());
        return Failure(Reason::SystemError, EIO);
    }
    int made = link(temp.c_str(), host.c_str());
    if (made != 0 && (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS)) {
        // A file system without hard links: the rename that never replaces.
        made = renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, host.c_str(), RENAME_NOREPLACE);
        if (made == 0)
            return {};
    }
    const int error = errno;
    unlink(temp.c_str());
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

bool OpenedBy(int fd, const std::string& host) {
    struct stat held, named;
    return fstat(fd, &held) == 0 && lstat(host.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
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

// The steps of an atomic edit.

enum class Target { Opened, Missing, Refused };

// Opens the file at `path` (`host` receives its host path). It is opened for writing so
// that the kernel checks the effective user's permission, though it is never written
// through this descriptor. Missing: nothing is there yet, and `host` names where the file
// is to be; Refused: a link, a socket, no permission, as `failure` says.
Target OpenTarget(std::string_view path, UniqueFd& target, std::string& host,
                  FileFailure& failure) {
    target = OpenPath(path, O_RDWR | O_NOFOLLOW, 0, &host);
    if (target)
        return Target::Opened;
    const int error = errno;
    if (error == ENOENT && !host.empty())
        return Target::Missing;
    failure = WriteOpenFailure(error, host);
    return Target::Refused;
}

// Makes the missing file at `host` with what `edit` makes of no contents: written aside,
// then given the name only if nothing has it meanwhile (NameTaken then).
FileResult CreateWhole(const std::string& host, const FileEdit& edit) {
    std::string bytes;
    if (FileResult edited = EditWithinReadLimit(edit, bytes); !edited)
        return edited;
    const std::string dir = DirName(host);
    RemoveStaleTemporaries(dir);
    std::string temp;
    UniqueFd out = CreateTemporary(dir, temp);
    if (!out)
        return TemporaryFailure(dir);
    if (FileResult written = WriteTemporary(out, temp, bytes); !written)
        return written;
    if (FileResult published = PublishNew(temp, host); !published)
        return published;
    return SyncDirectory(dir);
}

enum class Lock { Held, Replaced, Refused };

// Locks the opened file, waiting until `deadline`. Replaced: a writer renamed a new file
// over it while we waited, so we hold the old inode and must open again. Refused: not a
// regular file, no write permission at all (read-only, as the attribute on Windows), or
// the wait ran out, as `failure` says. `held` receives the file's status.
Lock LockTarget(const UniqueFd& target, const std::string& host, Clock::time_point deadline,
                struct stat& held, FileFailure& failure) {
    if (!IsRegularFile(target.Get(), &held)) {
        failure = Failure(Reason::NotRegularFile);
        return Lock::Refused;
    }
    if ((held.st_mode & 0222) == 0) {
        failure = Failure(Reason::ReadOnly);
        return Lock::Refused;
    }
    if (FileResult locked = LockExclusive(target.Get(), deadline); !locked) {
        failure = locked.Failure();
        return Lock::Refused;
    }
    return OpenedBy(target.Get(), host) ? Lock::Held : Lock::Replaced;
}

// Opens and locks the file at `path` for a change under the save's rules, reading what it
// holds into `bytes`. Missing: nothing has the name (`host` says where it would be).
enum class Held { Locked, Missing, Refused };
Held OpenAndLock(std::string_view path, Clock::time_point deadline, UniqueFd& target,
                 std::string& host, struct stat& held, FileFailure& failure) {
    for (;;) {
        switch (OpenTarget(path, target, host, failure)) {
            case Target::Refused:
                return Held::Refused;
            case Target::Missing:
                return Held::Missing;
            case Target::Opened:
                break;
        }
        switch (LockTarget(target, host, deadline, held, failure)) {
            case Lock::Refused:
                return Held::Refused;
            case Lock::Replaced:
                if (Clock::now() >= deadline) {
                    failure = Failure(Reason::HeldByAnother, EWOULDBLOCK);
                    return Held::Refused;
                }
                continue;
            case Lock::Held:
                return Held::Locked;
        }
    }
}

// Replaces the held file at `host` with `bytes`: written aside with its owner, group and
// mode, renamed over it, the directory synced.
FileResult ReplaceWhole(const std::string& host, const struct stat& held, std::string_view bytes) {
    const std::string dir = DirName(host);
    RemoveStaleTemporaries(dir);
    std::string temp;
    UniqueFd out = CreateTemporary(dir, temp);
    if (!out)
        return TemporaryFailure(dir);
    // The owner's and group's file stays theirs where we may say so (root may; a member of
    // the group may keep the group); the mode always.
    if (fchown(out.Get(), held.st_uid, held.st_gid) != 0)
        (void)!fchown(out.Get(), static_cast<uid_t>(-1), held.st_gid);
    if (fchmod(out.Get(), held.st_mode & 07777) != 0) {
        const FileFailure failure = LastFailure(temp);
        out.Reset();
        unlink(temp.c_str());
        return failure;
    }
    if (FileResult written = WriteTemporary(out, temp, bytes); !written)
        return written;
    if (InjectedFailure(FileOp::Rename)) {
        unlink(temp.c_str());
        return Failure(Reason::SystemError, EIO);
    }
    if (rename(temp.c_str(), host.c_str()) != 0) {
        const FileFailure failure = LastFailure(host);
        unlink(temp.c_str());
        return failure;
    }
    return SyncDirectory(dir);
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

}  // namespace

struct ExclusiveFile::Handle {
    UniqueFd fd;
};

bool FileCanBeOpened(std::string_view path) {
    UniqueFd fd = OpenPath(path, O_RDONLY, 0);
    if (!fd || !IsRegularFile(fd.Get()))
        return false;
    return flock(fd.Get(), LOCK_SH | LOCK_NB) == 0;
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
    // without any write bit stays unchanged for root as well.
    std::string host;
    UniqueFd fd = OpenPath(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, 0666, &host);
    if (!fd)
        return WriteOpenFailure(errno, host);
    struct stat st;
    if (!IsRegularFile(fd.Get(), &st))
        return Failure(Reason::NotRegularFile);
    if ((st.st_mode & 0222) == 0)
        return Failure(Reason::ReadOnly);
    if (FileResult locked = LockExclusive(fd.Get(), Clock::now() + patience); !locked)
        return locked.Failure();
    return ExclusiveFile(new Handle{std::move(fd)});
}

FileResult ExclusiveFile::Append(std::string_view bytes) {
    if (!m_handle)
        return Failure(Reason::SystemError, EBADF);
    struct stat before;
    if (fstat(m_handle->fd.Get(), &before) != 0)
        return LastFailure({});
    const int fd = m_handle->fd.Get();
    // One write, so a record is never split around another writer's; a torn one is cut
    // off again, so the next record does not glue onto it.
    ssize_t n;
    do {
        n = WriteOnce(fd, bytes);
    } while (n < 0 && errno == EINTR);
    if (n >= 0 && static_cast<std::size_t>(n) == bytes.size())
        return {};
    int error = errno;
    if (n >= 0) {
        // A short write says nothing of why; the write of the rest does (a full disk),
        // and is cut off with the rest.
        const std::string_view rest = bytes.substr(static_cast<std::size_t>(n));
        error = write(fd, rest.data(), rest.size()) < 0 ? errno : EIO;
    }
    (void)!ftruncate(fd, before.st_size);
    return FailureOfErrno(error, {});
}

FileResult EditFile(std::string_view path, const FileEdit& edit, EditMode mode) {
    // The deadline, not a count of attempts, bounds the retries under any contention.
    const auto deadline = Clock::now() + kWritePatience;
    for (;;) {
        UniqueFd target;
        std::string host;
        struct stat held;
        FileFailure failure;
        switch (OpenAndLock(path, deadline, target, host, held, failure)) {
            case Held::Refused:
                return failure;
            case Held::Missing: {
                if (mode == EditMode::ReplaceOnly)
                    return FailureOfErrno(ENOENT, host);
                FileResult made = CreateWhole(host, edit);
                if (made || made.Failure().reason != Reason::NameTaken ||
                    mode == EditMode::CreateOnly)
                    return made;
                if (Clock::now() >= deadline)
                    return Failure(Reason::HeldByAnother, EWOULDBLOCK);
                continue;  // another writer made it first: edit what it wrote
            }
            case Held::Locked:
                break;
        }
        if (mode == EditMode::CreateOnly)
            return Failure(Reason::NameTaken, EEXIST);
        std::string bytes;
        if (FileResult read = ReadWhole(target.Get(), bytes, kMaxFileBytes); !read)
            return read;
        if (FileResult edited = EditWithinReadLimit(edit, bytes); !edited)
            return edited;
        return ReplaceWhole(host, held, bytes);
    }
}

FileResult RemoveFileIfUnchanged(std::string_view path, std::string_view expected) {
    UniqueFd target;
    std::string host;
    struct stat held;
    FileFailure failure;
    switch (OpenAndLock(path, Clock::now() + kWritePatience, target, host, held, failure)) {
        case Held::Refused:
            return failure;
        case Held::Missing:
            return FailureOfErrno(ENOENT, host);
        case Held::Locked:
            break;
    }
    std::string bytes;
    if (FileResult read = ReadWhole(target.Get(), bytes, kMaxFileBytes); !read)
        return read;
    if (bytes != expected)
        return Failure(Reason::ChangedOnDisk);
    if (unlink(host.c_str()) != 0)
        return LastFailure(host);
    return SyncDirectory(DirName(host));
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
