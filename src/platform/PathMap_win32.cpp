// Paths on Windows are native: drive letters and network paths are the system's own, and
// the file systems ignore letter case, so there is no drive table and no case fallback.

#include "platform/PathMap.h"
#include "platform/WinApi_win32.h"

namespace platform {

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// "\srv\base", not "\\server\share": rooted on the current drive.
bool RootedWithoutDrive(std::string_view path) {
    return !path.empty() && IsSeparator(path[0]) && (path.size() == 1 || !IsSeparator(path[1]));
}

}  // namespace

std::optional<std::string> FullPathName(std::string_view path) {
    auto full = win32::SystemPath(path);
    // A current directory that CP1251 cannot hold would give a text naming something else.
    if (!full || !win32::FitsNarrow(*full))
        return std::nullopt;
    std::string text = win32::Narrow(*full);
    // A path written without a drive keeps that form, as on the other build: the shared
    // files write the base and game directories so, and the paths a search reports below
    // them must begin with the same text to be shortened and saved alike.
    if (RootedWithoutDrive(path) && text.size() >= 2 && text[1] == ':')
        text.erase(0, 2);
    return text;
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
