/*
 * Checks the UTF-8 helpers against hand-built byte strings: which inputs count as valid, how
 * invalid parts become U+FFFD, which bytes get escaped for one-line display, and how a prefix is
 * cut by code points. Each table case prints its input when it fails.
 */
#include "app/shell/utf8.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(Utf8, Validity) {
    // The invalid cases cover each way a sequence can fail: a byte that can start nothing, a
    // cut-short sequence, overlong forms, a surrogate and a value past the top code point.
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

TEST(Utf8, InvalidPartsBecomeReplacementCharacters) {
    const std::string R = "\xEF\xBF\xBD";  // U+FFFD
    // A cut-short sequence becomes one replacement for the whole part, as with "\xF0\x9F\x98x" → R
    // + "x". Bytes that no valid sequence could hold become one replacement each, as with the
    // three bytes of "\xE0\x80\xAF" → R + R + R.
    const struct { std::string text, valid; } cases[] = {
        {"", ""},
        {"\xC4\xB1 ok \xF0\x9F\x98\x80", "\xC4\xB1 ok \xF0\x9F\x98\x80"},  // valid text unchanged
        {"/tmp/T\xFFmp/update.zip", "/tmp/T" + R + "mp/update.zip"},
        {"T\xFCrk\xE7" "e", "T" + R + "rk" + R + "e"},              // Latin-5 bytes
        {"a\xE2\x82", "a" + R},                                      // cut short: one for the part
        {"\xF0\x9F\x98x", R + "x"},
        {"\xC0\xAF", R + R},                                         // overlong: one per byte
        {"\xE0\x80\xAF", R + R + R},
        {"\xED\xA0\x80", R + R + R},                                  // surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},                         // beyond U+10FFFF
        {"\x80\x80", R + R},
        {std::string("nul\0kept", 8), std::string("nul\0kept", 8)},
    };
    for (const auto& c : cases) {
        const std::string valid = to_valid_utf8(c.text);
        EXPECT_EQ(valid, c.valid) << c.text;
        // Whatever the input, the output must itself pass the validity check.
        EXPECT_TRUE(is_valid_utf8(valid)) << c.text;
    }
}

TEST(Utf8, ControlCharactersEscapedOnOneLine) {
    EXPECT_EQ(escape_control_characters(std::string("'1.0.1\0'", 8)), "'1.0.1\\x00'");
    EXPECT_EQ(escape_control_characters("'1.0.1\n1.0.2'"), "'1.0.1\\n1.0.2'");
    // Carriage return and tab are escaped by letter; ESC (0x1b) and DEL (0x7f) are escaped in hex.
    EXPECT_EQ(escape_control_characters("a\r\tb\x1b[2J\x7f"), "a\\r\\tb\\x1b[2J\\x7f");
    // Only control characters are escaped: backslashes, non-ASCII bytes and even the invalid \xFF
    // pass as they are.
    EXPECT_EQ(escape_control_characters("C:\\Temp\\\xC3\xBC \xFF"), "C:\\Temp\\\xC3\xBC \xFF");
}

TEST(Utf8, PrefixCountsCodePoints) {
    EXPECT_EQ(utf8_prefix("abc", 2), "ab");
    EXPECT_EQ(utf8_prefix("abc", 10), "abc");
    // The count is in code points, not bytes: 2 keeps the 2-byte and the 4-byte sequence, 6 bytes
    // in all, and drops the "x".
    EXPECT_EQ(utf8_prefix("\xC3\xBC\xF0\x9F\x98\x80x", 2), "\xC3\xBC\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8_prefix("", 3), "");
}

}  // namespace
}  // namespace velmo
