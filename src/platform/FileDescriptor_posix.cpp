#include "platform/FileDescriptor_posix.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        Reset();
        m_fd = other.Release();
    }
    return *this;
}

void UniqueFd::Reset() {
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

int UniqueFd::Release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

bool IsRegularFile(int fd, struct stat* out) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (out)
        *out = st;
    return true;
}

bool ReadWhole(int fd, std::string& out, std::size_t limit) {
    out.clear();
    struct stat st;
    if (!IsRegularFile(fd, &st) || st.st_size < 0 || static_cast<std::size_t>(st.st_size) > limit)
        return false;
    out.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t done = 0;
    for (;;) {
        if (done == out.size()) {
            if (done > limit)
                return false;
            out.resize(std::min(out.size() + 4096, limit + 1));
        }
        const ssize_t n = pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    if (done > limit)
        return false;
    out.resize(done);
    return true;
}

}  // namespace platform
