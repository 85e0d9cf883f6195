// The full disk on Linux: a tmpfs where mount(2) is permitted, else the share simulator
// with a limit of space.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "testing/FullDisk.h"
#include "testing/ShareSim.h"
#include "testing/TempTree.h"

namespace testing_support {

// Either mountPoint is set or source and share are, depending on which way Make succeeded. Members
// are destroyed in reverse order, so the share goes before the tree it is mounted over.
struct FullDisk::Mount {
    std::string mountPoint;            // of the tmpfs
    std::unique_ptr<TempTree> source;  // of the simulated share
    std::unique_ptr<ShareSim> share;
};

FullDisk::FullDisk(std::unique_ptr<Mount> mount, std::string root)
    : m_mount(std::move(mount)), m_root(std::move(root)) {}

FullDisk::~FullDisk() {
    if (!m_mount->mountPoint.empty()) {
        // MNT_DETACH detaches the tmpfs even while a file on it is still open; rmdir can remove
        // the directory only once nothing is mounted on it.
        umount2(m_mount->mountPoint.c_str(), MNT_DETACH);
        rmdir(m_mount->mountPoint.c_str());
    }
}

std::unique_ptr<FullDisk> FullDisk::Make(std::size_t bytes, std::string& why) {
    auto mount = std::make_unique<Mount>();
    std::string point = "/tmp/kestrovinfullXXXXXX";
    if (mkdtemp(point.data()) == nullptr) {
        why = "no directory to mount on";
        return nullptr;
    }
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (::mount("kestrovin-full", point.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                options.c_str()) == 0) {
        mount->mountPoint = point;
        return std::unique_ptr<FullDisk>(new FullDisk(std::move(mount), point));
    }
    // errno is read here because the rmdir below may overwrite it. The text stays in `why` even if
    // the simulated share then starts, so the returned pointer tells success, not `why`.
    why = std::string("cannot mount a tmpfs (") + std::strerror(errno) + ")";
    rmdir(point.c_str());
    mount->source = std::make_unique<TempTree>();
    std::string shareWhy;
    mount->share = ShareSim::Start(mount->source->Root(), std::chrono::microseconds(0), shareWhy,
                                   {"--space-bytes", std::to_string(bytes)});
    if (!mount->share) {
        why += " and no simulated share (" + shareWhy + ")";
        return nullptr;
    }
    const std::string root = mount->share->MountPath();
    return std::unique_ptr<FullDisk>(new FullDisk(std::move(mount), root));
}

void FullDisk::Fill() const {
    const std::string filler = m_root + "/filler";
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot make " + filler);
    // Whole pages while they fit, then single bytes for the rest of the last one.
    const std::string page(4096, 'f');
    // A short or failed write ends the loop. With 10000 bytes free on the simulated share, two
    // pages fit, the third write takes the last 1808 bytes, and the first single byte then fails.
    while (write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size())) {
    }
    while (write(fd, "f", 1) == 1) {
    }
    close(fd);
}

}  // namespace testing_support
