/*
 * Checks the exam's pure text and scoring helpers. exam_score counts the answers equal to each
 * record's "answer", summary_text turns a score, a question count and a duration into the
 * two-paragraph summary, and time_taken_text formats the duration. review_lines builds one
 * question's review lines and review_string joins them into the text that the results panel shows.
 */
#include "app/exam/scoring.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

using namespace std::chrono_literals;

// Parses a JSON literal into one record or an array of records.
Json record(const char* text) { return Json::parse(text); }

TEST(ExamScore, ScoreAndPercentageInTheSummary) {
    const Json q = record(R"({"question": "q", "choices": {"a": "1", "b": "2"}, "answer": "a"})");
    // Builds an exam of n copies of `q`, whose correct key is "a".
    const auto exam = [&](std::size_t n) { return Json(std::vector<Json>(n, q)); };
    const Answer a = "a", b = "b";
    // Scores are rounded to two decimals: 2 of 3 is 66.666… and shows as 66.67%, while 1 of 8 is
    // exactly 12.50%.
    const struct { Json questions; Answers answers; const char* first_line; } cases[] = {
        {exam(3), {a, a, b}, "Final Score: 2 out of 3 (66.67%)"},
        {exam(8), {a, b, b, b, b, b, b, b}, "Final Score: 1 out of 8 (12.50%)"},
        {exam(10), Answers(10, a), "Final Score: 10 out of 10 (100.00%)"},
        {exam(4), Answers(4), "Final Score: 0 out of 4 (0.00%)"},
        {Json::array(), {}, "Final Score: 0 out of 0 (0.00%)"},
        // Unanswered matches a null or missing "answer", and only those.
        {record(R"([{"answer": null}, {}, {"answer": "a"}, {"answer": ""}])"), Answers(4),
         "Final Score: 2 out of 4 (50.00%)"},
        // Exact texts only: case, blanks and JSON types count.
        {record(R"([{"answer": "A"}, {"answer": "a "}, {"answer": 1}, {"answer": null}, {"answer": "a"}])"),
         {a, a, "1", a, a}, "Final Score: 1 out of 5 (20.00%)"},
        // Fewer answers than questions: the rest are unanswered.
        {record(R"([{"answer": "a"}, {"answer": null}])"), {a}, "Final Score: 2 out of 2 (100.00%)"},
    };
    // Only the first line depends on the case; the time line is fixed by passing 0 seconds.
    for (const auto& c : cases) {
        const std::size_t score = exam_score(c.questions, c.answers);
        const std::string text = summary_text(score, c.questions.size(), 0s);
        EXPECT_EQ(text, std::string(c.first_line) + "\n\nTime Taken: 0 minutes and 0 seconds") << c.questions.dump();
    }
}

