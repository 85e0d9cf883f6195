#include "platform/File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/PathMap.h"

namespace platform {
namespace {

std::array<std::atomic<int>, 3> g_opCounts{};
std::array<std::atomic<int>, 3> g_failAt{};

// Counts one operation and tells whether the test seam wants it to fail.
bool InjectedFailure(FileOp op) {
    const auto i = static_cast<std::size_t>(op);
    const int n = ++g_opCounts[i];
    return g_failAt[i] != 0 && n == g_failAt[i];
}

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
Fd OpenPath(std::string_view path, int flags, mode_t mode, std::string* host = nullptr) {
    auto direct = HostPath(path);
    if (!direct)
        return Fd();
    int fd = open(direct->c_str(), (flags & ~O_CREAT) | O_CLOEXEC, mode);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        if (auto resolved = ResolveHostPath(path))
            direct = std::move(resolved);
        fd = open(direct->c_str(), flags | O_CLOEXEC, mode);
    }
    if (host)
        *host = *direct;
    return Fd(fd);
}

bool ReadAll(int fd, std::string& out) {
    out.clear();
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    for (;;) {
        if (done == out.size())
            out.resize(out.size() + 4096);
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
    out.resize(done);
    return true;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        if (InjectedFailure(FileOp::Write)) {
            errno = ENOSPC;
            return false;
        }
        const ssize_t n = write(fd, bytes.data(), bytes.size());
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

// Takes an exclusive lock, waiting up to `patience`; a lock held by a crashed process
// is released by the kernel, so waiting is bounded by the holders that are alive.
bool LockExclusive(int fd, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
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

constexpr auto kWritePatience = std::chrono::seconds(5);

}  // namespace

bool FileCanBeOpened(std::string_view path) {
    Fd fd = OpenPath(path, O_RDONLY | O_NONBLOCK, 0);
    if (!fd)
        return false;
    struct stat st;
    if (fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode))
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
    Fd fd = OpenPath(path, O_RDONLY | O_NONBLOCK, 0);
    std::string bytes;
    if (!fd || !ReadAll(fd.Get(), bytes))
        return std::nullopt;
    return bytes;
}

std::optional<ExclusiveFile> ExclusiveFile::Open(std::string_view path,
                                                 std::chrono::milliseconds patience) {
    Fd fd = OpenPath(path, O_WRONLY | O_CREAT | O_APPEND, 0666);
    if (!fd || !LockExclusive(fd.Get(), patience))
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
    return m_fd >= 0 && WriteAll(m_fd, bytes);
}

bool EditFileAtomically(std::string_view path, const std::function<bool(std::string&)>& edit,
                        bool createOnly) {
    std::string host;
    Fd target;
    bool created = false;
    struct stat held {};
    // Lock the file that is current at the path: a writer that renamed a new file over
    // it while we waited leaves us holding the old inode, so check and reopen.
    for (int attempt = 0; attempt < 100 && !target; ++attempt) {
        target = OpenPath(path, O_RDONLY, 0, &host);
        created = false;
        if (target && createOnly)
            return false;
        if (!target && errno == ENOENT) {
            target = Fd(open(host.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            created = static_cast<bool>(target);
            if (!target && errno == EEXIST)
                continue;
        }
        if (!target || !LockExclusive(target.Get(), kWritePatience))
            return false;
        struct stat current {};
        if (fstat(target.Get(), &held) != 0 || !S_ISREG(held.st_mode))
            return false;
        if (stat(host.c_str(), &current) != 0 || current.st_ino != held.st_ino ||
            current.st_dev != held.st_dev) {
            target.Reset();
        }
    }
    if (!target)
        return false;
    // A file we made for the lock goes again when nothing replaces it, so a failed
    // write leaves no trace.
    auto fail = [&] {
        if (created)
            unlink(host.c_str());
        return false;
    };
    if ((held.st_mode & 0222) == 0)
        return fail();  // read-only, as the attribute on Windows

    std::string bytes;
    if (!ReadAll(target.Get(), bytes) || !edit(bytes))
        return fail();

    const std::string dir = DirName(host);
    std::string temp = dir + "/.kestrovin-XXXXXX";
    Fd out(mkostemp(temp.data(), O_CLOEXEC));
    if (!out)
        return fail();
    const bool written = fchmod(out.Get(), held.st_mode & 07777) == 0 &&
                         WriteAll(out.Get(), bytes) && Sync(out.Get());
    out.Reset();
    if (!written || InjectedFailure(FileOp::Rename) || rename(temp.c_str(), host.c_str()) != 0) {
        unlink(temp.c_str());
        return fail();
    }
    Fd dirFd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dirFd && Sync(dirFd.Get());
}

void ResetFileOps() {
    for (auto& c : g_opCounts)
        c = 0;
    for (auto& f : g_failAt)
        f = 0;
}

int FileOpCount(FileOp op) {
    return g_opCounts[static_cast<std::size_t>(op)];
}

void FailFileOp(FileOp op, int nth) {
    g_failAt[static_cast<std::size_t>(op)] = g_opCounts[static_cast<std::size_t>(op)] + nth;
}

}  // namespace platform
