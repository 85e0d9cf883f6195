/*
 * Runs a step that may block on a named pipe and frees it from a second thread when it overruns
 * its limit. That guard thread sleeps on a condition variable, then serves the pipes in rounds
 * until the flag shared under the mutex is set. A local object's destructor stops it, on a return
 * and on an exception alike.
 */
#include "testing/PipeGuard.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testing_support {

bool MakePipe(const std::string& hostPath) {
    return mkfifo(hostPath.c_str(), 0666) == 0;
}

std::chrono::milliseconds RunWithPipesGuarded(const std::vector<std::string>& pipes,
                                              std::chrono::milliseconds limit,
                                              const std::function<void()>& step) {
    std::mutex mutex;
    std::condition_variable over;
    bool done = false;
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    // The signal's handling belongs to the whole process, so the old one comes back only after the
    // guard is joined.
    sigaction(SIGPIPE, &ignore, &old);

    std::thread guard([&] {
        std::unique_lock lock(mutex);
        if (over.wait_for(lock, limit, [&] { return done; }))
            return;
        while (!done) {
            // Unlocked during the pipe work, so that setting done need not wait for a round.
            lock.unlock();
            for (const std::string& pipe : pipes) {
                // Read and write at once: a partner for an open of either kind, and
                // whatever the step wrote is taken away.
                const int fd = open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    char buffer[4096];
                    // This descriptor is a writer too, so an emptied pipe gives an error, not an
                    // end of file; either stops the loop.
                    while (read(fd, buffer, sizeof buffer) > 0) {
                    }
                    close(fd);
                }
            }
            lock.lock();
            over.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; });
        }
    });

    // The guard stops however the step ends.
    struct Stop {
        std::function<void()> stop;
        ~Stop() { stop(); }
    } stop{[&] {
        {
            std::lock_guard lock(mutex);
            done = true;
        }
        over.notify_all();
        guard.join();
        sigaction(SIGPIPE, &old, nullptr);
    }};
    const auto start = std::chrono::steady_clock::now();
    step();
    // The time is taken before the guard is joined.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
}

}  // namespace testing_support
