/*
 * Scores an exam and builds its result texts: answer_matches decides each question, exam_score
 * counts the matches, and summary_text and review_string turn the score, the time and each record
 * into translated text. Members come through record_member and json_display_text, so a malformed
 * record yields "N/A" or a mismatch.
 */
#include "app/exam/scoring.h"

#include "app/common/i18n.h"
#include "app/exam/countdown.h"

namespace velmo {
namespace {

constexpr const char* NOT_AVAILABLE = "N/A";
constexpr const char* RULE = "--------------------";

}  // namespace

bool answer_matches(const Json& record, const Answer& user_answer) {
    const Json* answer = record_member(record, "answer");
    // No answer matches only a missing or null "answer"; a non-string "answer", such as a number,
    // matches no key.
    if (!user_answer) return answer == nullptr || answer->is_null();
    return answer != nullptr && answer->is_string() && answer->get_ref<const std::string&>() == *user_answer;
}

std::size_t exam_score(const Json& questions, const Answers& answers) {
    std::size_t score = 0;
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const Answer none;
        // A shorter answer list counts its missing tail as unanswered: three questions with one
        // answer still check all three records.
        if (answer_matches(questions[i], i < answers.size() ? answers[i] : none)) ++score;
    }
    return score;
}

double score_percentage(std::size_t score, std::size_t count) {
    // Guards the division for an empty exam; 3 of 4 gives 0.75 × 100 = 75.
    if (count == 0) return 0.0;
    return static_cast<double>(score) / static_cast<double>(count) * 100.0;
}

std::string time_taken_text(std::chrono::duration<double> time_taken) {
    // With truncation then floor division, 125.9 s becomes 125 s, read as 2 minutes and 5 seconds.
    const auto [minutes, seconds] = split_minutes(whole_seconds(time_taken.count()));
    return tr("{} minutes and {} seconds", minutes, seconds);
}

std::string summary_text(std::size_t score, std::size_t count, std::chrono::duration<double> time_taken) {
    return tr("Final Score: {} out of {} ({:.2f}%)\n\n", score, count, score_percentage(score, count)) +
           tr("Time Taken: {}", time_taken_text(time_taken));
}

std::vector<std::string> review_lines(const Json& record, const Answer& user_answer) {
    std::vector<std::string> lines;
    const Json* question = record_member(record, "question");
    lines.push_back(tr("Question: {}", question ? json_display_text(*question) : NOT_AVAILABLE));
    lines.emplace_back(RULE);

    const std::string indicator = answer_matches(record, user_answer) ? _("(Correct)") : _("(Incorrect)");
    std::string user_text;
    // An empty key reads as "Not Answered" here, while answer_matches still compares it as a key.
    if (!user_answer || user_answer->empty())
        user_text = _("Not Answered");
    else
        user_text = *user_answer + ": " + record_choice(record, *user_answer).value_or("");
    lines.push_back(tr("Your Answer: {} {}", indicator, user_text));

    std::string correct_text = NOT_AVAILABLE;
    if (const Json* answer = record_member(record, "answer")) {
        const std::optional<std::string> text =
            answer->is_string() ? record_choice(record, answer->get<std::string>()) : std::nullopt;
        correct_text = json_display_text(*answer) + ": " + text.value_or(NOT_AVAILABLE);
    }
    lines.push_back(tr("Correct Answer: {}", correct_text));

    const Json* solution = record_member(record, "solution");
    // The explanation part is left out for a missing, null or empty-string solution; any other
    // value, even 0, is shown.
    if (solution != nullptr && !solution->is_null() && !(solution->is_string() && solution->get_ref<const std::string&>().empty())) {
        lines.emplace_back(RULE);
        lines.push_back(tr("Explanation: {}", json_display_text(*solution)));
    }
    return lines;
}

std::string review_string(const Json& record, const Answer& user_answer) {
    std::string text;
    for (const std::string& line : review_lines(record, user_answer)) {
        // The lines are separated by a blank line, with none after the last.
        if (!text.empty()) text += "\n\n";
        text += line;
    }
    return text;
}

}  // namespace velmo
