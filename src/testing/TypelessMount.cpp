/*
 * Runs a helper program as a child process that mounts a file system over a directory, and takes
 * the mount down again. The constructor starts the helper and polls until the mount shows, the
 * helper ends or the time is up; it reports failure through the problem text instead of throwing.
 * The destructor unmounts first, so that the helper can end by itself, then reaps it, by force if
 * it lingers.
 */
#include "testing/TypelessMount.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace testing_support {
namespace {

bool RunToEnd(std::vector<const char*> command) {
    // execvp needs a null pointer after the last argument.
    command.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], const_cast<char* const*>(command.data()));
        // _exit keeps the child from running the parent's exit handlers and flushing its copied
        // buffers.
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

}  // namespace

TypelessMount::TypelessMount(const std::string& backing, const std::string& mountPoint)
    : m_mountPoint(mountPoint) {
    struct stat before;
    if (stat(mountPoint.c_str(), &before) != 0) {
        m_problem = "no mount point " + mountPoint;
        return;
    }
    m_pid = fork();
    if (m_pid == 0) {
        execl(KESTROVIN_TYPELESSFS, KESTROVIN_TYPELESSFS, backing.c_str(), mountPoint.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        struct stat now;
        // The directory's device number changes once another file system covers it.
        if (stat(mountPoint.c_str(), &now) == 0 && now.st_dev != before.st_dev) {
            m_mounted = true;
            return;
        }
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // The child is already reaped, so the destructor must not wait for or signal this pid.
            m_pid = -1;
            m_problem = "the FUSE file system ended at once (is /dev/fuse there, and fuse3?)";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_problem = "the FUSE file system was not mounted within five seconds";
}

TypelessMount::~TypelessMount() {
    // A lazy unmount detaches the tree even while something still uses it.
    if (m_mounted && !RunToEnd({"fusermount3", "-u", "-z", m_mountPoint.c_str()}))
        RunToEnd({"umount", "-l", m_mountPoint.c_str()});
    if (m_pid > 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int status = 0;
        while (waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

}  // namespace testing_support
