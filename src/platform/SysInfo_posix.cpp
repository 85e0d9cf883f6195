/*
 * Gets the host and user names from POSIX calls and hands them on in CP1251, with no length rule
 * applied.
 */
#include "platform/SysInfoShared.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/Text.h"

namespace platform {

std::optional<std::string> SystemComputerName() {
    char buf[256] = {};
    // The last byte stays zero, so the name is terminated even if the call cuts it off.
    if (gethostname(buf, sizeof buf - 1) != 0)
        return std::nullopt;
    std::string name(buf);
    // The Windows name has no domain part.
    if (const std::size_t dot = name.find('.'); dot != std::string::npos)
        name.resize(dot);
    // A name that starts with a dot is empty by now.
    if (name.empty())
        return std::nullopt;
    return Utf8ToCp1251(name);
}

std::optional<std::string> SystemUserName() {
    // Backs the strings `pw` points to, so it must live until the name is converted.
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    // A zero result with `found` null means the user has no entry; USER is tried next.
    if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && *found->pw_name != '\0') {
        return Utf8ToCp1251(found->pw_name);
    }
    if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0') {
        return Utf8ToCp1251(user);
    }
    return std::nullopt;
}

}  // namespace platform
