#include "app/shell/utf8.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(Utf8, Validity) {
    const struct { std::string text; bool valid; } cases[] = {
        {"", true},
        {"plain ASCII", true},
        {"\xC4\xB1\xC4\xB0\xC3\xA7\xC4\x9F\xC5\x9F", true},  // ı İ ç ğ ş
        {"\xF0\x9F\x98\x80", true},                          // U+1F600
        {"\xF4\x8F\xBF\xBF", true},                          // U+10FFFF
        {"\xFF", false},
        {"\xC3", false},                                     // cut short
        {"\xC0\xAF", false},                                 // overlong "/"
        {"\xE0\x80\xAF", false},                             // overlong
        {"\xED\xA0\x80", false},                             // surrogate
        {"\xF4\x90\x80\x80", false},                         // beyond U+10FFFF
        {"\x80", false},                                     // lone continuation byte
        {"a\xE2\x82", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.text), c.valid) << c.text;
}

TEST(Utf8, PrefixCountsCodePoints) {
    EXPECT_EQ(utf8_prefix("abc", 2), "ab");
    EXPECT_EQ(utf8_prefix("abc", 10), "abc");
    EXPECT_EQ(utf8_prefix("\xC3\xBC\xF0\x9F\x98\x80x", 2), "\xC3\xBC\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8_prefix("", 3), "");
}

}  // namespace
}  // namespace velmo