// Seconds are truncated toward zero, then split by floor division and a non-negative remainder:
// -5.5 becomes -5, which gives -1 minutes and 55 seconds, and -0.4 becomes 0, which gives 0 and 0.
TEST(ExamScore, TimeTakenIsTruncatedThenFloorDivided) {
    const struct { double seconds; const char* text; } cases[] = {
        {59.9, "0 minutes and 59 seconds"},  {3725.4, "62 minutes and 5 seconds"},
        {61, "1 minutes and 1 seconds"},     {-5.5, "-1 minutes and 55 seconds"},
        {-60, "-1 minutes and 0 seconds"},   {-0.4, "0 minutes and 0 seconds"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(time_taken_text(std::chrono::duration<double>(c.seconds)), c.text) << c.seconds;
    // summary_text joins the score line and the time line with a blank line: 7 of 10 is 70.00%,
    // and 303.8 seconds gives 5 minutes and 3 seconds.
    EXPECT_EQ(summary_text(7, 10, std::chrono::duration<double>(303.8)),
              "Final Score: 7 out of 10 (70.00%)\n\nTime Taken: 5 minutes and 3 seconds");
}

TEST(ExamReview, Lines) {
    const std::string rule(20, '-');
    const Json base = record(R"({"question": "2+2?", "choices": {"a": "3", "b": "4"}, "answer": "b", "solution": "Sum."})");
    // Sets members (null included) of a copy of `base`.
    const auto with = [&](const char* members) {
        Json r = base;
        const Json patch = Json::parse(members);
        for (auto it = patch.begin(); it != patch.end(); ++it) r[it.key()] = it.value();
        return r;
    };
    // A rule line separates the question from the answers and, when there is an explanation, the
    // answers from it. An answer counts as correct only when it equals "answer" exactly, or when
    // it is absent and "answer" is null or missing. A user key not among the choices shows an
    // empty text, a correct key not among them shows N/A, and "" is shown as Not Answered but is
    // still compared as text.
    const struct { Json record; Answer answer; std::vector<std::string> lines; } cases[] = {
        {base, "a", {"Question: 2+2?", rule, "Your Answer: (Incorrect) a: 3", "Correct Answer: b: 4", rule,
                     "Explanation: Sum."}},
        {base, "b", {"Question: 2+2?", rule, "Your Answer: (Correct) b: 4", "Correct Answer: b: 4", rule,
                     "Explanation: Sum."}},
        // No solution: the review ends with the correct answer.
        {with(R"({"solution": ""})"), "a", {"Question: 2+2?", rule, "Your Answer: (Incorrect) a: 3", "Correct Answer: b: 4"}},
        {with(R"({"solution": null})"), "a", {"Question: 2+2?", rule, "Your Answer: (Incorrect) a: 3", "Correct Answer: b: 4"}},
        {record(R"({"question": "2+2?", "choices": {"a": "3", "b": "4"}, "answer": "b"})"), "a",
         {"Question: 2+2?", rule, "Your Answer: (Incorrect) a: 3", "Correct Answer: b: 4"}},
        {record(R"({"question": "q", "choices": {}, "answer": "b"})"), std::nullopt,
         {"Question: q", rule, "Your Answer: (Incorrect) Not Answered", "Correct Answer: b: N/A"}},
        // An answer not among the choices, and a user answer not among them.
        {with(R"({"answer": "z", "solution": null})"), "y",
         {"Question: 2+2?", rule, "Your Answer: (Incorrect) y: ", "Correct Answer: z: N/A"}},
        {with(R"({"answer": null, "solution": null})"), std::nullopt,
         {"Question: 2+2?", rule, "Your Answer: (Correct) Not Answered", "Correct Answer: null: N/A"}},
        {with(R"({"solution": null})"), "", {"Question: 2+2?", rule, "Your Answer: (Incorrect) Not Answered", "Correct Answer: b: 4"}},
        // Other JSON types are shown as JSON text.
        {record(R"({"question": 7, "choices": {"a": true, "b": [1]}, "answer": "b", "solution": 0})"), "a",
         {"Question: 7", rule, "Your Answer: (Incorrect) a: true", "Correct Answer: b: [1]", rule, "Explanation: 0"}},
        {record(R"({"question": "q", "choices": ["a"], "answer": 2})"), "a",
         {"Question: q", rule, "Your Answer: (Incorrect) a: ", "Correct Answer: 2: N/A"}},
        // Missing members show what there is.
        {record(R"({"solution": "s"})"), std::nullopt,
         {"Question: N/A", rule, "Your Answer: (Correct) Not Answered", "Correct Answer: N/A", rule, "Explanation: s"}},
        {record(R"({"answer": "a"})"), "a", {"Question: N/A", rule, "Your Answer: (Correct) a: ", "Correct Answer: a: N/A"}},
    };
    for (const auto& c : cases) EXPECT_EQ(review_lines(c.record, c.answer), c.lines) << c.record.dump();
    // review_string joins the lines with a blank line between each pair.
    EXPECT_EQ(review_string(base, "a"),
              "Question: 2+2?\n\n" + rule + "\n\nYour Answer: (Incorrect) a: 3\n\nCorrect Answer: b: 4\n\n" + rule +
                  "\n\nExplanation: Sum.");
}

}  // namespace
}  // namespace velmo
