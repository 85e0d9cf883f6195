// A network share on the local machine, for benchmarks and tests: a FUSE file system
// that passes a directory through and answers every request a set time after it
// arrived, as a file server across a LAN answers each round trip.
//
//   kestrovin-sharesim [--delay-us N] [--threads N] [--entry-timeout S]
//                      [--attr-timeout S] [--typeless] [--space-bytes N]
//                      <source dir> <mount point>
//
// The kernel caches nothing (entry and attribute timeouts 0, no directory cache, reads
// and writes uncached), so every file operation of a program reaches the simulator;
// --entry-timeout and --attr-timeout let it keep names and attributes for S seconds,
// as a client with metadata caching would.
// Requests are served by up to --threads threads at once (default 64), so concurrent
// requests wait the delay side by side instead of queueing. --typeless lists every
// directory entry without its type (DT_UNKNOWN), as some network and older file systems
// do, so a program has to ask what an entry is by its name. --space-bytes gives the share
// room for N bytes of file contents in all (those of the source included): a write or a
// truncation past it takes what fits and then fails with ENOSPC, as a full disk does, and
// the share's free space says so.
//
// The file ".sharesim" at the mount root (never listed, never counted, never delayed)
// holds the counters: reading it gives one "name value" line each (the delay, the
// requests served per kind, their total, the most in flight at once, and by how many
// microseconds in all the answers went out later than due); writing "reset" to it sets
// them to zero. The simulator stays in the foreground, ends and unmounts on
// SIGTERM, SIGINT or SIGHUP, when it is unmounted (fusermount3 -u), and when the
// process that started it ends. Exit status: 0 when it ended in one of these ways, 2 for
// wrong arguments, 3 when the mount itself failed (no FUSE here), 1 otherwise.

#define FUSE_USE_VERSION 312

#include <dirent.h>
#include <fcntl.h>
#include <fuse_lowlevel.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr const char* kControlName = ".sharesim";
constexpr fuse_ino_t kControlIno = 2;  // FUSE_ROOT_ID is 1; node ids of files start at 3

// The kinds of request counted, in the order the counter file lists them.
enum class Op {
    Lookup,
    Forget,
    Getattr,
    Setattr,
    Readlink,
    Mkdir,
    Unlink,
    Rmdir,
    Symlink,
    Rename,
    Link,
    Access,
    Statfs,
    Open,
    Create,
    Read,
    Write,
    Flush,
    Fsync,
    Release,
    Opendir,
    Readdir,
    Fsyncdir,
    Releasedir,
    Count
};

constexpr std::array<const char*, static_cast<std::size_t>(Op::Count)> kOpNames = {
    "lookup",  "forget", "getattr", "setattr", "readlink", "mkdir",   "unlink",   "rmdir",
    "symlink", "rename", "link",    "access",  "statfs",   "open",    "create",   "read",
    "write",   "flush",  "fsync",   "release", "opendir",  "readdir", "fsyncdir", "releasedir"};

// The kernel sends these without making any caller wait for the answer (a close()
// returns before its release is answered), so they do not count as a caller's round
// trip in flight.
bool CallerWaits(Op op) {
    return op != Op::Release && op != Op::Releasedir && op != Op::Forget;
}

