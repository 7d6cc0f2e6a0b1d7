/*
 * Checks the helpers behind the exam's answer box. One set builds its entries from a record's
 * choices, and others choose the entry to preselect for a saved answer, read the answer key back
 * from a picked entry, and fetch question and choice texts from a record.
 */
#include "app/exam/answer_box.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

Json record(const char* text) { return Json::parse(text); }

// Entries start with the given blank text, then "key: text" sorted by code point: "A" before "a",
// "10" before "9", "ç" after "z". Non-object choices give only the blank entry, and non-text
// values appear as JSON.
TEST(ExamChoices, EntriesInCodePointOrder) {
    const struct { const char* choices; std::vector<std::string> entries; } cases[] = {
        {R"({"c": "C", "a": "A", "b": "B"})", {"-", "a: A", "b: B", "c: C"}},
        {R"({"a": "x", "A": "y"})", {"-", "A: y", "a: x"}},
        {R"({"9": "nine", "10": "ten"})", {"-", "10: ten", "9: nine"}},
        {R"({"ab": "2", "a": "1", "ç": "3", "z": "4"})", {"-", "a: 1", "ab: 2", "z: 4", "ç: 3"}},
        {R"({})", {"-"}},
        {R"([1, 2])", {"-"}},
        {R"({"a": 5})", {"-", "a: 5"}},
    };
    for (const auto& c : cases) {
        Json r = Json::object();
        r["choices"] = Json::parse(c.choices);
        EXPECT_EQ(answer_entries(r, "-"), c.entries) << c.choices;
    }
    EXPECT_EQ(answer_entries(Json::object(), "-"), std::vector<std::string>{"-"});
}

// No answer or an empty one selects entry 0. Otherwise the last entry beginning with the key and a
// colon wins, so "a" gives 2, not 1, and "b " matches only "b : 4". The blank entry itself is
// never matched.
TEST(ExamChoices, PreselectionPicksTheLastMatchingEntry) {
    const std::vector<std::string> entries{"-- Select --", "a: 1", "a:b: 2", "b: 3", "b : 4"};
    const struct { Answer key; std::optional<std::size_t> entry; } cases[] = {
        {std::nullopt, 0}, {"", 0}, {"b", 3}, {"a", 2},  // "a" also begins "a:b: 2"
        {"a:b", 2},        {"b ", 4}, {"c", std::nullopt}, {"-- Select --", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(preselected_entry(entries, c.key), c.entry) << c.key.value_or("<none>");
}

// The key is the text before the first colon, untrimmed. A text with no colon is its own key, and
// the blank entry gives no key.
TEST(ExamChoices, KeyOfAPickedEntry) {
    const struct { const char* entry; Answer key; } cases[] = {
        {"-- Select --", std::nullopt}, {"b: 4", "b"}, {" b : x", " b "}, {"a:b: 2", "a"}, {"no colon", "no colon"}, {": x", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(entry_key(c.entry, "-- Select --"), c.key) << c.entry;

    const Json r = record(R"({"choices": {"a": "one", "b": 2}})");
    // Texts come back as stored, other values as JSON (2 gives "2"), and a missing or absent key
    // gives an empty string. A null question gives "null".
    EXPECT_EQ(record_choice_text(r, "a"), "one");
    EXPECT_EQ(record_choice_text(r, "b"), "2");
    EXPECT_EQ(record_choice_text(r, "c"), "");
    EXPECT_EQ(record_choice_text(r, ""), "");
    EXPECT_EQ(record_choice_text(r, std::nullopt), "");
    EXPECT_EQ(record_question_text(record(R"({"question": "Q?"})")), "Q?");
    EXPECT_EQ(record_question_text(record(R"({"question": null})")), "null");
    EXPECT_EQ(record_question_text(Json::object()), "");
}

}  // namespace
}  // namespace velmo
