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

// Opens a path text: first by the exact names, then, when a name is missing, through
// the case-insensitive resolution. A file is created (O_CREAT) only after both failed to
// find it, so "USER.LCFG" writes the existing "user.lcfg". Sets `host` to the path used.
// Every open is non-blocking: a pipe or a device must not stop the program.
UniqueFd OpenPath(std::string_view path, int flags, mode_t mode, std::string* host = nullptr) {
    flags |= O_NONBLOCK | O_CLOEXEC;
    auto direct = HostPath(path);
    if (!direct) {
        errno = ENOENT;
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
    if (InjectedFailure(FileOp::Fsync))
        return false;
    return fsync(fd) == 0;
}

using Clock = std::chrono::steady_clock;

// Takes an exclusive lock, waiting until `deadline`; a lock held by a crashed process
// is released by the kernel, so waiting is bounded by the holders that are alive.
bool LockExclusive(int fd, Clock::time_point deadline) {
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (Clock::now() >= deadline)
            return false;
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
// that no other writer takes it for the leftover of a crash.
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

// Writes the finished contents into a temporary and closes it; false (temporary gone)
// when anything failed.
bool WriteTemporary(UniqueFd& out, const std::string& temp, std::string_view bytes) {
    const bool written = WriteAll(out.Get(), bytes) && Sync(out.Get());
    // Closing releases the writer's lock; the fresh modification time keeps the file
    // from looking stale for the moment until it is published.
    out.Reset();
    if (!written)
        unlink(temp.c_str());
    return written;
}

bool SyncDirectory(const std::string& dir) {
    UniqueFd dirFd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dirFd && Sync(dirFd.Get());
}

enum class Publish { Done, Taken, Failed };

// Gives a finished temporary the name `host` unless something has that name already.
Publish PublishNew(const std::string& temp, const std::string& host) {
    if (InjectedFailure(FileOp::Rename)) {
        unlink(temp.c_str());
        return Publish::Failed;
    }
    int made = link(temp.c_str(), host.c_str());
    if (made != 0 && (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS)) {
        // A file system without hard links: the rename that never replaces.
        made = renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, host.c_str(), RENAME_NOREPLACE);
        if (made == 0)
            return Publish::Done;
    }
    const int error = errno;
    unlink(temp.c_str());
    if (made == 0)
        return Publish::Done;
    return error == EEXIST ? Publish::Taken : Publish::Failed;
}

// The contents of an opened file (see ReadWhole); nullopt when it did not open.
std::optional<std::string> ReadOpened(const UniqueFd& fd, std::size_t limit) {
    std::string bytes;
    if (!fd || !ReadWhole(fd.Get(), bytes, limit))
        return std::nullopt;
    return bytes;
}

bool OpenedBy(int fd, const std::string& host) {
    struct stat held, named;
    return fstat(fd, &held) == 0 && lstat(host.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// The steps of an atomic edit.

enum class Target { Opened, Missing, Refused };

// Opens the file at `path` (`host` receives its host path). It is opened for writing so
// that the kernel checks the effective user's permission, though it is never written
// through this descriptor. Missing: nothing is there yet, and `host` names where the file
// is to be; Refused: a link, a socket, no permission.
Target OpenTarget(std::string_view path, UniqueFd& target, std::string& host) {
    target = OpenPath(path, O_RDWR | O_NOFOLLOW, 0, &host);
    if (target)
        return Target::Opened;
    return errno == ENOENT && !host.empty() ? Target::Missing : Target::Refused;
}

enum class Created { Done, Taken, Failed };

// Makes the missing file at `host` with what `edit` makes of no contents: written aside,
// then given the name only if nothing has it meanwhile (Taken then).
Created CreateWhole(const std::string& host, const std::function<bool(std::string&)>& edit) {
    std::string bytes;
    if (!EditWithinReadLimit(edit, bytes))
        return Created::Failed;
    const std::string dir = DirName(host);
    RemoveStaleTemporaries(dir);
    std::string temp;
    UniqueFd out = CreateTemporary(dir, temp);
    if (!out || !WriteTemporary(out, temp, bytes))
        return Created::Failed;
    switch (PublishNew(temp, host)) {
        case Publish::Done:
            return SyncDirectory(dir) ? Created::Done : Created::Failed;
        case Publish::Taken:
            return Created::Taken;
        case Publish::Failed:
            break;
    }
    return Created::Failed;
}

enum class Lock { Held, Replaced, Refused };

// Locks the opened file, waiting until `deadline`. Replaced: a writer renamed a new file
// over it while we waited, so we hold the old inode and must open again. Refused: not a
// regular file, no write permission at all (read-only, as the attribute on Windows), or
// the wait ran out. `held` receives the file's status.
Lock LockTarget(const UniqueFd& target, const std::string& host, Clock::time_point deadline,
                struct stat& held) {
    if (!IsRegularFile(target.Get(), &held) || (held.st_mode & 0222) == 0)
        return Lock::Refused;
    if (!LockExclusive(target.Get(), deadline))
        return Lock::Refused;
    return OpenedBy(target.Get(), host) ? Lock::Held : Lock::Replaced;
}

// Replaces the held file at `host` with `bytes`: written aside with its owner, group and
// mode, renamed over it, the directory synced.
bool ReplaceWhole(const std::string& host, const struct stat& held, std::string_view bytes) {
    const std::string dir = DirName(host);
    RemoveStaleTemporaries(dir);
    std::string temp;
    UniqueFd out = CreateTemporary(dir, temp);
    if (!out)
        return false;
    // The owner's and group's file stays theirs where we may say so (root may; a member of
    // the group may keep the group); the mode always.
    if (fchown(out.Get(), held.st_uid, held.st_gid) != 0)
        (void)!fchown(out.Get(), static_cast<uid_t>(-1), held.st_gid);
    if (fchmod(out.Get(), held.st_mode & 07777) != 0 || !WriteTemporary(out, temp, bytes)) {
        unlink(temp.c_str());
        return false;
    }
    if (InjectedFailure(FileOp::Rename) || rename(temp.c_str(), host.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return SyncDirectory(dir);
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

bool CreateOneDirectory(std::string_view path) {
    auto host = HostPath(path);
    if (!host)
        return false;
    if (mkdir(host->c_str(), 0777) == 0)
        return true;
    if (errno != ENOENT)
        return false;
    // A parent that exists in another letter case.
    auto resolved = ResolveHostPath(path);
    return resolved && *resolved != *host && mkdir(resolved->c_str(), 0777) == 0;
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

std::optional<std::string> ReadFileBytes(std::string_view path) {
    return ReadOpened(OpenPath(path, O_RDONLY, 0), kMaxFileBytes);
}

std::optional<std::string> ReadHostFileBytes(const std::string& hostPath, std::size_t limit) {
    return ReadOpened(UniqueFd(open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)), limit);
}

std::optional<ExclusiveFile> ExclusiveFile::Open(std::string_view path,
                                                 std::chrono::milliseconds patience) {
    // The kernel checks the effective user's write permission at the open; a file
    // without any write bit stays unchanged for root as well.
    UniqueFd fd = OpenPath(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, 0666);
    struct stat st;
    if (!fd || !IsRegularFile(fd.Get(), &st) || (st.st_mode & 0222) == 0 ||
        !LockExclusive(fd.Get(), Clock::now() + patience))
        return std::nullopt;
    return ExclusiveFile(new Handle{std::move(fd)});
}

bool ExclusiveFile::Append(std::string_view bytes) {
    struct stat before;
    if (!m_handle || fstat(m_handle->fd.Get(), &before) != 0)
        return false;
    const int fd = m_handle->fd.Get();
    // One write, so a record is never split around another writer's; a torn one is cut
    // off again, so the next record does not glue onto it.
    ssize_t n;
    do {
        n = WriteOnce(fd, bytes);
    } while (n < 0 && errno == EINTR);
    if (n >= 0 && static_cast<std::size_t>(n) == bytes.size())
        return true;
    (void)!ftruncate(fd, before.st_size);
    return false;
}

bool EditFileAtomically(std::string_view path, const std::function<bool(std::string&)>& edit,
                        bool createOnly) {
    // The deadline, not a count of attempts, bounds the retries under any contention.
    const auto deadline = Clock::now() + kWritePatience;
    for (;;) {
        UniqueFd target;
        std::string host;
        switch (OpenTarget(path, target, host)) {
            case Target::Refused:
                return false;
            case Target::Missing:
                switch (CreateWhole(host, edit)) {
                    case Created::Done:
                        return true;
                    case Created::Failed:
                        return false;
                    case Created::Taken:
                        if (createOnly || Clock::now() >= deadline)
                            return false;
                        continue;  // another writer made it first: edit what it wrote
                }
                break;
            case Target::Opened:
                break;
        }
        if (createOnly)
            return false;
        struct stat held;
        switch (LockTarget(target, host, deadline, held)) {
            case Lock::Refused:
                return false;
            case Lock::Replaced:
                if (Clock::now() >= deadline)
                    return false;
                continue;
            case Lock::Held:
                break;
        }
        std::string bytes;
        if (!ReadWhole(target.Get(), bytes, kMaxFileBytes) || !EditWithinReadLimit(edit, bytes))
            return false;
        return ReplaceWhole(host, held, bytes);
    }
}

bool CopyFileWhole(const std::string& fromHost, const std::string& toHost) {
    UniqueFd in(open(fromHost.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!in || !IsRegularFile(in.Get(), &st))
        return false;
    const std::string dir = DirName(toHost);
    std::string temp;
    UniqueFd out = CreateTemporary(dir, temp, st.st_mode & 0777);
    if (!out)
        return false;
    std::string buffer(1 << 16, '\0');
    for (;;) {
        const ssize_t n = read(in.Get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (n > 0 && !WriteAll(out.Get(), std::string_view(buffer.data(), n)))) {
            out.Reset();
            unlink(temp.c_str());
            return false;
        }
        if (n == 0)
            break;
    }
    if (!WriteTemporary(out, temp, {}))
        return false;
    if (rename(temp.c_str(), toHost.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace platform

KESTROVIN_PART_OPS(platform::ExclusiveFile::Handle);