void RaiseTo(std::atomic<std::int64_t>& most, std::int64_t value) {
    std::int64_t seen = most.load(std::memory_order_relaxed);
    while (value > seen && !most.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

class Counters {
  public:
    void Begin(Op op) {
        m_served[Index(op)].fetch_add(1, std::memory_order_relaxed);
        RaiseTo(m_maxAll, m_inFlightAll.fetch_add(1) + 1);
        if (CallerWaits(op))
            RaiseTo(m_max, m_inFlight.fetch_add(1) + 1);
    }

    void End(Op op) {
        m_inFlightAll.fetch_sub(1);
        if (CallerWaits(op))
            m_inFlight.fetch_sub(1);
    }

    // How much later than due an answer went out: the simulator's own share of the
    // time a caller waits beyond the delay.
    void Late(long long ns) { m_lateNs.fetch_add(ns, std::memory_order_relaxed); }

    // Requests still being served stay counted as in flight, so the next maximum is
    // never below what is really outstanding.
    void Reset() {
        for (auto& served : m_served)
            served.store(0, std::memory_order_relaxed);
        m_max.store(m_inFlight.load());
        m_maxAll.store(m_inFlightAll.load());
        m_lateNs.store(0);
    }

    std::string Report(long long delayUs) const {
        std::string text = "delay_us " + std::to_string(delayUs) + "\n";
        std::uint64_t total = 0;
        for (std::size_t i = 0; i < m_served.size(); ++i) {
            const std::uint64_t n = m_served[i].load(std::memory_order_relaxed);
            total += n;
            text += std::string(kOpNames[i]) + " " + std::to_string(n) + "\n";
        }
        text += "total " + std::to_string(total) + "\n";
        text += "max_in_flight " + std::to_string(m_max.load()) + "\n";
        text += "max_in_flight_all " + std::to_string(m_maxAll.load()) + "\n";
        text += "late_us " + std::to_string(m_lateNs.load() / 1000) + "\n";
        return text;
    }

  private:
    static std::size_t Index(Op op) { return static_cast<std::size_t>(op); }

    std::array<std::atomic<std::uint64_t>, static_cast<std::size_t>(Op::Count)> m_served{};
    std::atomic<std::int64_t> m_inFlight{0};
    std::atomic<std::int64_t> m_max{0};
    std::atomic<std::int64_t> m_inFlightAll{0};
    std::atomic<std::int64_t> m_maxAll{0};
    std::atomic<std::int64_t> m_lateNs{0};
};

// A node the kernel knows: an O_PATH descriptor of the file or directory below the
// source, alive until the kernel forgets every lookup of it.
struct Inode {
    int fd = -1;
    dev_t dev = 0;
    ino_t ino = 0;
    std::uint64_t lookups = 0;
    ~Inode() {
        if (fd >= 0)
            close(fd);
    }
};

class InodeTable {
  public:
    explicit InodeTable(int rootFd) {
        auto root = std::make_unique<Inode>();
        root->fd = rootFd;
        m_byId.emplace(FUSE_ROOT_ID, std::move(root));
    }

    // The O_PATH descriptor of a node, or -1. The kernel holds a node while a request on
    // it is under way, so the descriptor outlives the request that asked for it.
    int Fd(fuse_ino_t id) {
        std::lock_guard lock(m_mutex);
        const auto it = m_byId.find(id);
        return it == m_byId.end() ? -1 : it->second->fd;
    }

    // Takes `fd` (O_PATH, of the file `st` describes) and counts one more lookup of its
    // node; a file seen before keeps its node and `fd` is closed.
    fuse_ino_t Remember(int fd, const struct stat& st) {
        std::lock_guard lock(m_mutex);
        const auto key = std::make_pair(st.st_dev, st.st_ino);
        if (const auto known = m_byKey.find(key); known != m_byKey.end()) {
            close(fd);
            ++m_byId.at(known->second)->lookups;
            return known->second;
        }
        auto inode = std::make_unique<Inode>();
        inode->fd = fd;
        inode->dev = st.st_dev;
        inode->ino = st.st_ino;
        inode->lookups = 1;
        const fuse_ino_t id = m_next++;
        m_byKey.emplace(key, id);
        m_byId.emplace(id, std::move(inode));
        return id;
    }

    void Forget(fuse_ino_t id, std::uint64_t count) {
        if (id == FUSE_ROOT_ID)
            return;
        std::lock_guard lock(m_mutex);
        const auto it = m_byId.find(id);
        if (it == m_byId.end())
            return;
        Inode& inode = *it->second;
        inode.lookups = count >= inode.lookups ? 0 : inode.lookups - count;
        if (inode.lookups == 0) {
            m_byKey.erase(std::make_pair(inode.dev, inode.ino));
            m_byId.erase(it);
        }
    }

  private:
    std::mutex m_mutex;
    std::unordered_map<fuse_ino_t, std::unique_ptr<Inode>> m_byId;
    std::map<std::pair<dev_t, ino_t>, fuse_ino_t> m_byKey;
    fuse_ino_t m_next = 3;
};

// Open handles that need more than a descriptor, by the id handed to the kernel.
template <typename T>
class HandleTable {
  public:
    std::uint64_t Add(std::shared_ptr<T> handle) {
        std::lock_guard lock(m_mutex);
        const std::uint64_t id = m_next++;
        m_handles.emplace(id, std::move(handle));
        return id;
    }
    std::shared_ptr<T> Get(std::uint64_t id) {
        std::lock_guard lock(m_mutex);
        const auto it = m_handles.find(id);
        return it == m_handles.end() ? nullptr : it->second;
    }
    void Remove(std::uint64_t id) {
        std::lock_guard lock(m_mutex);
        m_handles.erase(id);
    }

  private:
    std::mutex m_mutex;
    std::unordered_map<std::uint64_t, std::shared_ptr<T>> m_handles;
    std::uint64_t m_next = 1;
};

struct DirHandle {
    DIR* dir = nullptr;
    off_t offset = 0;
    dirent* pending = nullptr;  // read from the directory but not yet handed out
    std::mutex mutex;
    ~DirHandle() {
        if (dir)
            closedir(dir);
    }
};

struct ControlHandle {
    std::string snapshot;  // the counters as they were when the file was opened
};

struct Share {
    std::string source;
    long long delayUs = 0;
    // How long the kernel may trust a name and a file's attributes without asking; 0
    // unless the caller asks for the caches.
    double entryTimeout = 0.0;
    double attrTimeout = 0.0;
    bool typeless = false;      // listings give no entry types
    long long spaceBytes = -1;  // room for file contents; -1: as much as the source has
    long long usedBytes = 0;    // file contents on the share, while there is a limit
    std::mutex spaceMutex;      // held from a check of the room to the change it allows
    InodeTable inodes;
    Counters counters;
    HandleTable<DirHandle> dirs;
    HandleTable<ControlHandle> controls;

    Share(std::string sourceDir, int rootFd, long long delay)
        : source(std::move(sourceDir)), delayUs(delay), inodes(rootFd) {}
};

Share& ShareOf(fuse_req_t req) {
    return *static_cast<Share*>(fuse_req_userdata(req));
}

std::string ProcPath(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

timespec Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

timespec Plus(timespec t, long long us) {
    t.tv_sec += static_cast<time_t>(us / 1'000'000);
    t.tv_nsec += static_cast<long>(us % 1'000'000) * 1000;
    if (t.tv_nsec >= 1'000'000'000) {
        t.tv_nsec -= 1'000'000'000;
        ++t.tv_sec;
    }
    return t;
}

// One request being served: counted and in flight from its arrival until its answer,
// which goes out no earlier than the delay after the arrival. The file system's own
// work happens inside the delay, as a server's does inside a round trip.
class Served {
  public:
    Served(fuse_req_t req, Op op) : m_req(req), m_share(ShareOf(req)), m_op(op), m_due(Now()) {
        m_due = Plus(m_due, m_share.delayUs);
        m_share.counters.Begin(op);
    }
    ~Served() {
        if (!m_answered)
            m_share.counters.End(m_op);
    }
    Served(const Served&) = delete;
    Served& operator=(const Served&) = delete;

    Share& S() { return m_share; }

    void Err(int error) {
        Due();
        fuse_reply_err(m_req, error);
    }
    void Errno() { Err(errno != 0 ? errno : EIO); }
    void Entry(const fuse_entry_param& e) {
        Due();
        fuse_reply_entry(m_req, &e);
    }
    void Attr(const struct stat& st) {
        Due();
        fuse_reply_attr(m_req, &st, m_share.attrTimeout);
    }
    void Open(const fuse_file_info& fi) {
        Due();
        fuse_reply_open(m_req, &fi);
    }
    void Create(const fuse_entry_param& e, const fuse_file_info& fi) {
        Due();
        fuse_reply_create(m_req, &e, &fi);
    }
    void Buf(const char* data, std::size_t size) {
        Due();
        fuse_reply_buf(m_req, data, size);
    }
    void Written(std::size_t count) {
        Due();
        fuse_reply_write(m_req, count);
    }
    void Readlink(const char* text) {
        Due();
        fuse_reply_readlink(m_req, text);
    }
    void Statfs(const struct statvfs& st) {
        Due();
        fuse_reply_statfs(m_req, &st);
    }
    // A forget has no answer.
    void NoAnswer() {
        Due();
        fuse_reply_none(m_req);
    }

  private:
    void Due() {
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &m_due, nullptr) == EINTR) {
        }
        const timespec now = Now();
        const long long late =
            (now.tv_sec - m_due.tv_sec) * 1'000'000'000LL + (now.tv_nsec - m_due.tv_nsec);
        if (late > 0)
            m_share.counters.Late(late);
        m_share.counters.End(m_op);
        m_answered = true;
    }

    fuse_req_t m_req;
    Share& m_share;
    Op m_op;
    timespec m_due;
    bool m_answered = false;
};

bool StatOf(int fd, struct stat& st) {
    return fstatat(fd, "", &st, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) == 0;
}

// --- the limit of space ------------------------------------------------------------

bool Limited(const Share& share) {
    return share.spaceBytes >= 0;
}

// The size of the regular file `name` in the directory open at `dirFd` whose contents go
// when its name goes (its last link); 0 for anything else.
long long SizeFreedBy(int dirFd, const char* name) {
    struct stat st;
    if (fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_nlink != 1)
        return 0;
    return st.st_size;
}

long long SizeOf(int fd) {
    struct stat st;
    return fstat(fd, &st) == 0 ? st.st_size : 0;
}

// The contents of the regular files below the source, each once.
long long UsedBy(const std::string& source) {
    std::set<std::pair<dev_t, ino_t>> seen;
    long long total = 0;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(
             source, std::filesystem::directory_options::skip_permission_denied, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        struct stat st;
        if (lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            seen.insert({st.st_dev, st.st_ino}).second)
            total += st.st_size;
    }
    return total;
}

struct stat ControlAttr() {
    struct stat st {};
    st.st_ino = kControlIno;
    st.st_mode = S_IFREG | 0600;
    st.st_nlink = 1;
    st.st_uid = getuid();
    st.st_gid = getgid();
    st.st_size = 0;  // read with direct I/O: the size does not limit what is read
    return st;
}

bool IsControl(fuse_ino_t ino) {
    return ino == kControlIno;
}

// Looks `name` up in the directory node `parent`; 0 or an errno value.
int LookupEntry(Share& share, fuse_ino_t parent, const char* name, fuse_entry_param& e) {
    const int dirFd = share.inodes.Fd(parent);
    if (dirFd < 0)
        return ESTALE;
    const int fd = openat(dirFd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    e = fuse_entry_param{};
    if (!StatOf(fd, e.attr)) {
        const int error = errno;
        close(fd);
        return error;
    }
    e.ino = share.inodes.Remember(fd, e.attr);
    e.attr_timeout = share.attrTimeout;
    e.entry_timeout = share.entryTimeout;
    return 0;
}

void ReplyEntryOf(Served& s, fuse_ino_t parent, const char* name) {
    fuse_entry_param e;
    const int error = LookupEntry(s.S(), parent, name, e);
    if (error != 0) {
        s.Err(error);
        return;
    }
    s.Entry(e);
}

// --- the counter file -------------------------------------------------------------

void ControlOpen(fuse_req_t req, fuse_file_info* fi) {
    Share& share = ShareOf(req);
    auto handle = std::make_shared<ControlHandle>();
    handle->snapshot = share.counters.Report(share.delayUs);
    fi->fh = share.controls.Add(std::move(handle));
    fi->direct_io = 1;
    fi->keep_cache = 0;
    fuse_reply_open(req, fi);
}

void ControlRead(fuse_req_t req, std::size_t size, off_t off, fuse_file_info* fi) {
    const auto handle = ShareOf(req).controls.Get(fi->fh);
    if (!handle) {
        fuse_reply_err(req, EBADF);
        return;
    }
    const std::string& text = handle->snapshot;
    if (off < 0 || static_cast<std::size_t>(off) >= text.size()) {
        fuse_reply_buf(req, nullptr, 0);
        return;
    }
    const std::size_t n = std::min(size, text.size() - static_cast<std::size_t>(off));
    fuse_reply_buf(req, text.data() + off, n);
}

void ControlWrite(fuse_req_t req, const char* buf, std::size_t size) {
    std::string_view command(buf, size);
    while (!command.empty() && (command.back() == '\n' || command.back() == ' '))
        command.remove_suffix(1);
    if (command != "reset") {
        fuse_reply_err(req, EINVAL);
        return;
    }
    ShareOf(req).counters.Reset();
    fuse_reply_write(req, size);
}

// --- the operations -----------------------------------------------------------------

void DoInit(void* userdata, fuse_conn_info* conn) {
    // Lookups and listings in one directory run side by side, as a server answers them.
    if (conn->capable & FUSE_CAP_PARALLEL_DIROPS)
        conn->want |= FUSE_CAP_PARALLEL_DIROPS;
    // A listing gives names and types only; each file's attributes cost their own
    // request, as a stat does on a share.
    conn->want &= ~(FUSE_CAP_READDIRPLUS | FUSE_CAP_READDIRPLUS_AUTO);
    conn->want &= ~(FUSE_CAP_WRITEBACK_CACHE | FUSE_CAP_CACHE_SYMLINKS);
}

void DoLookup(fuse_req_t req, fuse_ino_t parent, const char* name) {
    if (parent == FUSE_ROOT_ID && std::strcmp(name, kControlName) == 0) {
        fuse_entry_param e{};
        e.ino = kControlIno;
        e.attr = ControlAttr();
        fuse_reply_entry(req, &e);
        return;
    }
    Served s(req, Op::Lookup);
    ReplyEntryOf(s, parent, name);
}

void DoForget(fuse_req_t req, fuse_ino_t ino, std::uint64_t nlookup) {
    ShareOf(req).counters.Begin(Op::Forget);
    ShareOf(req).counters.End(Op::Forget);
    ShareOf(req).inodes.Forget(ino, nlookup);
    fuse_reply_none(req);
}

void DoForgetMulti(fuse_req_t req, std::size_t count, fuse_forget_data* forgets) {
    Share& share = ShareOf(req);
    for (std::size_t i = 0; i < count; ++i) {
        share.counters.Begin(Op::Forget);
        share.counters.End(Op::Forget);
        share.inodes.Forget(forgets[i].ino, forgets[i].nlookup);
    }
    fuse_reply_none(req);
}

void DoGetattr(fuse_req_t req, fuse_ino_t ino, fuse_file_info*) {
    if (IsControl(ino)) {
        const struct stat st = ControlAttr();
        fuse_reply_attr(req, &st, 0.0);
        return;
    }
    Served s(req, Op::Getattr);
    struct stat st {};
    const int fd = s.S().inodes.Fd(ino);
    if (fd < 0 || !StatOf(fd, st)) {
        s.Errno();
        return;
    }
    s.Attr(st);
}

void DoSetattr(fuse_req_t req, fuse_ino_t ino, struct stat* attr, int valid, fuse_file_info* fi) {
    if (IsControl(ino)) {
        const struct stat st = ControlAttr();
        fuse_reply_attr(req, &st, 0.0);  // the truncation of "echo reset >" changes nothing
        return;
    }
    Served s(req, Op::Setattr);
    const int fd = s.S().inodes.Fd(ino);
    if (fd < 0) {
        s.Err(ESTALE);
        return;
    }
    const std::string path = ProcPath(fd);
    const int file = fi ? static_cast<int>(fi->fh) : -1;
    if ((valid & FUSE_SET_ATTR_MODE) &&
        (file >= 0 ? fchmod(file, attr->st_mode) : chmod(path.c_str(), attr->st_mode)) != 0) {
        s.Errno();
        return;
    }
    if (valid & (FUSE_SET_ATTR_UID | FUSE_SET_ATTR_GID)) {
        const uid_t uid = (valid & FUSE_SET_ATTR_UID) ? attr->st_uid : static_cast<uid_t>(-1);
        const gid_t gid = (valid & FUSE_SET_ATTR_GID) ? attr->st_gid : static_cast<gid_t>(-1);
        if (fchownat(fd, "", uid, gid, AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW) != 0) {
            s.Errno();
            return;
        }
    }
    if (valid & FUSE_SET_ATTR_SIZE) {
        std::unique_lock room(s.S().spaceMutex, std::defer_lock);
        long long before = 0;
        if (Limited(s.S())) {
            room.lock();
            struct stat now {};
            before = StatOf(fd, now) ? now.st_size : 0;
            if (attr->st_size - before > s.S().spaceBytes - s.S().usedBytes) {
                s.Err(ENOSPC);
                return;
            }
        }
        if ((file >= 0 ? ftruncate(file, attr->st_size) : truncate(path.c_str(), attr->st_size)) !=
            0) {
            s.Errno();
            return;
        }
        if (Limited(s.S()))
            s.S().usedBytes += attr->st_size - before;
    }
    if (valid & (FUSE_SET_ATTR_ATIME | FUSE_SET_ATTR_MTIME)) {
        timespec times[2];
        times[0].tv_nsec = UTIME_OMIT;
        times[1].tv_nsec = UTIME_OMIT;
        if (valid & FUSE_SET_ATTR_ATIME_NOW)
            times[0].tv_nsec = UTIME_NOW;
        else if (valid & FUSE_SET_ATTR_ATIME)
            times[0] = attr->st_atim;
        if (valid & FUSE_SET_ATTR_MTIME_NOW)
            times[1].tv_nsec = UTIME_NOW;
        else if (valid & FUSE_SET_ATTR_MTIME)
            times[1] = attr->st_mtim;
        if ((file >= 0 ? futimens(file, times) : utimensat(AT_FDCWD, path.c_str(), times, 0)) !=
            0) {
            s.Errno();
            return;
        }
    }
    struct stat st {};
    if (!StatOf(fd, st)) {
        s.Errno();
        return;
    }
    s.Attr(st);
}

void DoReadlink(fuse_req_t req, fuse_ino_t ino) {
    Served s(req, Op::Readlink);
    const int fd = s.S().inodes.Fd(ino);
    std::vector<char> text(PATH_MAX + 1);
    const ssize_t n = fd < 0 ? -1 : readlinkat(fd, "", text.data(), PATH_MAX);
    if (n < 0) {
        s.Errno();
        return;
    }
    text[static_cast<std::size_t>(n)] = '\0';
    s.Readlink(text.data());
}

void DoMkdir(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode) {
    Served s(req, Op::Mkdir);
    const int dirFd = s.S().inodes.Fd(parent);
    if (dirFd < 0 || mkdirat(dirFd, name, mode) != 0) {
        s.Errno();
        return;
    }
    ReplyEntryOf(s, parent, name);
}

void DoSymlink(fuse_req_t req, const char* link, fuse_ino_t parent, const char* name) {
    Served s(req, Op::Symlink);
    const int dirFd = s.S().inodes.Fd(parent);
    if (dirFd < 0 || symlinkat(link, dirFd, name) != 0) {
        s.Errno();
        return;
    }
    ReplyEntryOf(s, parent, name);
}

void DoLink(fuse_req_t req, fuse_ino_t ino, fuse_ino_t newparent, const char* newname) {
    Served s(req, Op::Link);
    const int fd = s.S().inodes.Fd(ino);
    const int dirFd = s.S().inodes.Fd(newparent);
    // Through /proc, so that linking needs no privilege beyond the directory's.
    if (fd < 0 || dirFd < 0 ||
        linkat(AT_FDCWD, ProcPath(fd).c_str(), dirFd, newname, AT_SYMLINK_FOLLOW) != 0) {
        s.Errno();
        return;
    }
    ReplyEntryOf(s, newparent, newname);
}

void DoUnlink(fuse_req_t req, fuse_ino_t parent, const char* name) {
    Served s(req, Op::Unlink);
    const int dirFd = s.S().inodes.Fd(parent);
    std::unique_lock room(s.S().spaceMutex, std::defer_lock);
    long long freed = 0;
    if (Limited(s.S()) && dirFd >= 0) {
        room.lock();
        freed = SizeFreedBy(dirFd, name);
    }
    if (dirFd < 0 || unlinkat(dirFd, name, 0) != 0) {
        s.Errno();
        return;
    }
    if (freed != 0)
        s.S().usedBytes -= freed;
    s.Err(0);
}

void DoRmdir(fuse_req_t req, fuse_ino_t parent, const char* name) {
    Served s(req, Op::Rmdir);
    const int dirFd = s.S().inodes.Fd(parent);
    if (dirFd < 0 || unlinkat(dirFd, name, AT_REMOVEDIR) != 0) {
        s.Errno();
        return;
    }
    s.Err(0);
}

void DoRename(fuse_req_t req, fuse_ino_t parent, const char* name, fuse_ino_t newparent,
              const char* newname, unsigned int flags) {
    Served s(req, Op::Rename);
    const int from = s.S().inodes.Fd(parent);
    const int to = s.S().inodes.Fd(newparent);
    std::unique_lock room(s.S().spaceMutex, std::defer_lock);
    long long freed = 0;  // what a replaced file held
    if (Limited(s.S()) && to >= 0 && (flags & (RENAME_NOREPLACE | RENAME_EXCHANGE)) == 0) {
        room.lock();
        freed = SizeFreedBy(to, newname);
    }
    if (from < 0 || to < 0 || renameat2(from, name, to, newname, flags) != 0) {
        s.Errno();
        return;
    }
    if (freed != 0)
        s.S().usedBytes -= freed;
    s.Err(0);
}

void DoAccess(fuse_req_t req, fuse_ino_t ino, int mask) {
    if (IsControl(ino)) {
        fuse_reply_err(req, 0);
        return;
    }
    Served s(req, Op::Access);
    const int fd = s.S().inodes.Fd(ino);
    if (fd < 0 || faccessat(AT_FDCWD, ProcPath(fd).c_str(), mask, 0) != 0) {
        s.Errno();
        return;
    }
    s.Err(0);
}

void DoStatfs(fuse_req_t req, fuse_ino_t ino) {
    Served s(req, Op::Statfs);
    struct statvfs st {};
    const int fd = s.S().inodes.Fd(IsControl(ino) ? FUSE_ROOT_ID : ino);
    if (fd < 0 || fstatvfs(fd, &st) != 0) {
        s.Errno();
        return;
    }
    if (Limited(s.S()) && st.f_frsize > 0) {
        const std::lock_guard room(s.S().spaceMutex);
        st.f_blocks = static_cast<fsblkcnt_t>(s.S().spaceBytes) / st.f_frsize;
        st.f_bfree = st.f_bavail =
            static_cast<fsblkcnt_t>(s.S().spaceBytes - s.S().usedBytes) / st.f_frsize;
    }
    s.Statfs(st);
}

// Every read and write goes to the simulator: no page cache.
void Uncached(fuse_file_info* fi) {
    fi->direct_io = 1;
    fi->keep_cache = 0;
}

void DoOpen(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
    if (IsControl(ino)) {
        ControlOpen(req, fi);
        return;
    }
    Served s(req, Op::Open);
    const int fd = s.S().inodes.Fd(ino);
    std::unique_lock room(s.S().spaceMutex, std::defer_lock);
    long long freed = 0;  // what a truncating open throws away
    if (Limited(s.S()) && fd >= 0 && (fi->flags & O_TRUNC) != 0) {
        room.lock();
        struct stat st {};
        freed = StatOf(fd, st) && S_ISREG(st.st_mode) ? st.st_size : 0;
    }
    const int file =
        fd < 0 ? -1 : open(ProcPath(fd).c_str(), (fi->flags & ~O_NOFOLLOW) | O_CLOEXEC);
    if (file < 0) {
        s.Errno();
        return;
    }
    if (freed != 0)
        s.S().usedBytes -= freed;
    fi->fh = static_cast<std::uint64_t>(file);
    Uncached(fi);
    s.Open(*fi);
}

void DoCreate(fuse_req_t req, fuse_ino_t parent, const char* name, mode_t mode,
              fuse_file_info* fi) {
    Served s(req, Op::Create);
    const int dirFd = s.S().inodes.Fd(parent);
    std::unique_lock room(s.S().spaceMutex, std::defer_lock);
    long long freed = 0;  // what a truncating open throws away
    if (Limited(s.S()) && dirFd >= 0 && (fi->flags & O_TRUNC) != 0) {
        room.lock();
        struct stat st {};
        freed = fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
                    ? st.st_size
                    : 0;
    }
    const int file =
        dirFd < 0 ? -1
                  : openat(dirFd, name, ((fi->flags | O_CREAT) & ~O_NOFOLLOW) | O_CLOEXEC, mode);
    if (file < 0) {
        s.Errno();
        return;
    }
    if (freed != 0)
        s.S().usedBytes -= freed;
    if (room.owns_lock())
        room.unlock();
    fuse_entry_param e;
    const int error = LookupEntry(s.S(), parent, name, e);
    if (error != 0) {
        close(file);
        s.Err(error);
        return;
    }
    fi->fh = static_cast<std::uint64_t>(file);
    Uncached(fi);
    s.Create(e, *fi);
}

void DoRead(fuse_req_t req, fuse_ino_t ino, std::size_t size, off_t off, fuse_file_info* fi) {
    if (IsControl(ino)) {
        ControlRead(req, size, off, fi);
        return;
    }
    Served s(req, Op::Read);
    std::vector<char> buf(size);
    const ssize_t n = pread(static_cast<int>(fi->fh), buf.data(), size, off);
    if (n < 0) {
        s.Errno();
        return;
    }
    s.Buf(buf.data(), static_cast<std::size_t>(n));
}

void DoWrite(fuse_req_t req, fuse_ino_t ino, const char* buf, std::size_t size, off_t off,
             fuse_file_info* fi) {
    if (IsControl(ino)) {
        ControlWrite(req, buf, size);
        return;
    }
    Served s(req, Op::Write);
    const int fd = static_cast<int>(fi->fh);
    std::unique_lock room(s.S().spaceMutex, std::defer_lock);
    long long before = 0;
    if (Limited(s.S())) {
        room.lock();
        before = SizeOf(fd);
        // An appending write lands at the end, wherever the kernel says it goes.
        const long long start = (fi->flags & O_APPEND) != 0 ? before : off;
        const long long roomLeft = s.S().spaceBytes - s.S().usedBytes;
        const long long fits = before + roomLeft - start;  // bytes that end within the room
        if (start + static_cast<long long>(size) > before + roomLeft) {
            if (fits <= 0) {
                s.Err(ENOSPC);
                return;
            }
            size = static_cast<std::size_t>(fits);
        }
    }
    const ssize_t n = pwrite(fd, buf, size, off);
    if (n < 0) {
        s.Errno();
        return;
    }
    if (Limited(s.S()))
        s.S().usedBytes += SizeOf(fd) - before;
    s.Written(static_cast<std::size_t>(n));
}

void DoFlush(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
    if (IsControl(ino)) {
        fuse_reply_err(req, 0);
        return;
    }
    Served s(req, Op::Flush);
    // Closing a duplicate reports the errors close() would, and leaves the file open
    // for the release that follows.
    const int dup = ::dup(static_cast<int>(fi->fh));
    if (dup < 0 || close(dup) != 0) {
        s.Errno();
        return;
    }
    s.Err(0);
}

void DoFsync(fuse_req_t req, fuse_ino_t ino, int datasync, fuse_file_info* fi) {
    Served s(req, Op::Fsync);
    const int fd = static_cast<int>(fi->fh);
    if ((datasync ? fdatasync(fd) : fsync(fd)) != 0) {
        s.Errno();
        return;
    }
    s.Err(0);
}

void DoRelease(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
    if (IsControl(ino)) {
        ShareOf(req).controls.Remove(fi->fh);
        fuse_reply_err(req, 0);
        return;
    }
    Served s(req, Op::Release);
    close(static_cast<int>(fi->fh));
    s.Err(0);
}

void DoOpendir(fuse_req_t req, fuse_ino_t ino, fuse_file_info* fi) {
    Served s(req, Op::Opendir);
    auto handle = std::make_shared<DirHandle>();
    const int fd = s.S().inodes.Fd(ino);
    const int dirFile = fd < 0 ? -1 : openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFile < 0) {
        s.Errno();
        return;
    }
    handle->dir = fdopendir(dirFile);
    if (handle->dir == nullptr) {
        const int error = errno;
        close(dirFile);
        s.Err(error);
        return;
    }
    fi->fh = s.S().dirs.Add(std::move(handle));
    fi->cache_readdir = 0;
    fi->keep_cache = 0;
    s.Open(*fi);
}

void DoReaddir(fuse_req_t req, fuse_ino_t, std::size_t size, off_t off, fuse_file_info* fi) {
    Served s(req, Op::Readdir);
    const auto handle = s.S().dirs.Get(fi->fh);
    if (!handle) {
        s.Err(EBADF);
        return;
    }
    std::lock_guard lock(handle->mutex);
    if (off != handle->offset) {
        seekdir(handle->dir, off);
        handle->pending = nullptr;
        handle->offset = off;
    }
    std::vector<char> buf(size);
    std::size_t used = 0;
    for (;;) {
        if (handle->pending == nullptr) {
            errno = 0;
            handle->pending = readdir(handle->dir);
            if (handle->pending == nullptr) {
                if (errno != 0 && used == 0) {
                    s.Errno();
                    return;
                }
                break;
            }
        }
        const dirent& d = *handle->pending;
        struct stat st {};
        st.st_ino = d.d_ino;
        st.st_mode = s.S().typeless ? 0 : static_cast<mode_t>(d.d_type) << 12;
        const std::size_t entry =
            fuse_add_direntry(req, buf.data() + used, size - used, d.d_name, &st, d.d_off);
        if (entry > size - used)
            break;  // handed out by the next call
        used += entry;
        handle->offset = d.d_off;
        handle->pending = nullptr;
    }
    s.Buf(buf.data(), used);
}

void DoFsyncdir(fuse_req_t req, fuse_ino_t, int datasync, fuse_file_info* fi) {
    Served s(req, Op::Fsyncdir);
    const auto handle = s.S().dirs.Get(fi->fh);
    if (!handle) {
        s.Err(EBADF);
        return;
    }
    const int fd = dirfd(handle->dir);
    if ((datasync ? fdatasync(fd) : fsync(fd)) != 0) {
        s.Errno();
        return;
    }
    s.Err(0);
}

void DoReleasedir(fuse_req_t req, fuse_ino_t, fuse_file_info* fi) {
    Served s(req, Op::Releasedir);
    s.S().dirs.Remove(fi->fh);
    s.Err(0);
}

// A request handler called from libfuse's C code, which no exception may cross: one
// that escapes (memory exhausted) answers the request with ENOMEM instead.
template <auto Handler>
struct Guarded;

template <typename... Args, void (*Handler)(fuse_req_t, Args...)>
struct Guarded<Handler> {
    static void Call(fuse_req_t req, Args... args) noexcept {
        try {
            Handler(req, args...);
        } catch (...) {
            fuse_reply_err(req, ENOMEM);
        }
    }
};

fuse_lowlevel_ops Operations() {
    fuse_lowlevel_ops ops{};
    ops.init = DoInit;
    ops.lookup = Guarded<DoLookup>::Call;
    ops.forget = DoForget;
    ops.forget_multi = DoForgetMulti;
    ops.getattr = Guarded<DoGetattr>::Call;
    ops.setattr = Guarded<DoSetattr>::Call;
    ops.readlink = Guarded<DoReadlink>::Call;
    ops.mkdir = Guarded<DoMkdir>::Call;
    ops.unlink = Guarded<DoUnlink>::Call;
    ops.rmdir = Guarded<DoRmdir>::Call;
    ops.symlink = Guarded<DoSymlink>::Call;
    ops.rename = Guarded<DoRename>::Call;
    ops.link = Guarded<DoLink>::Call;
    ops.access = Guarded<DoAccess>::Call;
    ops.statfs = Guarded<DoStatfs>::Call;
    ops.open = Guarded<DoOpen>::Call;
    ops.create = Guarded<DoCreate>::Call;
    ops.read = Guarded<DoRead>::Call;
    ops.write = Guarded<DoWrite>::Call;
    ops.flush = Guarded<DoFlush>::Call;
    ops.fsync = Guarded<DoFsync>::Call;
    ops.release = Guarded<DoRelease>::Call;
    ops.opendir = Guarded<DoOpendir>::Call;
    ops.readdir = Guarded<DoReaddir>::Call;
    ops.fsyncdir = Guarded<DoFsyncdir>::Call;
    ops.releasedir = Guarded<DoReleasedir>::Call;
    return ops;
}

// --- start ----------------------------------------------------------------------------

[[noreturn]] void Usage() {
    std::fprintf(stderr,
                 "usage: kestrovin-sharesim [--delay-us N] [--threads N] [--entry-timeout S] "
                 "[--attr-timeout S] [--typeless] [--space-bytes N] <source dir> "
                 "<mount point>\n");
    std::exit(2);
}

long long ParseNumber(const char* text, long long least, long long most) {
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < least || value > most)
        Usage();
    return value;
}

