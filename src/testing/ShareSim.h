#pragma once
// A simulated network share inside a test: the share simulator mounted over a directory,
// answering every file request after a set delay and counting the requests it served.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// The requests the share served since its counters were last reset.
struct ShareCounters {
    std::map<std::string, std::uint64_t, std::less<>> served;  // per kind: "lookup", "read"...
    std::uint64_t total = 0;
    // The most requests that callers were waiting on at one moment.
    std::uint64_t maxInFlight = 0;
    // The same with the releases that the kernel sends without anyone waiting.
    std::uint64_t maxInFlightAll = 0;

    // The requests of one kind; 0 for a kind the share does not list.
    std::uint64_t Of(std::string_view kind) const;
    // The requests some caller waited for: all but releases and forgets.
    std::uint64_t Awaited() const;
};

class ShareSim {
  public:
    // Mounts the simulator over `sourceDir` (a host path) on a fresh directory, with
    // `delay` before every answer and the simulator's further `options`
    // ("--entry-timeout", "60"). nullptr with the reason in `why` when FUSE cannot be
    // used on this machine (no simulator built, no /dev/fuse, mounting not permitted);
    // throws std::runtime_error when the simulator itself misbehaves. The simulator ends
    // with the thread that started it, so call this from a thread that outlives the share.
    static std::unique_ptr<ShareSim> Start(const std::string& sourceDir,
                                           std::chrono::microseconds delay, std::string& why,
                                           const std::vector<std::string>& options = {});

    // Unmounts (fusermount3 -u), waits for the simulator to end and removes the mount
    // directory; never leaves the mount behind.
    ~ShareSim();
    ShareSim(const ShareSim&) = delete;
    ShareSim& operator=(const ShareSim&) = delete;

    // The host path of the mount root, or of `rel` below it.
    const std::string& MountPath() const { return m_mount; }
    std::string Host(std::string_view rel) const;

    ShareCounters Counters() const;
    void ResetCounters() const;

  private:
    struct Key {
        explicit Key() = default;
    };

  public:
    // Made by Start only.
    ShareSim(Key, std::string workDir, pid_t pid);

  private:
    void Stop();

    std::string m_workDir;  // holds the mount directory and the simulator's messages
    std::string m_mount;
    pid_t m_pid;
};

// True while `hostPath` is a mount point of this machine.
bool IsMountPoint(const std::string& hostPath);

}  // namespace testing_support
