/*
 * Runs a test step in a forked child and brings its text back through a pipe. The parent polls for
 * the child's end until a deadline, and reads the pipe only after the child has ended. The public
 * functions differ just in the identity they hand to the common routine. Changes the body makes to
 * variables stay in the child, so the returned text is its only result in memory.
 */
#include "testing/ChildProcess.h"

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <exception>
#include <thread>

namespace testing_support {
namespace {

constexpr std::size_t kMaxReport = 4000;  // below the pipe's buffer: the child never waits

// Switches the process to `user`; false when it could not.
bool Become(const UserIdentity& user) {
    // The order matters: once the user id is no longer root's, the process may not set its groups,
    // so the user id goes last.
    return setgroups(user.groups.size(), user.groups.data()) == 0 && setgid(user.gid) == 0 &&
           setuid(user.uid) == 0 && geteuid() == user.uid;
}

std::string Run(const std::function<std::string()>& body, std::chrono::milliseconds limit,
                const UserIdentity* user) {
    int report[2];
    if (pipe(report) != 0)
        return "pipe failed";
    const pid_t pid = fork();
    if (pid < 0) {
        close(report[0]);
        close(report[1]);
        return "fork failed";
    }
    if (pid == 0) {
        // The child only writes; the parent keeps the reading end.
        close(report[0]);
        std::string result;
        // Without root the switch is skipped and the body runs as the current user.
        if (user && geteuid() == 0 && !Become(*user)) {
            result = "could not switch to user " + std::to_string(user->uid);
        } else {
            try {
                result = body();
            } catch (const std::exception& e) {
                result = std::string("exception: ") + e.what();
            } catch (...) {
                result = "an exception";
            }
        }
        // The parent does not read while the child runs, so a report larger than the pipe would
        // block the child until the deadline.
        if (result.size() > kMaxReport)
            result.resize(kMaxReport);
        // A marker first, so an empty report still tells that the body came back.
        const std::string message = "+" + result;
        (void)!write(report[1], message.data(), message.size());
        // Leaves without exit handlers or flushing, so output buffered by the parent before the
        // fork is not written twice.
        _exit(0);
    }
    // Needed for the read loop to end: the pipe reports its end only when no writing end is open.
    close(report[1]);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    bool ended = false;
    while (!ended) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            ended = true;
        } else if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            // Collects the killed child, which would otherwise remain as a zombie.
            waitpid(pid, &status, 0);
            close(report[0]);
            return "did not finish within " + std::to_string(limit.count()) + " ms";
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(n));
    close(report[0]);
    if (WIFSIGNALED(status))
        return "ended by signal " + std::to_string(WTERMSIG(status));
    // A body that ends the process itself leaves no "+". A lone "+" is a body that returned "",
    // and gives "" below.
    if (message.empty() || message.front() != '+')
        return "ended without a report";
    return message.substr(1);
}

}  // namespace

std::string InChild(const std::function<std::string()>& body, std::chrono::milliseconds limit) {
    return Run(body, limit, nullptr);
}

std::string AsUnprivilegedUser(const std::function<std::string()>& body,
                               std::chrono::milliseconds limit) {
    const UserIdentity nobody{kUnprivilegedUid, kUnprivilegedGid, {}};
    return Run(body, limit, &nobody);
}

std::string AsUser(const UserIdentity& user, const std::function<std::string()>& body,
                   std::chrono::milliseconds limit) {
    // Refused here, because Run would skip the switch without root and run the body as the wrong
    // user.
    if (geteuid() != 0)
        return "only root may switch to user " + std::to_string(user.uid);
    return Run(body, limit, &user);
}

uid_t UnprivilegedUid() {
    return geteuid() == 0 ? kUnprivilegedUid : geteuid();
}

gid_t UnprivilegedGid() {
    return geteuid() == 0 ? kUnprivilegedGid : getegid();
}

void LetOthersIn(const std::string& hostPath) {
    std::string path = hostPath;
    while (!path.empty() && path != "/" && path != "/tmp") {
        struct stat st;
        // Adds read and search for others and keeps the other mode bits: 0700 becomes 0705.
        if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            chmod(path.c_str(), (st.st_mode & 07777) | 0005);
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            break;
        // Cuts the last component: "/tmp/t/base" becomes "/tmp/t", then "/tmp", where the loop
        // stops.
        path.resize(slash);
    }
}

}  // namespace testing_support
