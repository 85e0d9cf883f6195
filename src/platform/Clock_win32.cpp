// Local time on Windows comes from the system's time zone, with the daylight saving rules
// of the year in question; the formatting is ours, so that it does not depend on the C
// run time's idea of the time zone (its TZ variable) or its locale.

#include <array>
#include <cstdint>

#include "platform/Clock.h"
#include "platform/WinApi_win32.h"

namespace platform {
namespace {

constexpr std::size_t kMaxFormatted = 127;

// Indexed by wDayOfWeek, where Sunday is 0, so the order matters; %a takes the first three letters
// of a name, which must therefore have that many.
constexpr std::array<const char*, 7> kDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};

// Goes from seconds to 100 ns ticks, to UTC fields, to local fields. On false, `local` may be
// unset and must not be read.
bool LocalTimeOf(std::time_t when, SYSTEMTIME& local) {
    // FILETIME counts 100 ns from 1601.
    constexpr std::int64_t kFrom1601 = 11644473600LL;
    // Keeps the arithmetic below in range: a time before 1601 would give a negative sum that wraps
    // to a huge tick count, and one too late would overflow the multiplication by ten million.
    if (when < -kFrom1601 || when > (INT64_MAX / 10000000LL) - kFrom1601)
        return false;
    // For `when` 0 this is 11644473600 * 10000000 = 116444736000000000 ticks. FILETIME takes them
    // as two 32-bit halves, the low one first.
    const auto ticks = static_cast<std::uint64_t>((when + kFrom1601) * 10000000LL);
    const FILETIME utcFile{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME utc;
    if (!FileTimeToSystemTime(&utcFile, &utc))
        return false;
    TIME_ZONE_INFORMATION zone;
    // The rules are asked for the year of the date, so an old time gets the daylight saving dates
    // of its own year. If either call fails, the null zone below means the currently active one.
    if (GetTimeZoneInformationForYear(utc.wYear, nullptr, &zone) &&
        SystemTimeToTzSpecificLocalTime(&zone, &utc, &local))
        return true;
    return SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
}

// Counts from 1: the days of the months before, the day itself, and one more after February in a
// leap year. 1 March 2024 gives 59 + 1 + 1 = 61. wMonth must lie in 1 to 12, as it indexes the
// table unchecked.
int DayOfYear(const SYSTEMTIME& t) {
    static constexpr int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int year = t.wYear;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kBefore[t.wMonth - 1] + t.wDay + (leap && t.wMonth > 2 ? 1 : 0);
}

// Pads with zeros up to `width` but never cuts: 7 at width 2 becomes 07, while 123 stays 123.
void AppendNumber(std::string& out, int value, int width) {
    std::string digits = std::to_string(value);
    if (digits.size() < static_cast<std::size_t>(width))
        out.append(width - digits.size(), '0');
    out += digits;
}

// The strftime conversions of the C locale that a program's patterns may use; any other
// is copied as it stands.
std::string Format(const SYSTEMTIME& t, std::string_view pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A "%" at the very end has no letter after it and is copied as text, which also keeps the
        // ++i below inside the pattern.
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            out += pattern[i];
            continue;
        }
        const char c = pattern[++i];
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        const int hour12 = t.wHour % 12 == 0 ? 12 : t.wHour % 12;
        switch (c) {
            case 'Y':
                AppendNumber(out, t.wYear, 1);
                break;
            case 'y':
                AppendNumber(out, t.wYear % 100, 2);
                break;
            case 'm':
                AppendNumber(out, t.wMonth, 2);
                break;
            case 'd':
                AppendNumber(out, t.wDay, 2);
                break;
            case 'H':
                AppendNumber(out, t.wHour, 2);
                break;
            case 'I':
                AppendNumber(out, hour12, 2);
                break;
            case 'M':
                AppendNumber(out, t.wMinute, 2);
                break;
            case 'S':
                AppendNumber(out, t.wSecond, 2);
                break;
            case 'j':
                AppendNumber(out, DayOfYear(t), 3);
                break;
            case 'p':
                out += t.wHour < 12 ? "AM" : "PM";
                break;
            case 'A':
                out += kDays[t.wDayOfWeek % 7];
                break;
            case 'a':
                out.append(kDays[t.wDayOfWeek % 7], 3);
                break;
            case 'B':
                // wMonth starts at 1, so January gives (1 + 11) % 12 = 0; the remainder also keeps
                // an unexpected value within the table.
                out += kMonths[(t.wMonth + 11) % 12];
                break;
            case 'b':
                out.append(kMonths[(t.wMonth + 11) % 12], 3);
                break;
            case '%':
                out += '%';
                break;
            default:
                out += '%';
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string FormatTime(std::time_t when, std::string_view pattern) {
    SYSTEMTIME local;
    if (!LocalTimeOf(when, local))
        return {};
    std::string text = Format(local, pattern);
    // The same bound as a 128-byte strftime buffer with its terminator: 127 bytes pass, 128 give
    // an empty string.
    return text.size() > kMaxFormatted ? std::string() : text;
}

}  // namespace platform
