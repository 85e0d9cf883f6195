/*
 * Formats local time through the C library, so the process's time zone and locale settings apply.
 */
#include "platform/Clock.h"

namespace platform {

std::string FormatTime(std::time_t when, std::string_view pattern) {
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr)
        return {};
    char buf[128];
    const std::string format(pattern);
    // strftime returns 0 when the text and its terminator need more than 128 bytes; buf is then
    // unspecified, and the length of 0 keeps it from being read.
    const std::size_t n = std::strftime(buf, sizeof buf, format.c_str(), &local);
    return std::string(buf, n);
}

}  // namespace platform
