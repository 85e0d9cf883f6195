#pragma once
// The wall clock and local-time formatting.

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Seconds since 1970, from the system clock or the test clock.
std::time_t Now();

// Test seam: an empty function restores the system clock.
void SetClockForTests(std::function<std::time_t()> clock);

// Formats `when` as local time with a strftime pattern into at most 127 characters;
// empty when the conversion fails or the result does not fit.
std::string FormatTime(std::time_t when, std::string_view pattern);

}  // namespace platform
