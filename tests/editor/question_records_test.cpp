/*
 * Checks, with no window, the editor's helpers that move data between an exam's JSON question
 * records and its controls. The helpers build the text each question shows in the list, write
 * control contents back into a record, and reject records the controls could not hold. They also
 * map a stored time limit onto the limit control and work out how little of the shown list has to
 * change. Each check compares exact strings or numbers, so member order, rounding and numbering
 * are all pinned down.
 */
#include "app/editor/question_records.h"

#include <gtest/gtest.h>

#include "app/editor/exam_file.h"

namespace velmo {
namespace {

// Joins `times` copies of `piece`; a count of zero or less gives an empty string.
std::string repeat(std::string_view piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Each entry is "Q" plus the given position, ": ", at most the first 50 code points of the
// question, and "..." added even when nothing was cut. Line feeds become blanks only after the
// cut, and carriage returns stay. For example, 60 "ş" take 120 bytes and keep 50 code points (100
// bytes), never a split character.
TEST(QuestionListEntry, Texts) {
    const std::string sixty = repeat("0123456789", 6);
    const struct { const char* name; std::size_t position; Json record; std::string entry; } cases[] = {
        {"60 characters", 1, {{"question", sixty}}, "Q1: " + sixty.substr(0, 50) + "..."},
        {"10 characters", 2, {{"question", "Short text"}}, "Q2: Short text..."},
        {"exactly 50", 7, {{"question", sixty.substr(0, 50)}}, "Q7: " + sixty.substr(0, 50) + "..."},
        {"no question", 3, Json::object({{"answer", "a"}}), "Q3: ..."},
        {"empty question", 12, {{"question", ""}}, "Q12: ..."},
        {"line feeds become blanks", 1, {{"question", "Line one\nline two\n"}}, "Q1: Line one line two ..."},
        {"carriage returns stay", 1, {{"question", "a\r\nb"}}, "Q1: a\r b..."},
        // Cut first: a line feed beyond the 50th code point is not in the entry at all.
        {"line feed after the cut", 1, {{"question", sixty.substr(0, 50) + "\nmore"}},
         "Q1: " + sixty.substr(0, 50) + "..."},
        {"code points, not bytes", 4, {{"question", repeat("ş", 60)}}, "Q4: " + repeat("ş", 50) + "..."},
        {"four-byte characters", 1, {{"question", repeat("😀", 51)}}, "Q1: " + repeat("😀", 50) + "..."},
    };
    // The case name is printed with any mismatch, so a failure names the rule it broke.
    for (const auto& c : cases) EXPECT_EQ(question_list_entry(c.position, c.record), c.entry) << c.name;
}

// Positions come from the array index plus one, so a record with no question still takes its
// number: {} at index 1 becomes "Q2: ...". An empty array gives no entries.
TEST(QuestionListEntry, AllRecordsNumberedFromOne) {
    const Json questions = Json::parse(R"([{"question": "x"}, {}, {"question": "z"}])");
    EXPECT_EQ(question_list_entries(questions), (std::vector<std::string>{"Q1: x...", "Q2: ...", "Q3: z..."}));
    EXPECT_TRUE(question_list_entries(Json::array()).empty());
}

// The empty-record case fixes the order in which missing members are appended: question, solution,
// answer, choices. Members already present are rewritten where they stand, and unknown ones such
// as "id", "tags" and "x" keep their place and value. Choices are replaced by one key per text,
// taken from the first letters in order, so the old "e" is dropped.
TEST(StoreQuestionControls, MemberOrder) {
    const QuestionControls controls{"Q?", "Because.", "b", {"one", "two", "three"}};
    const struct { const char* name; const char* before; const char* after; } cases[] = {
        {"empty record: the four in their order", "{}",
         R"({"question":"Q?","solution":"Because.","answer":"b","choices":{"a":"one","b":"two","c":"three"}})"},
        {"new record order kept", R"({"question":"x","choices":{"a":"","b":""},"answer":"a","solution":""})",
         R"({"question":"Q?","choices":{"a":"one","b":"two","c":"three"},"answer":"b","solution":"Because."})"},
        {"present members in place, missing appended, unknown ones untouched",
         R"({"id":7,"answer":"z","tags":["t"],"question":"old"})",
         R"({"id":7,"answer":"b","tags":["t"],"question":"Q?","solution":"Because.","choices":{"a":"one","b":"two","c":"three"}})"},
        {"choices rebuilt in letter order from the first N letters",
         R"({"choices":{"e":"5","c":"3","a":"1"},"x":null})",
         R"({"choices":{"a":"one","b":"two","c":"three"},"x":null,"question":"Q?","solution":"Because.","answer":"b"})"},
    };
    for (const auto& c : cases) {
        // Each case parses a fresh record, so no case sees another's changes.
        Json record = Json::parse(c.before);
        store_question_controls(record, controls);
        // The serialised text is compared, so member order counts as well as content.
        EXPECT_EQ(record.dump(), c.after) << c.name;
    }
}

// Texts are stored untrimmed and empty choices are kept: five texts give keys a to e, and a blank
// or tab-holding text is not altered.
TEST(StoreQuestionControls, TextsStoredExactly) {
    Json record = Json::object();
    store_question_controls(record, {"  spaced \n", "", "a", {" ", "x\ty", "", "", "é"}});
    EXPECT_EQ(record.dump(), R"({"question":"  spaced \n","solution":"","answer":"a","choices":{"a":" ","b":"x\ty","c":"","d":"","e":"é"}})");
}

// Only member types are checked: an answer ("zz") that names no choice, an empty choices object,
// unknown members and odd choice keys such as "weird key" all pass.
TEST(CheckEditorRecords, AcceptsWhatTheControlsTake) {
    EXPECT_NO_THROW(check_editor_records(Json::array()));
    EXPECT_NO_THROW(check_editor_records(Json::parse(
        R"([{}, {"question": "q", "solution": "", "answer": "zz", "choices": {}, "other": [1, {"a": 2}]},
            {"choices": {"a": "1", "weird key": "2", "f": "3", "b": ""}}])")));
}

// Messages number questions from one and name the first fault found. In the case where both record
// 1 and record 2 are faulty, only question 1 is reported. Null and arrays count as "not a text",
// and both an array and a string count as "not a JSON object" for choices.
TEST(CheckEditorRecords, NamesTheFaultyQuestion) {
    const struct { const char* records; const char* message; } cases[] = {
        {R"([{"question": 5}])", "Question 1: \"question\" is not a text."},
        {R"([{}, {}, {"solution": null}])", "Question 3: \"solution\" is not a text."},
        {R"([{}, {"answer": ["a"]}])", "Question 2: \"answer\" is not a text."},
        {R"([{"choices": ["x", "y"]}])", "Question 1: \"choices\" is not a JSON object."},
        {R"([{"choices": "ab"}])", "Question 1: \"choices\" is not a JSON object."},
        {R"([{}, {"choices": {"a": "x", "b": 2}}])", "Question 2: choice \"b\" is not a text."},
        {R"([{"choices": {"a": {"text": "x"}}}, {"question": 1}])", "Question 1: choice \"a\" is not a text."},
        // The text controls cannot hold U+0000.
        {R"([{}, {"question": "a\u0000b"}])",
         "Question 2: \"question\" holds a NUL character (U+0000), which the editor cannot show."},
        {R"([{"solution": "\u0000"}])",
         "Question 1: \"solution\" holds a NUL character (U+0000), which the editor cannot show."},
        {R"([{"answer": "a\u0000"}])",
         "Question 1: \"answer\" holds a NUL character (U+0000), which the editor cannot show."},
        {R"([{"choices": {"a": "x", "c": "y\u0000"}}])",
         "Question 1: choice \"c\" holds a NUL character (U+0000), which the editor cannot show."},
    };
    for (const auto& c : cases) {
        try {
            check_editor_records(Json::parse(c.records));
            // Reached only if no exception was thrown. An exception of another type leaves the
            // loop and fails the test.
            ADD_FAILURE() << "accepted " << c.records;
        } catch (const ExamFormatError& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.records;
        }
    }
}

// Numbers are rounded to the nearest whole number (1.5 to 2, 1.4 to 1, -0.4 to 0) and held between
// 0 and 180. Huge values of either sign, and the largest unsigned 64-bit value, end at a bound
// rather than wrapping. Non-numbers such as the text "45" or null give 0.
TEST(TimeLimitForControl, RoundedAndHeldInRange) {
    const struct { Json value; int shown; } cases[] = {
        {0, 0}, {45, 45}, {180, 180}, {181, 180}, {100000, 180}, {-3, 0}, {1.5, 2}, {1.4, 1},
        {179.6, 180}, {-0.4, 0}, {1e300, 180}, {-1e300, 0}, {18446744073709551615ULL, 180},
        {"45", 0}, {nullptr, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(time_limit_for_control(c.value), c.shown) << c.value.dump();
}

// The plan compares the shown entries with the wanted ones index by index. It either refills the
// whole list or lists the changed indices plus the index from which to append or remove.
TEST(PlanListRefresh, ChangesOnlyWhatDiffers) {
    using V = std::vector<std::string>;
    V shown;
    for (int i = 0; i < 100; ++i) shown.push_back("Q" + std::to_string(i));

    EXPECT_FALSE(plan_list_refresh(shown, shown).refill);
    // Identical lists need no work at all.
    EXPECT_TRUE(plan_list_refresh(shown, shown).changed.empty());

    V one = shown;
    one[42] = "edited";
    const ListRefresh single = plan_list_refresh(shown, one);
    EXPECT_FALSE(single.refill);
    EXPECT_EQ(single.changed, (std::vector<std::size_t>{42}));
    // Nothing is appended: append_from equals the shown length of 100.
    EXPECT_EQ(single.append_from, 100u);

    V longer = shown;
    longer.push_back("new");
    const ListRefresh grow = plan_list_refresh(shown, longer);
    EXPECT_FALSE(grow.refill);
    EXPECT_TRUE(grow.changed.empty());
    EXPECT_EQ(grow.append_from, 100u);

    const V shorter(shown.begin(), shown.end() - 1);
    const ListRefresh shrink = plan_list_refresh(shown, shorter);
    EXPECT_FALSE(shrink.refill);
    // Only the last entry, index 99, goes.
    EXPECT_EQ(shrink.remove_from, 99u);

    // Renumbering after a delete near the top changes nearly every entry: a refill is cheaper.
    const V renumbered(shown.begin() + 1, shown.end());
    // Dropping the first entry shifts every later one, so all 99 shared indices differ and the
    // plan refills instead of listing 99 changes.
    EXPECT_TRUE(plan_list_refresh(shown, renumbered).refill);
    // Emptying the list is planned as a refill, not as a removal from 0.
    EXPECT_TRUE(plan_list_refresh(shown, V{}).refill);

    const ListRefresh first_fill = plan_list_refresh(V{}, shown);
    EXPECT_FALSE(first_fill.refill);
    // Filling an empty list appends everything from index 0 without a refill.
    EXPECT_EQ(first_fill.append_from, 0u);
}

}  // namespace
}  // namespace velmo
