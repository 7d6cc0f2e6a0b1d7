/*
 * Checks the conversion of a JSON minute limit into whole seconds and the countdown text.
 * Fractions of a second round up (0.001 minutes, 0.06 seconds, gives 1). Zero, negative or
 * non-number limits give no countdown, and 1e300 is capped at 9000000000000000. Minutes past 99
 * are not padded, so 7199 seconds show as "119:59".
 */
#include "app/exam/countdown.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(ExamCountdown, LimitAndDisplay) {
    const struct { const char* limit; std::optional<long long> seconds; } limits[] = {
        {"1", 60}, {"120", 7200}, {"0", std::nullopt}, {"-3", std::nullopt}, {"1.5", 90},
        {"30.0", 1800}, {"0.001", 1}, {"\"10\"", std::nullopt}, {"1e300", 9000000000000000LL},
    };
    for (const auto& c : limits) EXPECT_EQ(time_limit_seconds(Json::parse(c.limit)), c.seconds) << c.limit;

    const struct { long long seconds; const char* text; } displays[] = {
        {59, "00:59"}, {0, "00:00"}, {599, "09:59"}, {7199, "119:59"}, {3600, "60:00"},
    };
    for (const auto& c : displays) EXPECT_EQ(countdown_text(c.seconds), c.text);
}

}  // namespace
}  // namespace velmo
