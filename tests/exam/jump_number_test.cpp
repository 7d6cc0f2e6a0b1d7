/*
 * Checks how jump_target_index turns typed text into a zero-based question index out of a given
 * count: surrounding whitespace, one leading plus and leading zeros are accepted, while empty,
 * non-numeric, out-of-range or overflowing text gives no index.
 */
#include "app/exam/jump_number.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(ExamJump, QuestionNumberOfFive) {
    const struct { const char* text; std::optional<std::size_t> index; } cases[] = {
        {"3", 2}, {" 4 ", 3}, {"\t5\r\n", 4}, {"+1", 0}, {"1", 0}, {"05", 4},
        {"0", std::nullopt}, {"6", std::nullopt}, {"-1", std::nullopt}, {"abc", std::nullopt},
        {"2.5", std::nullopt}, {"", std::nullopt}, {"   ", std::nullopt}, {"+-2", std::nullopt},
        {"+ 2", std::nullopt}, {"2 3", std::nullopt}, {"99999999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(jump_target_index(c.text, 5), c.index) << '"' << c.text << '"';
    EXPECT_EQ(jump_target_index("1", 0), std::nullopt);
}

}  // namespace
}  // namespace velmo
