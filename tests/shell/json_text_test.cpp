/*
 * Tests the JSON text layer. parse_json_document throws JsonSyntaxError for anything but a single
 * strict JSON document. dump_json_document writes CRLF-separated indented text, with or without
 * ASCII escaping. inexact_numbers lists, with their location, the numbers in a text whose parsed
 * value would be written back differently.
 */
#include "app/shell/json_text.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(JsonText, SyntaxErrors) {
    const struct { const char* name; std::string text; } cases[] = {
        {"empty", ""},
        {"byte-order mark", "\xEF\xBB\xBF[]"},
        {"trailing text", "{} {}"},
        {"truncated", "{\"a\": "},
        {"invalid UTF-8 in a string", "[\"\xC3\"]"},
        {"number out of range", "[1e400]"},
        {"too deep", std::string(MAX_JSON_DEPTH + 1, '[') + std::string(MAX_JSON_DEPTH + 1, ']')},
    };
    // Each bad text must throw JsonSyntaxError with a message of its own, free of the library's
    // "[json.exception" prefix.
    for (const auto& c : cases) {
        try {
            parse_json_document(c.text);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const JsonSyntaxError& e) {
            EXPECT_STRNE(e.what(), "") << c.name;
            EXPECT_EQ(std::string(e.what()).find("[json.exception"), std::string::npos) << e.what();
        }
    }
    // A depth of exactly MAX_JSON_DEPTH is allowed; one more level was rejected above.
    EXPECT_NO_THROW(parse_json_document(std::string(MAX_JSON_DEPTH, '[') + std::string(MAX_JSON_DEPTH, ']')));
}

TEST(JsonText, DumpKeepsOrderAndUsesCrLf) {
    const Json v = parse_json_document("{\"z\": 1, \"a\": [\"\xC3\xBC\\n\\u0001\\\"\\\\/\"], \"e\": {}}");
    // With escaping off, UTF-8 bytes pass unchanged. Control characters, quotes and backslashes
    // are escaped in both modes, the slash in neither, and an empty object stays on one line.
    EXPECT_EQ(dump_json_document(v, false),
              "{\r\n  \"z\": 1,\r\n  \"a\": [\r\n    \"\xC3\xBC\\n\\u0001\\\"\\\\/\"\r\n  ],\r\n  \"e\": {}\r\n}");
    EXPECT_EQ(dump_json_document(v, true),
              "{\r\n  \"z\": 1,\r\n  \"a\": [\r\n    \"\\u00fc\\n\\u0001\\\"\\\\/\"\r\n  ],\r\n  \"e\": {}\r\n}");
}

TEST(JsonText, NumbersThatARewriteWouldChange) {
    const struct { const char* number; bool kept; } cases[] = {
        {"0", true}, {"-0", true}, {"-0.0", true}, {"0e999", true}, {"1.5", true}, {"0.1", true}, {"1.10", true},
        {"1E+2", true}, {"100.0", true}, {"1e30", true}, {"1e22", true}, {"2.5e-308", true},
        {"0.1000000000000000000", true}, {"-123456789012345678", true},
        {"18446744073709551615", true},        // the largest 64-bit unsigned integer
        {"-9223372036854775808", true},        // the smallest 64-bit integer
        {"18446744073709551616", false},       // one more: becomes a double
        {"-9223372036854775809", false},
        {"123456789012345678901234567890", false},
        {"0.12345678901234567891", false},     // more digits than a double holds
        {"1e-400", false},                     // too small: becomes 0.0
    };
    for (const auto& c : cases) {
        const std::string text = std::string("{\"n\": ") + c.number + "}";
        ASSERT_NO_THROW(parse_json_document(text)) << c.number;
        const auto found = inexact_numbers(text);
        // "kept" means the value survives a rewrite even if its spelling changes, as with 1.10 or
        // 1E+2; for the others the reported text is the number as written.
        EXPECT_EQ(found.empty(), c.kept) << c.number;
        if (!found.empty()) {
            EXPECT_EQ(found[0].text, c.number);
        }
    }
}

TEST(JsonText, InexactNumbersSayWhereTheyAre) {
    const std::string long_number(60, '9');
    const auto found = inexact_numbers(R"({"timeLimitMinutes": 5, "questions": [{"x": 1},
        {"q": "a", "extra": [0, 123456789012345678901234567890, {"deep": )" + long_number + R"(}]}]})");
    ASSERT_EQ(found.size(), 2u);
    // Paths list object keys and array indexes as strings, from the root down.
    EXPECT_EQ(found[0].path, (std::vector<std::string>{"questions", "1", "extra", "1"}));
    EXPECT_EQ(found[0].text, "123456789012345678901234567890");
    EXPECT_EQ(found[1].path, (std::vector<std::string>{"questions", "1", "extra", "2", "deep"}));
    // Long numbers are cut to 37 characters followed by "...", so 60 nines are reported as 37
    // nines and the dots.
    EXPECT_EQ(found[1].text, std::string(37, '9') + "...");
    // Text that fails to parse yields no findings.
    EXPECT_TRUE(inexact_numbers("[1, 123456789012345678901234567890").empty());  // not JSON
}

}  // namespace
}  // namespace velmo
