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

#include "platform/FileShared.h"
#include "platform/PathMap.h"

namespace platform {
namespace {

class Fd {
  public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(Fd&& o) noexcept : m_fd(o.m_fd) { o.m_fd = -1; }
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) {
            Reset();
            m_fd = o.m_fd;
            o.m_fd = -1;
        }
        return *this;
    }
    ~Fd() { Reset(); }
    void Reset() {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }
    int Get() const { return m_fd; }
    int Release() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    explicit operator bool() const { return m_fd >= 0; }

  private:
    int m_fd;
};

// Opens a path text: first by the exact names, then, when a name is missing, through
// the case-insensitive resolution. A file is created (O_CREAT) only after both failed to
// find it, so "USER.LCFG" writes the existing "user.lcfg". Sets `host` to the path used.
// Every open is non-blocking: a pipe or a device must not stop the program.
Fd OpenPath(std::string_view path, int flags, mode_t mode, std::string* host = nullptr) {
    flags |= O_NONBLOCK | O_CLOEXEC;
    auto direct = HostPath(path);
    if (!direct) {
        errno = ENOENT;
        return Fd();
    }
    int fd = open(direct->c_str(), flags & ~O_CREAT, mode);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        if (auto resolved = ResolveHostPath(path))
            direct = std::move(resolved);
        fd = open(direct->c_str(), flags, mode);
    }
    if (host)
        *host = *direct;
    return Fd(fd);
}

bool IsRegular(int fd, struct stat* out = nullptr) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (out)
        *out = st;
    return true;
}

// Reads a regular file of at most `limit` bytes. The size is checked before anything is
// held, and again while reading, as the file may grow under us.
bool ReadAll(int fd, std::string& out, std::size_t limit) {
    out.clear();
    struct stat st;
    if (!IsRegular(fd, &st) || st.st_size < 0 || static_cast<std::size_t>(st.st_size) > limit)
        return false;
    out.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == out.size()) {
            if (done > limit)
                return false;
            out.resize(std::min(out.size() + 4096, limit + 1));
        }
        const ssize_t n = pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    if (done > limit)
        return false;
    out.resize(done);
    return true;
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
Fd CreateTemporary(const std::string& dir, std::string& name, mode_t mode = 0666) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto stamp = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        char tail[64];
        std::snprintf(tail, sizeof tail, "%x-%llx-%llx", static_cast<unsigned>(getpid()),
                      ++g_temporaryCounter, stamp & 0xFFFFFF);
        name = dir + "/" + std::string(kTemporaryPrefix) + tail;
        Fd fd(open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd) {
            flock(fd.Get(), LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST)
            return Fd();
    }
    return Fd();
}

