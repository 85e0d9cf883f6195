#include "platform/SysInfo.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/Text.h"

namespace platform {
namespace {

std::mutex g_mutex;
SystemNames g_names;

std::optional<std::string> SystemComputerName() {
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) != 0)
        return std::nullopt;
    std::string name(buf);
    // The Windows name has no domain part.
    if (const std::size_t dot = name.find('.'); dot != std::string::npos)
        name.resize(dot);
    if (name.empty())
        return std::nullopt;
    return Utf8ToCp1251(name);
}

std::optional<std::string> SystemUserName() {
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && *found->pw_name != '\0') {
        return Utf8ToCp1251(found->pw_name);
    }
    if (const char* user = std::getenv("USER"); user != nullptr && *user != '\0') {
        return Utf8ToCp1251(user);
    }
    return std::nullopt;
}

std::optional<std::string> Fit(std::optional<std::string> name, std::size_t bufferChars) {
    if (!name || bufferChars == 0 || name->size() > bufferChars - 1)
        return std::nullopt;
    return name;
}

}  // namespace

std::optional<std::string> QueryComputerName(std::size_t bufferChars) {
    std::function<std::optional<std::string>()> source;
    {
        std::lock_guard lock(g_mutex);
        source = g_names.computer;
    }
    return Fit(source ? source() : SystemComputerName(), bufferChars);
}

std::optional<std::string> QueryUserName(std::size_t bufferChars) {
    std::function<std::optional<std::string>()> source;
    {
        std::lock_guard lock(g_mutex);
        source = g_names.user;
    }
    return Fit(source ? source() : SystemUserName(), bufferChars);
}

void SetSystemNamesForTests(SystemNames names) {
    std::lock_guard lock(g_mutex);
    g_names = std::move(names);
}

}  // namespace platform
