#pragma once
// Why a file operation failed: a reason a person can act on, with the system's own error
// code behind it, and the texts that say so, in Russian and in English, from one table.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

struct FileFailure {
    enum class Reason {
        ReadOnly,          // no write permission at all, or a read-only file system
        NoPermission,      // this user may not do it (the file's or the directory's rights)
        Link,              // the last name is a symbolic link (or a reparse point)
        NotRegularFile,    // a directory, pipe, socket or device where a file is expected
        NotDirectory,      // a file where a directory is expected
        HeldByAnother,     // another program held the file longer than the wait for it
        TooLarge,          // past kMaxFileBytes (a read, or the result of a save)
        DiskFull,          // no space left on the disk, or the quota used up
        MissingDirectory,  // the directory the file is in, or is to be in, does not exist
        MissingFile,       // the file does not exist
        NameTaken,         // something has the name already (an operation that never replaces)
        ChangedOnDisk,     // the file no longer holds what the operation expected
        BadPath,           // a path text too long, or one that names a device
        EmptyName,         // an INI write whose section or key names nothing
        SystemError,       // none of the above: the system's own error, by its code (last)
    };
    Reason reason = Reason::SystemError;
    // errno on Linux, GetLastError() on Windows; 0 where the system gave none (a reason of
    // the program's own, such as the read limit).
    int code = 0;

    bool operator==(const FileFailure&) const = default;
};

enum class Language { Russian, English };

// The text of a reason (UTF-8), short and plain, as an administrator reads it.
std::string_view FailureText(FileFailure::Reason reason, Language language);

// The whole line for a failure (UTF-8): the reason's text, and for the system's own error
// its code and the system's message ("ошибка системы 5: Access is denied.").
std::string FailureLine(const FileFailure& failure, Language language);

// The system's message for an error code (errno, GetLastError), UTF-8, without a line
// break at its end; "" when the system has none. Each backend's.
std::string SystemErrorMessage(int code);

// The failure of a write to a C stream (standard output) that has just failed, with the
// errno it set: the same reasons a file operation gives (a full disk, a closed pipe as the
// system's own error). Call it at once: on Windows it reads the system's error the failed
// write left.
FileFailure FailureOfStreamWrite(int streamErrno);

// How a file operation that gives nothing back ended: true on success; otherwise
// Failure() says why.
class FileResult {
  public:
    FileResult() = default;
    // A failure is a result: a backend returns its failure as it is.
    FileResult(FileFailure failure) : m_failure(failure) {}
    explicit operator bool() const { return !m_failure.has_value(); }
    // Why it failed; only for a failed result.
    const FileFailure& Failure() const { return *m_failure; }

  private:
    std::optional<FileFailure> m_failure;
};

// What a file operation gives (the bytes read, an open file) as an optional, and when
// there is none, Failure() says why.
template <class T>
class FileOutcome : public std::optional<T> {
  public:
    FileOutcome(T value) : std::optional<T>(std::move(value)) {}
    FileOutcome(FileFailure failure) : m_failure(failure) {}
    // Why there is no value; only when there is none.
    const FileFailure& Failure() const { return m_failure; }
    // Success, or the failure, without the value.
    FileResult Result() const { return this->has_value() ? FileResult() : FileResult(m_failure); }

  private:
    FileFailure m_failure;
};

using FileBytes = FileOutcome<std::string>;

}  // namespace platform