// Removes the temporaries that crashed writers left in `dir`: regular files with our
// prefix, older than kStaleTemporaryAge, that no live writer holds.
void RemoveStaleTemporaries(const std::string& dir) {
    std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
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
        Fd fd(openat(dirfd(d.get()), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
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
bool WriteTemporary(Fd& out, const std::string& temp, std::string_view bytes) {
    const bool written = WriteAll(out.Get(), bytes) && Sync(out.Get());
    // Closing releases the writer's lock; the fresh modification time keeps the file
    // from looking stale for the moment until it is published.
    out.Reset();
    if (!written)
        unlink(temp.c_str());
    return written;
}

bool SyncDirectory(const std::string& dir) {
    Fd dirFd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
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

bool OpenedBy(int fd, const std::string& host) {
    struct stat held, named;
    return fstat(fd, &held) == 0 && lstat(host.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

bool FileCanBeOpened(std::string_view path) {
    Fd fd = OpenPath(path, O_RDONLY, 0);
    if (!fd || !IsRegular(fd.Get()))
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

std::optional<std::string> ReadFileBytes(std::string_view path) {
    Fd fd = OpenPath(path, O_RDONLY, 0);
    std::string bytes;
    if (!fd || !ReadAll(fd.Get(), bytes, kMaxFileBytes))
        return std::nullopt;
    return bytes;
}

std::optional<std::string> ReadHostFileBytes(const std::string& hostPath, std::size_t limit) {
    Fd fd(open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    std::string bytes;
    if (!fd || !ReadAll(fd.Get(), bytes, limit))
        return std::nullopt;
    return bytes;
}

std::optional<ExclusiveFile> ExclusiveFile::Open(std::string_view path,
                                                 std::chrono::milliseconds patience) {
    // The kernel checks the effective user's write permission at the open; a file
    // without any write bit stays unchanged for root as well.
    Fd fd = OpenPath(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, 0666);
    struct stat st;
    if (!fd || !IsRegular(fd.Get(), &st) || (st.st_mode & 0222) == 0 ||
        !LockExclusive(fd.Get(), Clock::now() + patience))
        return std::nullopt;
    return ExclusiveFile(fd.Release());
}

ExclusiveFile::ExclusiveFile(ExclusiveFile&& other) noexcept : m_fd(other.m_fd) {
    other.m_fd = -1;
}

ExclusiveFile& ExclusiveFile::operator=(ExclusiveFile&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

ExclusiveFile::~ExclusiveFile() {
    if (m_fd >= 0)
        close(m_fd);
}

bool ExclusiveFile::Append(std::string_view bytes) {
    struct stat before;
    if (m_fd < 0 || fstat(m_fd, &before) != 0)
        return false;
    // One write, so a record is never split around another writer's; a torn one is cut
    // off again, so the next record does not glue onto it.
    ssize_t n;
    do {
        n = WriteOnce(m_fd, bytes);
    } while (n < 0 && errno == EINTR);
    if (n >= 0 && static_cast<std::size_t>(n) == bytes.size())
        return true;
    (void)!ftruncate(m_fd, before.st_size);
    return false;
}

bool EditFileAtomically(std::string_view path, const std::function<bool(std::string&)>& edit,
                        bool createOnly) {
    const auto deadline = Clock::now() + kWritePatience;
    std::string host;
    std::string temp;
    // Lock the file that is current at the path: a writer that renamed a new file over it
    // while we waited leaves us holding the old inode, so check and open again. The
    // deadline, not a count of attempts, bounds this under any contention.
    for (;;) {
        // Opened for writing so that the kernel checks the effective user's permission,
        // though the file itself is never written through this descriptor.
        Fd target = OpenPath(path, O_RDWR | O_NOFOLLOW, 0, &host);
        const std::string dir = DirName(host);
        if (!target) {
            if (errno != ENOENT || host.empty())
                return false;  // a link, a socket, no permission
            std::string bytes;
            if (!edit(bytes))
                return false;
            RemoveStaleTemporaries(dir);
            Fd out = CreateTemporary(dir, temp);
            if (!out || !WriteTemporary(out, temp, bytes))
                return false;
            switch (PublishNew(temp, host)) {
                case Publish::Done:
                    return SyncDirectory(dir);
                case Publish::Failed:
                    return false;
                case Publish::Taken:
                    if (createOnly || Clock::now() >= deadline)
                        return false;
                    continue;  // another writer made it first: edit what it wrote
            }
        }
        if (createOnly)
            return false;
        struct stat held;
        if (!IsRegular(target.Get(), &held) || (held.st_mode & 0222) == 0)
            return false;  // not a file of ours to write; read-only, as the attribute on Windows
        if (!LockExclusive(target.Get(), deadline))
            return false;
        if (!OpenedBy(target.Get(), host)) {
            if (Clock::now() >= deadline)
                return false;
            continue;
        }

        std::string bytes;
        if (!ReadAll(target.Get(), bytes, kMaxFileBytes) || !edit(bytes))
            return false;
        RemoveStaleTemporaries(dir);
        Fd out = CreateTemporary(dir, temp);
        if (!out)
            return false;
        // The owner's and group's file stays theirs where we may say so (root may; a
        // member of the group may keep the group); the mode always.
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
}

bool CopyFileWhole(const std::string& fromHost, const std::string& toHost) {
    Fd in(open(fromHost.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!in || !IsRegular(in.Get(), &st))
        return false;
    const std::string dir = DirName(toHost);
    std::string temp;
    Fd out = CreateTemporary(dir, temp, st.st_mode & 0777);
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
