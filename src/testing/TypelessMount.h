#pragma once
// A directory shown through a file system that reports no entry types (DT_UNKNOWN for
// every directory entry), mounted with FUSE for the life of the object.

#include <sys/types.h>

#include <string>

namespace testing_support {

class TypelessMount {
  public:
    // Shows `backing` at `mountPoint` (an empty directory); waits up to five seconds for
    // the mount. Mounted() tells whether it came; Problem() why not.
    TypelessMount(const std::string& backing, const std::string& mountPoint);
    ~TypelessMount();
    TypelessMount(const TypelessMount&) = delete;
    TypelessMount& operator=(const TypelessMount&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Problem() const { return m_problem; }

  private:
    std::string m_mountPoint;
    pid_t m_pid = -1;
    bool m_mounted = false;
    std::string m_problem;
};

}  // namespace testing_support
