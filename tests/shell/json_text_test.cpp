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
    for (const auto& c : cases) {
        try {
            parse_json_document(c.text);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const JsonSyntaxError& e) {
            EXPECT_STRNE(e.what(), "") << c.name;
            EXPECT_EQ(std::string(e.what()).find("[json.exception"), std::string::npos) << e.what();
        }
    }
    EXPECT_NO_THROW(parse_json_document(std::string(MAX_JSON_DEPTH, '[') + std::string(MAX_JSON_DEPTH, ']')));
}

TEST(JsonText, DumpKeepsOrderAndUsesCrLf) {
    const Json v = parse_json_document("{\"z\": 1, \"a\": [\"\xC3\xBC\\n\\u0001\\\"\\\\/\"], \"e\": {}}");
    EXPECT_EQ(dump_json_document(v, false),
              "{\r\n  \"z\": 1,\r\n  \"a\": [\r\n    \"\xC3\xBC\\n\\u0001\\\"\\\\/\"\r\n  ],\r\n  \"e\": {}\r\n}");
    EXPECT_EQ(dump_json_document(v, true),
              "{\r\n  \"z\": 1,\r\n  \"a\": [\r\n    \"\\u00fc\\n\\u0001\\\"\\\\/\"\r\n  ],\r\n  \"e\": {}\r\n}");
}

}  // namespace
}  // namespace velmo
