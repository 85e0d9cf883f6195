/*
 * Owns descriptors, reads a whole file within a limit, and turns errno values into failures with a
 * reason. ReadWhole checks the file's type and size with fstat, then lets ReadGrowing drive a
 * pread callback, and its system errors pass through LastFailure to FailureOfErrno. The failure
 * functions depend on errno, so they have to run before another call can overwrite it.
 */
#include "platform/FileDescriptor_posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/GrowingRead.h"

namespace platform {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    // Without this check a self-move would close the descriptor and keep nothing.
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

FileResult ReadWhole(int fd, std::string& out, std::size_t limit) {
    using Reason = FileFailure::Reason;
    out.clear();
    struct stat st;
    if (fstat(fd, &st) != 0)
        return LastFailure({});
    if (!S_ISREG(st.st_mode))
        return FileFailure{Reason::NotRegularFile};
    // The sign is tested before the cast, since a negative size would turn into a huge unsigned
    // one.
    if (st.st_size < 0 || static_cast<std::size_t>(st.st_size) > limit)
        return FileFailure{Reason::TooLarge};
    const ReadEnd end =
        ReadGrowing(static_cast<std::size_t>(st.st_size), limit, out,
                    [fd](char* into, std::size_t asked, std::size_t offset) -> std::ptrdiff_t {
                        for (;;) {
                            // pread takes the offset explicitly and leaves the descriptor's own
                            // position alone; a read interrupted by a signal is repeated, not
                            // reported as a failure.
                            const ssize_t n = pread(fd, into, asked, static_cast<off_t>(offset));
                            if (n >= 0 || errno != EINTR)
                                return n;
                        }
                    });
    switch (end) {
        case ReadEnd::Whole:
            return {};
        case ReadEnd::TooLarge:
            return FileFailure{Reason::TooLarge};
        case ReadEnd::Failed:
            break;
    }
    // A failed pread left its error in errno; a call added between that read and this line could
    // replace it.
    return LastFailure({});
}

FileFailure FailureOfErrno(int error, const std::string& host) {
    using Reason = FileFailure::Reason;
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return {Reason::DiskFull, error};
        case EROFS:
            return {Reason::ReadOnly, error};
        case EACCES:
        case EPERM:
            return {Reason::NoPermission, error};
        case ELOOP:
            return {Reason::Link, error};
        case EISDIR:
        case ENXIO:  // a pipe without a reader, a socket
        case ENODEV:
            return {Reason::NotRegularFile, error};
        case ENOTDIR:
            return {Reason::MissingDirectory, error};
        case EEXIST:
        case ENOTEMPTY:
            return {Reason::NameTaken, error};
        case ENAMETOOLONG:
            return {Reason::BadPath, error};
        case EWOULDBLOCK:
            return {Reason::HeldByAnother, error};
        case ENOENT: {
            // For "/a/b" the directory checked is "/a", for "/b" it is "/", and a name without a
            // slash counts as being in the current directory, which is taken to exist. An empty
            // `host` gives MissingDirectory.
            const std::size_t slash = host.rfind('/');
            struct stat st;
            const bool dirThere =
                !host.empty() &&
                (slash == std::string::npos ||
                 (stat(slash == 0 ? "/" : host.substr(0, slash).c_str(), &st) == 0 &&
                  S_ISDIR(st.st_mode)));
            return {dirThere ? Reason::MissingFile : Reason::MissingDirectory, error};
        }
        default:
            return {Reason::SystemError, error};
    }
}

FileFailure LastFailure(const std::string& host) {
    // errno is copied into the argument here, so the stat made for ENOENT cannot change the code
    // reported.
    return FailureOfErrno(errno, host);
}

bool MayWriteAt(int dirFd, const char* name, bool directory,
                const std::function<const struct stat*()>& status) {
    // The effective user's right, as the kernel decides it at an open (a read-only mount
    // included); a directory needs the search right too to make files in it.
    if (faccessat(dirFd, name, directory ? W_OK | X_OK : W_OK, AT_EACCESS) != 0)
        return false;
    // For a directory, or a user other than root, the kernel's answer is final and `status` is not
    // called.
    if (directory || geteuid() != 0)
        return true;
    const struct stat* st = status();
    // Root needs at least one write bit of owner, group or others: mode 0444 is refused, 0200
    // passes. A status that cannot be had is a refusal too.
    return st != nullptr && (st->st_mode & 0222) != 0;
}

}  // namespace platform
