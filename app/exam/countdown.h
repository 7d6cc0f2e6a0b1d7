// The exam's countdown: its length for a file's time limit and the text it shows.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "app/common/json_text.h"

namespace velmo {

// The countdown display "{:02d}:{:02d}" (minutes uncapped).
std::string countdown_text(long long seconds_left);

// The countdown in seconds for a "timeLimitMinutes" value: no value for no limit (not a
// positive number); otherwise the whole seconds of limit × 60, at least 1.
std::optional<long long> time_limit_seconds(const Json& limit);

// `seconds` truncated toward zero; values beyond what any clock can produce are held at a
// bound so that the conversion stays defined (NaN is 0). Also used for the time taken.
long long whole_seconds(double seconds);

// Floor division of whole seconds into (minutes, seconds 0..59), also for negatives:
// -65 is (-2, 55). Also used for the time taken.
std::pair<long long, long long> split_minutes(long long seconds);

}  // namespace velmo
