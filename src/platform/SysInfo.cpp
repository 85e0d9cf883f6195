/*
 * Answers the two name queries from the system or from a test's replacement, then applies the
 * buffer rule. Each query copies its replacement under the mutex and calls it after unlocking, so
 * a slow or re-entrant function does not hold the lock.
 */
#include "platform/SysInfoShared.h"

#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
SystemNames g_names;

// One character is kept for the terminator: 33 admits 32 bytes. Zero is tested first because 0 - 1
// would wrap to a huge limit.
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
