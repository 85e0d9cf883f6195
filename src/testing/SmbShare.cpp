/*
 * Runs a private Samba server on the loopback interface and connects two kinds of client to it: a
 * FUSE mount by smbnetfs, and a Python impacket script that takes commands over a pipe. Each Start
 * function creates a work directory, launches its program through the shared fork helper and polls
 * until it answers, or gives a reason and returns nullptr. The sessions take the port from a
 * SambaServer, so one must be running first. Every destructor ends its process group before
 * removing the work directory, and failed starts are cleaned up by the same destructors.
 */
#include "testing/SmbShare.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/File.h"
#include "testing/TempTree.h"

namespace testing_support {
namespace {

#ifdef KESTROVIN_SMB_PEER
constexpr const char* kPeerScript = KESTROVIN_SMB_PEER;
#else
constexpr const char* kPeerScript = "";
#endif

// Debian's own Python, whose packages hold impacket (a python3 found first on PATH may be
// another one).
constexpr const char* kPython = "/usr/bin/python3";

using namespace std::chrono_literals;

bool Executable(const std::string& path) {
    return access(path.c_str(), X_OK) == 0;
}

// The first of `names` found executable in the usual places.
std::string FindProgram(std::initializer_list<const char*> names) {
    // The order of the names counts before that of the directories: an earlier name in /bin/ wins
    // over a later one in /usr/sbin/. An empty result means that none was found.
    for (const char* name : names) {
        for (const char* dir : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"}) {
            if (Executable(std::string(dir) + name))
                return std::string(dir) + name;
        }
    }
    return {};
}

std::string MakeWorkDir(const char* kind) {
    // mkdtemp replaces the six X's in place, so the pattern has to be a writable string; it then
    // holds the name of the new directory, which mkdtemp makes with mode 0700.
    std::string pattern = std::string("/tmp/kestrovin-") + kind + "-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

void WriteText(const std::string& path, const std::string& text, mode_t mode = 0600) {
    std::ofstream(path, std::ios::binary) << text;
    // Set explicitly, since the mode a stream gives a new file depends on the umask.
    chmod(path.c_str(), mode);
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The end of a log, for a reason.
std::string Tail(const std::string& path) {
    const std::string text = ReadText(path);
    return text.size() > 600 ? text.substr(text.size() - 600) : text;
}

// What Start needs to launch a program. The first argument must be a full path, as execv does not
// search PATH. The descriptors stay the caller's: the child works on copies, so the caller closes
// its own ends after Start.
struct Launch {
    std::vector<std::string> args;
    std::string output;                    // where standard output and error go
    std::vector<std::string> environment;  // NAME=value added
    int stdinFd = -1;                      // else /dev/null
    int stdoutFd = -1;                     // else `output`
};

// Starts a program in a process group of its own that ends (SIGTERM) with the thread
// that started it, so a test that dies leaves no server or mount behind.
pid_t Start(const Launch& launch) {
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    // The new group's id equals the child's pid, which is what lets EndGroup signal the whole
    // group as -pid.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int in = launch.stdinFd >= 0 ? launch.stdinFd : open("/dev/null", O_RDONLY);
    const int out = open(launch.output.empty() ? "/dev/null" : launch.output.c_str(),
                         O_WRONLY | O_CREAT | O_APPEND, 0600);
    dup2(in, 0);
    dup2(launch.stdoutFd >= 0 ? launch.stdoutFd : out, 1);
    dup2(out, 2);
    // Runs after the dup2 calls, so 0 to 2 stay open. The child also inherited the parent's ends
    // of the pipes; if it kept the write end of its own input, it would never see that input end
    // when the parent closes it.
    for (int fd = 3; fd < 1024; ++fd)
        close(fd);
    // putenv keeps the pointer instead of copying the text. The strings live in the child's copy
    // of `launch`, which lasts until execv.
    for (const std::string& e : launch.environment)
        putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    for (const std::string& a : launch.args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv failed. _exit skips the exit handlers and buffered output copied
    // from the test process; Finish then reports 127, the shell's status for a command not found.
    _exit(127);
}

// Waits for the child; its exit status, or -1 when it did not end normally.
int Finish(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Ends the process group of `pid`, waiting for its leader.
void EndGroup(pid_t pid) {
    // No child has such a pid, and kill with 0 would signal the test's own process group.
    if (pid <= 0)
        return;
    kill(-pid, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + 10s;
    // Zero means still running. Both the pid, once the leader is reaped here, and -1, when Alive
    // reaped it earlier, end the loop. A leader that ignores SIGTERM for ten seconds is killed.
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= until) {
            kill(-pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
    kill(-pid, SIGKILL);  // whatever the leader left running
}

// Binds to port 0, which makes the kernel choose a free port, and reads the choice back with
// getsockname. Returns 0 on failure, which SambaServer::Start reports as having no port.
int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(s);
    return port;
}

bool Accepts(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return connected;
}

// Reaps the child if it has ended, so its exit status is gone afterwards and later calls get -1,
// which also counts as not alive.
bool Alive(pid_t pid) {
    return waitpid(pid, nullptr, WNOHANG) == 0;
}

}  // namespace

// Returns the first thing missing, or an empty string when the rig can be used. The file checks
// come first; the import, which has to start Python, is tried last.
std::string SmbRigProblem() {
    if (geteuid() != 0)
        return "Samba's server must run as root here";
    if (FindProgram({"smbd"}).empty() || FindProgram({"smbpasswd"}).empty())
        return "no Samba (Debian package samba)";
    if (FindProgram({"smbnetfs"}).empty())
        return "no smbnetfs (Debian package smbnetfs)";
    if (FindProgram({"fusermount", "fusermount3"}).empty() || access("/dev/fuse", R_OK | W_OK) != 0)
        return "FUSE cannot be used here (no /dev/fuse or fusermount)";
    if (!Executable(kPython) || *kPeerScript == '\0')
        return "no Python for the impacket client";
    if (std::system((std::string(kPython) + " -c 'import impacket' 2>/dev/null").c_str()) != 0)
        return "no impacket (Debian package python3-impacket)";
    return {};
}

std::unique_ptr<SambaServer> SambaServer::Start(const std::string& exportDir, std::string& why) {
    if (why = SmbRigProblem(); !why.empty())
        return nullptr;
    // Owned from the start, so each early return below runs the destructor, which clears away
    // whatever exists by then.
    std::unique_ptr<SambaServer> server(new SambaServer);
    server->m_export = exportDir;
    server->m_work = MakeWorkDir("samba");
    server->m_port = FreePort();
    const std::string& w = server->m_work;
    if (w.empty() || server->m_port == 0) {
        why = "no directory or port for Samba";
        return nullptr;
    }
    for (const char* dir : {"private", "lock", "state", "cache", "pid", "log", "ncalrpc"})
        mkdir((w + "/" + dir).c_str(), 0700);
    // All of the server's state is kept below the work directory, apart from any Samba set up on
    // the machine, and it listens on loopback only. With "map to guest = never" a wrong login is
    // refused instead of becoming a guest, and "force user" makes file access on the share run as
    // root.
    std::ostringstream conf;
    conf << "[global]\n"
         << "  netbios name = KESTROVINTEST\n"
         << "  workgroup = WORKGROUP\n"
         << "  server role = standalone server\n"
         << "  smb ports = " << server->m_port << "\n"
         << "  interfaces = lo\n"
         << "  bind interfaces only = yes\n"
         << "  disable netbios = yes\n"
         << "  private dir = " << w << "/private\n"
         << "  lock directory = " << w << "/lock\n"
         << "  state directory = " << w << "/state\n"
         << "  cache directory = " << w << "/cache\n"
         << "  pid directory = " << w << "/pid\n"
         << "  ncalrpc dir = " << w << "/ncalrpc\n"
         << "  log file = " << w << "/log/log.%m\n"
         << "  passdb backend = tdbsam:" << w << "/private/passdb.tdb\n"
         << "  usershare max shares = 0\n"
         << "  load printers = no\n"
         << "  printing = bsd\n"
         << "  printcap name = /dev/null\n"
         << "  disable spoolss = yes\n"
         << "  map to guest = never\n"
         << "  server min protocol = SMB2_02\n"
         << "[" << kShare << "]\n"
         << "  path = " << exportDir << "\n"
         << "  read only = no\n"
         << "  force user = root\n"
         << "  force group = root\n";
    const std::string confPath = w + "/smb.conf";
    WriteText(confPath, conf.str());

    // The user, in the server's own password database.
    int pipeIn[2];
    if (pipe(pipeIn) != 0) {
        why = "no pipe";
        return nullptr;
    }
    // With -s smbpasswd reads the new password and its repetition from standard input, hence the
    // same line twice below. It finds the password database through the configuration, which must
    // be written by now.
    Launch add{{FindProgram({"smbpasswd"}), "-c", confPath, "-a", "-s", kUser},
               w + "/smbpasswd.log",
               {},
               pipeIn[0]};
    // Qualified because a plain Start would name the member function here.
    const pid_t adding = testing_support::Start(add);
    close(pipeIn[0]);
    const std::string twice = std::string(kPassword) + "\n" + kPassword + "\n";
    (void)!write(pipeIn[1], twice.data(), twice.size());
    close(pipeIn[1]);
    if (Finish(adding) != 0) {
        why = "smbpasswd failed: " + Tail(w + "/smbpasswd.log");
        return nullptr;
    }

    // In the foreground smbd stays the process that was forked, so Alive and EndGroup deal with
    // the server itself; without a process group of its own it stays in the one that EndGroup
    // signals.
    server->m_pid =
        testing_support::Start({{FindProgram({"smbd"}), "--foreground", "--no-process-group",
                                 "--configfile=" + confPath, "--debuglevel=1", "--debug-stdout"},
                                w + "/smbd.log",
                                {}});
    const auto until = std::chrono::steady_clock::now() + 30s;
    while (!Accepts(server->m_port)) {
        // Checking the process as well reports a server that ends at startup at once, instead of
        // after the full 30 seconds.
        if (!Alive(server->m_pid) || std::chrono::steady_clock::now() >= until) {
            why = "smbd did not start: " + Tail(w + "/smbd.log");
            return nullptr;
        }
        std::this_thread::sleep_for(20ms);
    }
    return server;
}

SambaServer::~SambaServer() {
    EndGroup(m_pid);
    if (!m_work.empty())
        RemoveTree(m_work);
}

std::unique_ptr<SmbnetfsSession> SmbnetfsSession::Start(const SambaServer& server,
                                                        std::string& why) {
    std::unique_ptr<SmbnetfsSession> session(new SmbnetfsSession);
    session->m_work = MakeWorkDir("smbnetfs");
    const std::string& w = session->m_work;
    if (w.empty()) {
        why = "no directory for smbnetfs";
        return nullptr;
    }
    const std::string home = w + "/home";
    session->m_mount = w + "/mnt";
    mkdir(home.c_str(), 0700);
    mkdir((home + "/.smb").c_str(), 0700);
    mkdir(session->m_mount.c_str(), 0700);
    // smbnetfs reads both files from .smb below HOME, which is set to this directory for it.
    // Browsing for servers is turned off, as the path below names the server by address.
    WriteText(home + "/.smb/smbnetfs.conf", std::string("auth \"") + SambaServer::kUser + "\" \"" +
                                                SambaServer::kPassword +
                                                "\"\n"
                                                "smb_query_browsers \"false\"\n"
                                                "use_libsecret \"false\"\n");
    WriteText(home + "/.smb/smb.conf",
              "[global]\n  client min protocol = SMB2\n  client max protocol = SMB3\n");
    session->m_share = session->m_mount + "/127.0.0.1:" + std::to_string(server.Port()) + "/" +
                       SambaServer::kShare;
    session->m_pid = testing_support::Start(
        {{FindProgram({"smbnetfs"}), session->m_mount, "-f", "-o", "smbnetfs_debug=0"},
         w + "/smbnetfs.log",
         {"HOME=" + home}});
    const auto until = std::chrono::steady_clock::now() + 30s;
    for (;;) {
        // The mount directory exists before anything is mounted on it, so only the share's own
        // path proves that the mount is up and the server has let the client in.
        struct stat st;
        if (stat(session->m_share.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            break;
        if (!Alive(session->m_pid) || std::chrono::steady_clock::now() >= until) {
            why = "smbnetfs did not mount the share: " + Tail(w + "/smbnetfs.log");
            return nullptr;
        }
        std::this_thread::sleep_for(50ms);
    }
    return session;
}

SmbnetfsSession::~SmbnetfsSession() {
    // Unmounting comes before RemoveTree because the mount lies inside the work directory:
    // removing the tree with the share still mounted would reach into the exported files. The -z
    // detaches it even while files are open.
    if (!m_mount.empty()) {
        const std::string fusermount = FindProgram({"fusermount", "fusermount3"});
        Finish(testing_support::Start({{fusermount, "-u", "-z", m_mount}, {}, {}}));
    }
    EndGroup(m_pid);
    if (!m_work.empty())
        RemoveTree(m_work);
}

std::string SmbnetfsSession::Host(std::string_view rel) const {
    return rel.empty() ? m_share : m_share + "/" + std::string(rel);
}

std::unique_ptr<ImpacketSession> ImpacketSession::Start(const SambaServer& server,
                                                        std::string& why) {
    // `in` carries commands to the client's standard input, `out` its answers back. Standard error
    // goes to a log, so that error messages cannot be taken for answers.
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        why = "no pipe";
        return nullptr;
    }
    std::unique_ptr<ImpacketSession> session(new ImpacketSession);
    session->m_log = MakeWorkDir("impacket");
    Launch launch{
        {kPython, kPeerScript, "127.0.0.1", std::to_string(server.Port()), SambaServer::kUser,
         SambaServer::kPassword, SambaServer::kShare, std::to_string(platform::kWriterLockOffset)},
        session->m_log + "/errors.log",
        {},
        in[0],
        out[1]};
    session->m_pid = testing_support::Start(launch);
    // The parent must not keep these ends: with its own copy of out[1] open, a read in Ask would
    // never see the end of the output after the client ended.
    close(in[0]);
    close(out[1]);
    session->m_in = in[1];
    session->m_out = out[0];
    // An empty command sends nothing and just waits for the line the client prints once it is
    // connected.
    const std::string ready = session->Ask("", 30s);
    if (ready != "ready") {
        why = "the impacket client did not start: " + ready;
        return nullptr;
    }
    return session;
}

ImpacketSession::~ImpacketSession() {
    if (m_in >= 0) {
        (void)!write(m_in, "quit\n", 5);
        close(m_in);
    }
    if (m_out >= 0)
        close(m_out);
    EndGroup(m_pid);
    if (!m_log.empty())
        RemoveTree(m_log);
}

// Sends one command and returns one line of answer, without its newline. Failures come back as
// text starting with "no answer" plus the end of the error log, so callers compare the result with
// what they expect.
std::string ImpacketSession::Ask(const std::string& command, std::chrono::milliseconds limit) {
    if (!command.empty()) {
        const std::string line = command + "\n";
        if (write(m_in, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return "no answer: the client is gone: " + Tail(m_log + "/errors.log");
    }
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // A read may bring part of a line or more than one. From "ok\nne" this returns "ok" and
        // leaves "ne" in m_buffered for the next call.
        const std::size_t end = m_buffered.find('\n');
        if (end != std::string::npos) {
            std::string answer = m_buffered.substr(0, end);
            m_buffered.erase(0, end + 1);
            return answer;
        }
        // Worked out anew on each turn, so an answer arriving in pieces cannot stretch the limit.
        // The check for zero or less must precede poll, which takes a negative timeout as waiting
        // for ever.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        pollfd p{m_out, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return "no answer within the time: " + Tail(m_log + "/errors.log");
        char buffer[4096];
        const ssize_t n = read(m_out, buffer, sizeof buffer);
        if (n <= 0)
            return "no answer: the client ended: " + Tail(m_log + "/errors.log");
        m_buffered.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace testing_support
