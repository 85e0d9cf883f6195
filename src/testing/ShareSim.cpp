/*
 * Runs an external FUSE simulator over a directory and reads back which requests it served. Start
 * checks that FUSE is usable, makes a work directory, spawns the simulator and polls until the
 * control file appears in the mount. Counters and ResetCounters go through that same control file,
 * so they need a live mount. The destructor calls Stop, which unmounts, waits for the child, turns
 * to signals if it lingers and then removes the directories.
 */
#include "testing/ShareSim.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace testing_support {

namespace {

#ifdef KESTROVIN_SHARESIM
constexpr std::string_view kSimulator = KESTROVIN_SHARESIM;
#else
// Stays empty when the build names no simulator, which FuseUnavailable reports as a reason.
constexpr std::string_view kSimulator;
#endif

// Its appearance below the mount tells Start that the share is up; its text holds the counters.
constexpr std::string_view kControlFile = ".sharesim";
constexpr int kMountImpossible = 3;  // the simulator's exit status when mounting failed

using namespace std::chrono_literals;

// Starts a program found on PATH (or at a path), its output discarded or, with `log`,
// its error output written there; -1 when it cannot be started.
pid_t Spawn(const std::vector<std::string>& args, const std::string& log = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, log.empty() ? "/dev/null" : log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    // argv needs writable char pointers, so they point into these copies, which must neither grow
    // nor go away before the spawn.
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp returns the error number itself, so errno is not consulted.
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// The exit status of a finished child, or -1 when it did not end normally.
int ExitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Run(const std::vector<std::string>& args) {
    const pid_t pid = Spawn(args);
    if (pid < 0)
        return -1;
    int status = 0;
    // A signal can interrupt the wait without the child having ended, so EINTR waits again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return ExitStatus(status);
}

// Waits up to `limit` for the child to end; true when it has.
bool Reap(pid_t pid, std::chrono::milliseconds limit, int* status = nullptr) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int s = 0;
        // The child is checked before the clock, so even a limit of 0 ms, as Start passes, makes
        // one check.
        const pid_t r = waitpid(pid, &s, WNOHANG);
        // ECHILD means that no such child is left to wait for, which counts as ended; the status
        // given is then 0.
        if (r == pid || (r < 0 && errno == ECHILD)) {
            if (status)
                *status = s;
            return true;
        }
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(10ms);
    }
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Mount points in /proc/self/mountinfo write a blank and a few others as "\ooo".
std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash counts as an escape only with three characters after it. "\040" is octal 40,
        // that is 32, a blank; i skips the three digits and the loop steps over the backslash.
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string octal(text.substr(i + 1, 3));
            out += static_cast<char>(std::stoi(octal, nullptr, 8));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Why FUSE cannot be used here, or "" when it may.
std::string FuseUnavailable() {
    if (kSimulator.empty())
        return "the share simulator was not built (pkg-config found no fuse3: install "
               "libfuse3-dev)";
    struct stat st {};
    if (stat("/dev/fuse", &st) != 0)
        return "/dev/fuse is missing";
    // Root is tested on the device itself, other users on whether the fusermount3 helper can be
    // run.
    if (geteuid() == 0) {
        const int fd = open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return std::string("/dev/fuse cannot be opened: ") + std::strerror(errno);
        close(fd);
    } else if (Run({"fusermount3", "-V"}) != 0) {
        return "fusermount3 is missing (package fuse3)";
    }
    return {};
}

}  // namespace

std::uint64_t ShareCounters::Of(std::string_view kind) const {
    const auto it = served.find(kind);
    return it == served.end() ? 0 : it->second;
}

std::uint64_t ShareCounters::Awaited() const {
    // The subtraction is unsigned and relies on total including these kinds: 9 in total with one
    // release and one forget leaves 7.
    return total - Of("release") - Of("releasedir") - Of("forget");
}

bool IsMountPoint(const std::string& hostPath) {
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        // id, parent id, device, root, mount point, ...
        std::istringstream fields(line);
        std::string field, point;
        // The fifth field is the mount point, so point holds it when the loop stops. The
        // comparison below is of plain text: a path with a trailing slash does not match.
        for (int i = 0; i < 5 && fields >> field; ++i)
            point = field;
        if (Unescape(point) == hostPath)
            return true;
    }
    return false;
}

