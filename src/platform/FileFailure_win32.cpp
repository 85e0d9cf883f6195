/*
 * Turns Windows error codes into failure reasons and message texts. FailureOfError holds the
 * mapping; LastFailure and FailureOfStreamWrite hand it the calling thread's last error. Both must
 * therefore run before another system call can replace that error.
 */
#include "platform/WinApi_win32.h"

#include <cerrno>

#include "platform/Text.h"

namespace platform {

std::string SystemErrorMessage(int code) {
    // Windows has a text for 0 too, one that reports success, which would mislead in a failure
    // line.
    if (code == 0)
        return {};
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system stores the address of its own buffer in `text`, hence the
    // cast and the LocalFree below. IGNORE_INSERTS leaves marks such as %1 as they are, since no
    // arguments are passed.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string message;
    if (length > 0 && text != nullptr)
        message.assign(reinterpret_cast<const char16_t*>(text), length);
    if (text != nullptr)
        LocalFree(text);
    while (!message.empty() &&
           (message.back() == u'\n' || message.back() == u'\r' || message.back() == u' '))
        message.pop_back();
    return Utf16ToUtf8(message);
}

FileFailure FailureOfStreamWrite(int streamErrno) {
    // The C library's write is the system's WriteFile underneath, which says more than the
    // errno it is mapped to.
    if (const DWORD error = GetLastError(); error != 0)
        return win32::FailureOfError(error);
    // The code stays 0 because an errno is not a Windows error number: SystemErrorMessage would
    // look up an unrelated message for it.
    if (streamErrno == ENOSPC)
        return {FileFailure::Reason::DiskFull, 0};
    return {FileFailure::Reason::SystemError, 0};
}

namespace win32 {

FileFailure FailureOfError(DWORD error) {
    using Reason = FileFailure::Reason;
    const int code = static_cast<int>(error);
    switch (error) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return {Reason::DiskFull, code};
        case ERROR_WRITE_PROTECT:
            return {Reason::ReadOnly, code};
        case ERROR_ACCESS_DENIED:
        case ERROR_PRIVILEGE_NOT_HELD:
            return {Reason::NoPermission, code};
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return {Reason::HeldByAnother, code};
        case ERROR_FILE_NOT_FOUND:
            return {Reason::MissingFile, code};
        // A missing file in an existing directory gives ERROR_FILE_NOT_FOUND; these mean the way
        // to it is missing.
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return {Reason::MissingDirectory, code};
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
        case ERROR_DIR_NOT_EMPTY:
            return {Reason::NameTaken, code};
        case ERROR_DIRECTORY:
            return {Reason::NotDirectory, code};
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return {Reason::BadPath, code};
        case ERROR_CANT_RESOLVE_FILENAME:
            return {Reason::Link, code};
        default:
            return {Reason::SystemError, code};
    }
}

FileFailure LastFailure() {
    return FailureOfError(GetLastError());
}

}  // namespace win32
}  // namespace platform
