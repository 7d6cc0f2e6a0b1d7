#include "app/exam/countdown.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace velmo {

std::string countdown_text(long long seconds_left) {
    const auto [minutes, seconds] = split_minutes(seconds_left);
    return fmt::format("{:02d}:{:02d}", minutes, seconds);
}

std::optional<long long> time_limit_seconds(const Json& limit) {
    if (!limit.is_number()) return std::nullopt;
    const double minutes = limit.get<double>();
    if (!(minutes > 0)) return std::nullopt;
    // A fraction of a minute counts its whole seconds; a limit below one second still
    // runs out at the first tick rather than showing a negative time.
    return std::max(1LL, whole_seconds(minutes * 60.0));
}

long long whole_seconds(double seconds) {
    constexpr double bound = 9.0e15;
    if (std::isnan(seconds)) return 0;
    return static_cast<long long>(std::clamp(std::trunc(seconds), -bound, bound));
}

std::pair<long long, long long> split_minutes(long long seconds) {
    long long minutes = seconds / 60;
    long long rest = seconds % 60;
    if (rest < 0) {
        rest += 60;
        minutes -= 1;
    }
    return {minutes, rest};
}

}  // namespace velmo
