// Paths on Windows are native: drive letters and network paths are the system's own, and
// the file systems ignore letter case, so there is no drive table and no case fallback.

#include "platform/PathMap.h"
#include "platform/WinApi_win32.h"

namespace platform {

std::optional<std::string> FullPathName(std::string_view path) {
    auto full = win32::SystemPath(path);
    // A current directory that CP1251 cannot hold would give a text naming something else.
    if (!full || !win32::FitsNarrow(*full))
        return std::nullopt;
    return win32::Narrow(*full);
}

std::optional<std::string> HostPath(std::string_view path) {
    auto full = win32::SystemPath(path);
    if (!full)
        return std::nullopt;
    return win32::HostFromWide(*full);
}

std::optional<std::string> ResolveHostPath(std::string_view path) {
    return HostPath(path);
}

std::optional<std::string> ExistingHostPath(std::string_view path) {
    auto full = win32::SystemPath(path);
    if (!full || GetFileAttributesW(full->c_str()) == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    return win32::HostFromWide(*full);
}

std::optional<std::string> RealHostPath(const std::string& hostPath) {
    return win32::FinalHostPath(win32::WideHost(hostPath));
}

std::optional<std::string> CanonicalHostPath(std::string_view path) {
    auto full = win32::SystemPath(path);
    if (!full)
        return std::nullopt;
    return win32::FinalHostPath(*full);
}

void ReloadDriveTable() {}

}  // namespace platform
