/*
 * Answers questions about a path text by turning it into a host path and asking the system about
 * that, with stat or readlink.
 */
#include "platform/DiskFacts.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/PathMap.h"

namespace platform {

std::optional<FileLinks> LinksOf(std::string_view path) {
    // The name as written first: one request on a share, where most names are exact.
    struct stat st {};
    auto host = HostPath(path);
    if (!host || ::stat(host->c_str(), &st) != 0) {
        // Reached when the exact name gives no host path or stat fails on it; `st` is then filled
        // by the second stat.
        host = ResolveHostPath(path);
        if (!host || ::stat(host->c_str(), &st) != 0)
            return std::nullopt;
    }
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    return FileLinks{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::uint64_t>(st.st_nlink)};
}

std::optional<std::string> LinkText(std::string_view path) {
    const auto host = ExistingHostPath(path);
    if (!host)
        return std::nullopt;
    std::string text(4096, '\0');
    const ssize_t size = ::readlink(host->c_str(), text.data(), text.size());
    // readlink cuts a long target short without an error, so a result that fills all 4096 bytes
    // counts as unreadable; 4095 bytes is the longest text returned.
    if (size < 0 || static_cast<std::size_t>(size) >= text.size())
        return std::nullopt;
    text.resize(static_cast<std::size_t>(size));
    return text;
}

bool DriveExists(char letter) {
    return HostPath(std::string(1, letter) + ":\\").has_value();
}

bool DrivesComeFromTable() {
    return true;
}

}  // namespace platform