struct Options {
    long long delayUs = 2000;
    unsigned threads = 64;
    long long entryTimeout = 0;
    long long attrTimeout = 0;
    bool typeless = false;
    long long spaceBytes = -1;
    std::string source;
    std::string mountPoint;
};

Options ParseOptions(int argc, char** argv) {
    Options o;
    std::vector<std::string> places;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--delay-us" && i + 1 < argc) {
            o.delayUs = ParseNumber(argv[++i], 0, 60'000'000);
        } else if (arg == "--threads" && i + 1 < argc) {
            o.threads = static_cast<unsigned>(ParseNumber(argv[++i], 1, 10'000));
        } else if (arg == "--entry-timeout" && i + 1 < argc) {
            o.entryTimeout = ParseNumber(argv[++i], 0, 86'400);
        } else if (arg == "--attr-timeout" && i + 1 < argc) {
            o.attrTimeout = ParseNumber(argv[++i], 0, 86'400);
        } else if (arg == "--typeless") {
            o.typeless = true;
        } else if (arg == "--space-bytes" && i + 1 < argc) {
            o.spaceBytes = ParseNumber(argv[++i], 0, 1LL << 50);
        } else if (arg.starts_with("-")) {
            Usage();
        } else {
            places.emplace_back(arg);
        }
    }
    if (places.size() != 2)
        Usage();
    o.source = places[0];
    o.mountPoint = places[1];
    return o;
}

// The libfuse objects, released in the reverse order of their making.
struct Session {
    fuse_session* se = nullptr;
    bool handlers = false;
    bool mounted = false;
    ~Session() {
        if (mounted)
            fuse_session_unmount(se);
        if (handlers)
            fuse_remove_signal_handlers(se);
        if (se)
            fuse_session_destroy(se);
    }
};

struct LoopConfig {
    fuse_loop_config* config = fuse_loop_cfg_create();
    ~LoopConfig() { fuse_loop_cfg_destroy(config); }
};

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);

    // A mount must not outlive the script or test that made it, even when that dies
    // without cleaning up: its end ends the simulator, which then unmounts.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        return 1;
    // Sleeps end on time, not up to 50 us late: the delay is the figure measured.
    prctl(PR_SET_TIMERSLACK, 1UL);
    umask(0);  // the kernel has already applied the caller's umask to every mode

    const int rootFd = open(options.source.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) {
        std::fprintf(stderr, "kestrovin-sharesim: cannot open %s: %s\n", options.source.c_str(),
                     std::strerror(errno));
        return 1;
    }
    Share share(options.source, rootFd, options.delayUs);
    share.entryTimeout = static_cast<double>(options.entryTimeout);
    share.attrTimeout = static_cast<double>(options.attrTimeout);
    share.typeless = options.typeless;
    share.spaceBytes = options.spaceBytes;
    if (Limited(share))
        share.usedBytes = UsedBy(options.source);

    const std::string fsOptions = "fsname=kestrovin-sharesim,subtype=sharesim";
    std::vector<std::string> argText = {argv[0], "-o", fsOptions};
    std::vector<char*> args;
    for (std::string& a : argText)
        args.push_back(a.data());
    fuse_args fargs = FUSE_ARGS_INIT(static_cast<int>(args.size()), args.data());

    const fuse_lowlevel_ops ops = Operations();
    Session session;
    session.se = fuse_session_new(&fargs, &ops, sizeof ops, &share);
    fuse_opt_free_args(&fargs);  // the session may have given the arguments a copy of its own
    if (session.se == nullptr)
        return 1;
    if (fuse_set_signal_handlers(session.se) != 0)
        return 1;
    session.handlers = true;
    if (fuse_session_mount(session.se, options.mountPoint.c_str()) != 0) {
        std::fprintf(stderr, "kestrovin-sharesim: cannot mount on %s\n",
                     options.mountPoint.c_str());
        return 3;
    }
    session.mounted = true;

    LoopConfig loop;
    fuse_loop_cfg_set_max_threads(loop.config, options.threads);
    // Idle threads stay, so a burst of requests finds them ready.
    fuse_loop_cfg_set_idle_threads(loop.config, options.threads);
    fuse_loop_cfg_set_clone_fd(loop.config, 0);
    // The loop gives 0 after an unmount, the signal's number after a signal that ended
    // it, and a negative error number when it failed.
    const int status = fuse_session_loop_mt(session.se, loop.config);
    return status >= 0 ? 0 : 1;
}
