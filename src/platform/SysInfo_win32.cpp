#include "platform/SysInfoShared.h"

#include "platform/WinApi_win32.h"

namespace platform {

// The system's names in full; the program's buffer rule is applied to them afterwards.
std::optional<std::string> SystemComputerName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    if (!GetComputerNameW(name, &size) || size == 0)
        return std::nullopt;
    return win32::Narrow(std::wstring_view(name, size));
}

std::optional<std::string> SystemUserName() {
    wchar_t name[257];  // UNLEN + 1
    DWORD size = 257;
    // The size given back counts the terminating character.
    if (!GetUserNameW(name, &size) || size <= 1)
        return std::nullopt;
    return win32::Narrow(std::wstring_view(name, size - 1));
}

}  // namespace platform
