/*
 * Checks the name length limit through the test seam, and time formatting with a fixed moment in
 * place of the clock. Both replacements are global, so each test clears its own.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/SysInfo.h"
#include "testing/TempTree.h"

namespace platform {
namespace {

// The default buffer of 33 leaves room for 32 characters, so 32 passes and 33 fails.
TEST(SysInfoTest, NamesLongerThanTheBufferFail) {
    for (std::size_t length : {1u, 31u, 32u, 33u, 60u}) {
        const std::string name(length, 'n');
        SetSystemNamesForTests(
            {[&] { return std::optional(name); }, [&] { return std::optional(name); }});
        const bool fits = length <= 32;
        EXPECT_EQ(QueryComputerName().has_value(), fits) << length;
        EXPECT_EQ(QueryUserName().has_value(), fits) << length;
    }
    // The functions refer to a `name` that died with its loop pass, so they must go before the
    // next query.
    SetSystemNamesForTests({});
    // The real system has names for this process.
    EXPECT_TRUE(QueryComputerName(256).has_value());
    EXPECT_TRUE(QueryUserName(256).has_value());
}

TEST(ClockTest, FormatsLocalTimeWithinTheLimit) {
    const std::time_t t = testing_support::LocalTime(2006, 5, 2, 14, 30, 15);
    EXPECT_EQ(FormatTime(t, "%d-%m-%Y %H:%M:%S"), "02-05-2006 14:30:15");
    EXPECT_EQ(FormatTime(t, "user_%m%d%H%M%S"), "user_0502143015");
    // 2 May is day 31 + 28 + 31 + 30 + 2 = 122 of 2006, and 14 hours is 02 on a 12-hour clock.
    EXPECT_EQ(FormatTime(t, "%y/%j %I%%"), "06/122 02%");
    // 127 characters are the most that come back; one more gives an empty string rather than a cut
    // one.
    EXPECT_EQ(FormatTime(t, std::string(127, 'x')), std::string(127, 'x'));
    EXPECT_EQ(FormatTime(t, std::string(128, 'x')), "");
    SetClockForTests([t] { return t; });
    EXPECT_EQ(Now(), t);
    SetClockForTests({});
    EXPECT_GT(Now(), t);
}

}  // namespace
}  // namespace platform