std::unique_ptr<ShareSim> ShareSim::Start(const std::string& sourceDir,
                                          std::chrono::microseconds delay, std::string& why,
                                          const std::vector<std::string>& options) {
    // Overwritten at once, so an old reason does not survive into a successful start.
    why = FuseUnavailable();
    if (!why.empty())
        return nullptr;

    std::string work = "/tmp/kestrovinshareXXXXXX";
    // mkdtemp replaces the X's in place, so work holds the real path from here on.
    if (mkdtemp(work.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    const std::string mount = work + "/mnt";
    const std::string log = work + "/simulator-messages";
    mkdir(mount.c_str(), 0700);
    std::vector<std::string> args = {std::string(kSimulator), "--delay-us",
                                     std::to_string(delay.count())};
    // The options go before the two paths, source first and mount point second.
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(sourceDir);
    args.push_back(mount);
    const pid_t pid = Spawn(args, log);
    if (pid < 0) {
        rmdir(mount.c_str());
        rmdir(work.c_str());
        throw std::runtime_error("cannot start " + std::string(kSimulator));
    }
    // From here the destructor stops the simulator and cleans up, whatever happens.
    auto share = std::make_unique<ShareSim>(Key{}, work, pid);

    const std::string control = mount + "/" + std::string(kControlFile);
    const auto until = std::chrono::steady_clock::now() + 10s;
    for (;;) {
        struct stat st {};
        // The directory made above is empty, so the control file can be found only once the
        // simulator is mounted over it.
        if (stat(control.c_str(), &st) == 0)
            return share;
        int status = 0;
        if (Reap(pid, 0ms, &status)) {
            // The child is already reaped, and its number may be given to another process;
            // forgetting it keeps Stop from signalling that one.
            share->m_pid = -1;
            // Read now, because destroying share on the way out deletes this log.
            const std::string messages = ReadAll(log);
            // Only this status becomes a nullptr with a reason, which lets a test skip; every
            // other early end throws.
            if (ExitStatus(status) == kMountImpossible) {
                why = "mounting the simulated share failed: " + messages;
                return nullptr;
            }
            throw std::runtime_error("the share simulator ended before mounting (status " +
                                     std::to_string(ExitStatus(status)) + "): " + messages);
        }
        if (std::chrono::steady_clock::now() >= until)
            throw std::runtime_error("the simulated share did not appear within 10 s at " + mount);
        std::this_thread::sleep_for(10ms);
    }
}

ShareSim::ShareSim(Key, std::string workDir, pid_t pid)
    : m_workDir(std::move(workDir)), m_mount(m_workDir + "/mnt"), m_pid(pid) {}

ShareSim::~ShareSim() {
    Stop();
}

void ShareSim::Stop() {
    // Unmounting ends the simulator's loop; a signal ends it too, and it then unmounts
    // itself. A lazy unmount is the last resort for a mount still held or orphaned.
    if (IsMountPoint(m_mount) && Run({"fusermount3", "-u", m_mount}) != 0 && m_pid > 0)
        kill(m_pid, SIGTERM);
    // The child gets 5 s to end by itself, 5 s more after SIGTERM and a last 5 s after SIGKILL, so
    // these waits take about 15 s at most.
    if (m_pid > 0 && !Reap(m_pid, 5000ms)) {
        kill(m_pid, SIGTERM);
        if (!Reap(m_pid, 5000ms)) {
            kill(m_pid, SIGKILL);
            Reap(m_pid, 5000ms);
        }
    }
    m_pid = -1;
    if (IsMountPoint(m_mount))
        Run({"fusermount3", "-u", "-z", m_mount});
    // Never a recursive removal: while anything is still mounted there, it would reach
    // into the source directory.
    rmdir(m_mount.c_str());
    // The messages go before the work directory, since rmdir removes only an empty one.
    unlink((m_workDir + "/simulator-messages").c_str());
    rmdir(m_workDir.c_str());
}

std::string ShareSim::Host(std::string_view rel) const {
    std::string path = m_mount;
    // "users" and "/users" both give the mount path followed by "/users"; an empty rel gives the
    // mount root without a trailing slash.
    if (!rel.empty() && rel.front() != '/')
        path += '/';
    path += rel;
    return path;
}

ShareCounters ShareSim::Counters() const {
    std::ifstream in(Host(kControlFile));
    if (!in)
        throw std::runtime_error("cannot read the share's counters at " + Host(kControlFile));
    ShareCounters c;
    std::string name;
    std::uint64_t value = 0;
    // The text is taken as pairs of a name and a number, up to the first pair that does not parse.
    // Names not singled out below are request kinds.
    while (in >> name >> value) {
        if (name == "total")
            c.total = value;
        else if (name == "max_in_flight")
            c.maxInFlight = value;
        else if (name == "max_in_flight_all")
            c.maxInFlightAll = value;
        else if (name != "delay_us" && name != "late_us")
            c.served[name] = value;
    }
    // Judged by the kinds, not by total: a total of 0 after a reset is valid, but a text that
    // lists no kinds is an error.
    if (c.served.empty())
        throw std::runtime_error("the share's counters could not be parsed");
    return c;
}

void ShareSim::ResetCounters() const {
    const std::string path = Host(kControlFile);
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    const std::string_view command = "reset\n";
    // The command must go out whole in a single write; a short write counts as a failure, and the
    // descriptor is closed before the throw.
    const bool done = fd >= 0 && write(fd, command.data(), command.size()) ==
                                     static_cast<ssize_t>(command.size());
    if (fd >= 0)
        close(fd);
    if (!done)
        throw std::runtime_error("cannot reset the share's counters at " + path);
}

}  // namespace testing_support
