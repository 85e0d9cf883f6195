#include "platform/Clock.h"

#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
std::function<std::time_t()> g_clock;

}  // namespace

std::time_t Now() {
    std::function<std::time_t()> clock;
    {
        std::lock_guard lock(g_mutex);
        clock = g_clock;
    }
    return clock ? clock() : std::time(nullptr);
}

void SetClockForTests(std::function<std::time_t()> clock) {
    std::lock_guard lock(g_mutex);
    g_clock = std::move(clock);
}

std::string FormatTime(std::time_t when, std::string_view pattern) {
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr)
        return {};
    char buf[128];
    const std::string format(pattern);
    const std::size_t n = std::strftime(buf, sizeof buf, format.c_str(), &local);
    return std::string(buf, n);
}

}  // namespace platform
