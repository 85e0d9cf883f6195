#pragma once
// A small file system of a test's own that can be filled to its last byte, for what a
// full disk does to a save, a log record or a copy. Linux: a tmpfs of that size, mounted
// for the test where the user may mount, otherwise the share simulator with as many bytes
// of space. Windows under Wine: a tmpfs of the host, mounted through the host's shell
// (Wine reports the host's ENOSPC as a full disk). Unmounted again with the disk.

#include <cstddef>
#include <memory>
#include <string>

namespace testing_support {

class FullDisk {
  public:
    // A disk of about `bytes` bytes; nullptr, with the reason in `why`, where none can be
    // had here.
    static std::unique_ptr<FullDisk> Make(std::size_t bytes, std::string& why);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // The host path of its root, for a TempTree below it.
    const std::string& Root() const { return m_root; }
    // Takes what space is left, to the last byte, with a file of its own at the root.
    void Fill() const;

  private:
    struct Mount;  // each build's
    FullDisk(std::unique_ptr<Mount> mount, std::string root);
    std::unique_ptr<Mount> m_mount;
    std::string m_root;
};

}  // namespace testing_support
