#include "platform/DiskFacts.h"

#include "platform/WinApi_win32.h"

namespace platform {

std::optional<FileLinks> LinksOf(std::string_view path) {
    const auto system = win32::SystemPath(path);
    if (!system)
        return std::nullopt;
    // Asking for no access at all opens a file another program holds without sharing too.
    const win32::Handle file = win32::OpenFile(*system, 0, win32::kShareAll, OPEN_EXISTING, 0);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !GetFileInformationByHandle(file.Get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    return FileLinks{info.dwVolumeSerialNumber,
                     (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
                     info.nNumberOfLinks};
}

std::optional<std::string> LinkText(std::string_view) {
    // A reparse point's own text is no path a person could follow here: the check says
    // only that the link leads nowhere.
    return std::nullopt;
}

bool DriveExists(char letter) {
    const char upper = static_cast<char>(letter & ~0x20);
    if (upper < 'A' || upper > 'Z')
        return false;
    return (GetLogicalDrives() >> (upper - 'A') & 1u) != 0;
}

bool DrivesComeFromTable() {
    return false;
}

}  // namespace platform
