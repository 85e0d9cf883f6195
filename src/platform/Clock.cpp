/*
 * Supplies the current time from the system clock or a replaceable one, guarded by a mutex.
 */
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
    // Called on a copy after the lock is released, so a test clock may itself call
    // SetClockForTests without a deadlock.
    return clock ? clock() : std::time(nullptr);
}

void SetClockForTests(std::function<std::time_t()> clock) {
    std::lock_guard lock(g_mutex);
    g_clock = std::move(clock);
}

}  // namespace platform
