#include "app/exam/scoring.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/common/i18n.h"

namespace velmo {
namespace {

constexpr const char* NOT_AVAILABLE = "N/A";
constexpr const char* RULE = "--------------------";

// A member of a record, or nullptr when the record has no such member (or is no object).
const Json* member(const Json& record, const char* key) {
    if (!record.is_object()) return nullptr;
    const auto it = record.find(key);
    return it == record.end() ? nullptr : &*it;
}

// The text of choice `key`, or no value when the record has no such choice.
std::optional<std::string> lookup_choice(const Json& record, const std::string& key) {
    const Json* choices = member(record, "choices");
    if (choices == nullptr || !choices->is_object()) return std::nullopt;
    const auto it = choices->find(key);
    if (it == choices->end()) return std::nullopt;
    return json_display_text(*it);
}

// Floor division of whole seconds into (minutes, seconds 0..59), also for negatives.
std::pair<long long, long long> split_minutes(long long seconds) {
    long long minutes = seconds / 60;
    long long rest = seconds % 60;
    if (rest < 0) {
        rest += 60;
        minutes -= 1;
    }
    return {minutes, rest};
}

// Truncates toward zero; values beyond what any clock can produce are held at a bound so
// that the conversion stays defined.
long long whole_seconds(double seconds) {
    constexpr double bound = 9.0e15;
    if (std::isnan(seconds)) return 0;
    return static_cast<long long>(std::clamp(std::trunc(seconds), -bound, bound));
}

}  // namespace

bool answer_matches(const Json& record, const Answer& user_answer) {
    const Json* answer = member(record, "answer");
    if (!user_answer) return answer == nullptr || answer->is_null();
    return answer != nullptr && answer->is_string() && answer->get_ref<const std::string&>() == *user_answer;
}

std::size_t exam_score(const Json& questions, const Answers& answers) {
    std::size_t score = 0;
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const Answer none;
        if (answer_matches(questions[i], i < answers.size() ? answers[i] : none)) ++score;
    }
    return score;
}

double score_percentage(std::size_t score, std::size_t count) {
    if (count == 0) return 0.0;
    return static_cast<double>(score) / static_cast<double>(count) * 100.0;
}

std::string time_taken_text(std::chrono::duration<double> time_taken) {
    const auto [minutes, seconds] = split_minutes(whole_seconds(time_taken.count()));
    return tr("{} minutes and {} seconds", minutes, seconds);
}

std::string summary_text(std::size_t score, std::size_t count, std::chrono::duration<double> time_taken) {
    return tr("Final Score: {} out of {} ({:.2f}%)\n\n", score, count, score_percentage(score, count)) +
           tr("Time Taken: {}", time_taken_text(time_taken));
}

std::vector<std::string> review_lines(const Json& record, const Answer& user_answer) {
    std::vector<std::string> lines;
    const Json* question = member(record, "question");
    lines.push_back(tr("Question: {}", question ? json_display_text(*question) : NOT_AVAILABLE));
    lines.emplace_back(RULE);

    const std::string indicator = answer_matches(record, user_answer) ? _("(Correct)") : _("(Incorrect)");
    std::string user_text;
    if (!user_answer || user_answer->empty())
        user_text = _("Not Answered");
    else
        user_text = *user_answer + ": " + lookup_choice(record, *user_answer).value_or("");
    lines.push_back(tr("Your Answer: {} {}", indicator, user_text));

    std::string correct_text = NOT_AVAILABLE;
    if (const Json* answer = member(record, "answer")) {
        const std::optional<std::string> text =
            answer->is_string() ? lookup_choice(record, answer->get<std::string>()) : std::nullopt;
        correct_text = json_display_text(*answer) + ": " + text.value_or(NOT_AVAILABLE);
    }
    lines.push_back(tr("Correct Answer: {}", correct_text));

    const Json* solution = member(record, "solution");
    if (solution != nullptr && !solution->is_null() && !(solution->is_string() && solution->get_ref<const std::string&>().empty())) {
        lines.emplace_back(RULE);
        lines.push_back(tr("Explanation: {}", json_display_text(*solution)));
    }
    return lines;
}

std::string review_string(const Json& record, const Answer& user_answer) {
    std::string text;
    for (const std::string& line : review_lines(record, user_answer)) {
        if (!text.empty()) text += "\n\n";
        text += line;
    }
    return text;
}

std::string record_question_text(const Json& record) {
    const Json* question = member(record, "question");
    return question ? json_display_text(*question) : std::string();
}

std::vector<std::string> sorted_choice_keys(const Json& record) {
    std::vector<std::string> keys;
    const Json* choices = member(record, "choices");
    if (choices == nullptr || !choices->is_object()) return keys;
    for (const auto& item : choices->items()) keys.push_back(item.key());
    // std::string compares as unsigned bytes, and UTF-8 byte order is code point order.
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<std::string> answer_entries(const Json& record, const std::string& blank) {
    std::vector<std::string> entries{blank};
    for (const std::string& key : sorted_choice_keys(record))
        entries.push_back(key + ": " + lookup_choice(record, key).value_or(""));
    return entries;
}

std::optional<std::size_t> preselected_entry(const std::vector<std::string>& entries, const Answer& key) {
    if (!key || key->empty()) return 0;
    const std::string prefix = *key + ":";
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].starts_with(prefix)) chosen = i;
    return chosen;
}

Answer entry_key(const std::string& entry, const std::string& blank) {
    if (entry == blank) return std::nullopt;
    return entry.substr(0, entry.find(':'));
}

std::string record_choice_text(const Json& record, const Answer& key) {
    if (!key || key->empty()) return {};
    return lookup_choice(record, *key).value_or("");
}

std::string countdown_text(long long seconds_left) {
    const auto [minutes, seconds] = split_minutes(seconds_left);
    return fmt::format("{:02d}:{:02d}", minutes, seconds);
}

std::optional<long long> time_limit_seconds(const Json& limit) {
    if (!limit.is_number()) return std::nullopt;
    const double minutes = limit.get<double>();
    if (!(minutes > 0)) return std::nullopt;
    // A fraction of a minute counts its whole seconds; a limit below one second still
    // runs out at the first tick rather than showing a negative time.
    return std::max(1LL, whole_seconds(minutes * 60.0));
}

std::optional<std::size_t> jump_target_index(std::string_view text, std::size_t count) {
    constexpr std::string_view blanks = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    // from_chars takes a minus sign but not a plus sign.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (number < 1 || static_cast<unsigned long long>(number) > count) return std::nullopt;
    return static_cast<std::size_t>(number - 1);
}

}  // namespace velmo
