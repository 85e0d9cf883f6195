#pragma once
// Files named by path texts. Windows share modes are emulated among our own
// processes with flock: a holder of an exclusive open holds LOCK_EX.

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// True when `path` names a regular file that can be opened for reading and that no
// other process of ours holds exclusively. The file is closed at once.
bool FileCanBeOpened(std::string_view path);

// Creates one directory level. False when it exists already or cannot be made.
bool CreateOneDirectory(std::string_view path);

// True when `path` names an existing directory.
bool IsDirectory(std::string_view path);

// True when something (file, directory, link) exists at `path`.
bool PathExists(std::string_view path);

// The whole contents of a regular file; empty when it cannot be opened or read.
std::optional<std::string> ReadFileBytes(std::string_view path);

// A file opened for writing with no sharing, created if missing, contents kept.
class ExclusiveFile {
  public:
    // Waits up to `patience` while another process of ours holds the file.
    static std::optional<ExclusiveFile> Open(std::string_view path,
                                             std::chrono::milliseconds patience);
    ExclusiveFile(ExclusiveFile&& other) noexcept;
    ExclusiveFile& operator=(ExclusiveFile&& other) noexcept;
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;
    ~ExclusiveFile();

    // Writes `bytes` at the end of the file in one write; true when all were written.
    bool Append(std::string_view bytes);

  private:
    explicit ExclusiveFile(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

// Rewrites a file under an exclusive lock: `edit` receives the current contents ("" for
// a missing file) and returns false to leave the file alone. The new contents replace
// the file atomically (temporary file in the same directory, fsync, rename, directory
// fsync) with the old permissions, so a crash or a full disk leaves the old file whole.
// A file without any write permission counts as read-only and is not written. False
// when the file could not be written; the old file is then unchanged.
// With `createOnly` an existing file is left alone and the result is false.
bool EditFileAtomically(std::string_view path, const std::function<bool(std::string&)>& edit,
                        bool createOnly = false);

// Test seam: counts the writes, fsyncs and renames made by EditFileAtomically and
// ExclusiveFile, and makes the n-th one of a kind (counted from the last reset) fail.
enum class FileOp { Write, Fsync, Rename };
void ResetFileOps();
int FileOpCount(FileOp op);
void FailFileOp(FileOp op, int nth);

}  // namespace platform
