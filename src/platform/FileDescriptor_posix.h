#pragma once
// The POSIX side of the platform's file services: the one owner of an open file
// descriptor, the owner of a directory stream, the one bounded reader of a file, and what
// an errno value means for a person.

#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/FileFailure.h"

namespace platform {

// An open file descriptor, closed with its owner.
class UniqueFd {
  public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }

    // Closes the descriptor now.
    void Reset();
    int Get() const { return m_fd; }
    // Gives up ownership.
    int Release();
    explicit operator bool() const { return m_fd >= 0; }

  private:
    int m_fd;
};

// A directory stream, closed with its owner.
struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using UniqueDir = std::unique_ptr<DIR, DirCloser>;

// True when `fd` is a regular file; its status goes to `out` when given.
bool IsRegularFile(int fd, struct stat* out = nullptr);

// The whole contents of the regular file open at `fd`, when it holds at most `limit`
// bytes. The size is checked before anything is held, and again while reading, as the
// file may grow meanwhile. Fails for anything else: not a regular file, too large, a read
// error.
FileResult ReadWhole(int fd, std::string& out, std::size_t limit);

// The failure an errno value stands for. ENOENT (nothing at a host path) is MissingFile
// where the directory of `host` exists, MissingDirectory where it does not or where there
// is no host path at all (a path text whose drive is not mapped).
FileFailure FailureOfErrno(int error, const std::string& host);

// The failure of the last system call that failed (errno), as FailureOfErrno.
FileFailure LastFailure(const std::string& host);

// MayBeWritten (File.h) of `name` relative to the directory open at `dirFd` (AT_FDCWD
// for a path), given whether it is a directory. Its status is asked of `status` only when
// the answer needs it: the administrator passes the kernel's check for a file without
// any write bit, which a save refuses all the same.
bool MayWriteAt(int dirFd, const char* name, bool directory,
                const std::function<const struct stat*()>& status);

}  // namespace platform
